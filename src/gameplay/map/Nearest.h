#pragma once

#include "engine/async/Lifetime.h"
#include "engine/base/Math.h"

#include <limits>
#include <vector>

namespace tillwave
{

/// Of the things that pass `test`, the first that is nearest to `point` in a straight line; empty when none does.
template <class T, class Test>
Ref<T> Nearest(const std::vector<Ref<T>>& things, Vec3 point, Test test)
{
    Ref<T> nearest;
    float least = std::numeric_limits<float>::max();
    for (const Ref<T>& thing : things)
    {
        const float distance = glm::distance(thing->Position(), point);
        if (distance < least && test(*thing))
        {
            nearest = thing;
            least = distance;
        }
    }
    return nearest;
}

template <class T>
Ref<T> Nearest(const std::vector<Ref<T>>& things, Vec3 point)
{
    return Nearest(things, point, [](const T&) { return true; });
}

}
