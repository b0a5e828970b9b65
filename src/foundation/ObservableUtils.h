#pragma once

#include "engine/async/Signal.h"

#include <functional>

namespace tillwave
{
class Object;
}

/// Checks of the pointer as subscriptions. Each begins in the next frame and ends with its owner or its rectangle.
namespace tillwave::ObservableUtils
{

/// On a press outside the rectangle.
Subscription DoWhenClickedOutside(Owner owner, Object& rect, Action action);

/// On a press anywhere.
Subscription DoWhenMouseDown(Owner owner, Object& rect, Action action);

/// With the wheel's vertical movement.
Subscription DoWhenMouseScroll(Owner owner, Object& rect, std::function<void(float)> action);

/// On a click that is not a drag and does not land on UI inside the rectangle; with the pixels it travelled.
Subscription DoWhenMouseClickOutsideOfRectOrNotOverUI(Owner owner, Object& rect, std::function<void(float)> action);

/// On a press on the image that is released over it or something below it.
Subscription OnClickAsObservable(Owner owner, Object& image, Action action);

Subscription DoOnceWhenPredicateTrue(Owner owner, std::function<bool()> predicate, Action action);

}
