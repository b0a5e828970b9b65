#pragma once

#include "engine/base/Math.h"

namespace tillwave
{

/// Where reward drops can land.
class IItemDropAnimated
{
public:
    virtual void OnItemDropArrival() = 0;

    /// The landing point, in the world.
    virtual Vec3 GetPositionGlobal() const = 0;

protected:
    ~IItemDropAnimated() = default;
};

}
