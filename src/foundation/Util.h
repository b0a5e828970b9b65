#pragma once

#include "engine/scene/Component.h"

#include <functional>

namespace tillwave
{

/// Helpers around scene objects. Searching the tree is `Object`'s own job.
namespace Util
{

/// UI on this layer does not keep the pointer from the game.
inline constexpr int NON_BLOCKING_LAYER = 8;
inline constexpr int BLOCK_SWIPE_LAYER = 9;

/// Shows or hides the object, or the component's object; nothing when it is gone.
template <class T>
void SetActive(const Ref<T>& target, bool active)
{
    if (target)
        target->SetActive(active);
}

/// The action may add and destroy children.
void ForeachChild(const Object& parent, const std::function<void(Object&)>& action);

/// At the end of the frame; nothing when the parent is gone.
Ref<Object> DestroyAllChildren(const Ref<Object>& parent);

bool IsPointerOverUIObject(bool ignoreNonBlocking = false);
bool IsPointerOverBlockSwipeObject();

}

namespace DeviceTypeChecker
{

enum class DeviceType
{
    Tablet,
    Phone
};

DeviceType GetDeviceType();

}

}
