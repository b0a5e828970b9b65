#pragma once

#include "engine/async/Promise.h"
#include "engine/async/Signal.h"
#include "engine/base/Time.h"

/// Timers and per-frame calls. They run after the components' updates, never in the frame that asked for them, and
/// go on while their owner is inactive. Frame counts go on at time scale 0.
namespace tillwave::Schedule
{

using Origin = Log::Origin;

Subscription EachFrame(Owner owner, Action action, Origin origin = Origin::current());
Subscription AfterFrames(Owner owner, int frames, Action action, Origin origin = Origin::current());
Subscription After(Owner owner, float seconds, Action action, Clock clock = Clock::Scaled,
                   Origin origin = Origin::current());

/// First fires after one period, and at most once a frame.
Subscription Every(Owner owner, float period, Action action, Clock clock = Clock::Scaled,
                   Origin origin = Origin::current());

/// A routine: `step` is called once a frame until it returns true.
Subscription Routine(Owner owner, std::function<bool()> step, Origin origin = Origin::current());

/// Already resolved for a count of 0 or less.
Promise<> Frames(int count);
Promise<> Seconds(float seconds, Clock clock = Clock::Scaled);

/// Tests now and then once a frame; stays pending when the owner goes first.
Promise<> Until(Owner owner, std::function<bool()> condition, Origin origin = Origin::current());

}
