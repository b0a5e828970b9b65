#pragma once

#include "engine/async/Ease.h"
#include "engine/async/Promise.h"
#include "engine/async/Signal.h"
#include "engine/base/Math.h"
#include "engine/base/Time.h"

#include <memory>
#include <vector>

namespace tillwave
{

struct TweenState;

enum class Loop
{
    Restart,
    Yoyo
};

/// The handle of a change over time. A tween starts by itself, eases out-quad, is killed with its owner and, unless
/// kept, when it completes. Every operation is harmless on an empty handle or a killed tween.
class Tween
{
public:
    static constexpr int FOREVER = -1;

    Tween() = default;

    /// Calls `apply` with the eased progress, from 0 to 1; `begin` runs before the first call.
    Tween(Owner owner, float duration, std::function<void(float)> apply, Action begin = {},
          Log::Origin origin = Log::Origin::current());

    /// A tween made of others, played with linear time; fill it with `Append`, `Join` and `Insert`.
    static Tween Sequence(Owner owner, Log::Origin origin = Log::Origin::current());

    /// Calls `action` after `seconds`, as a tween that can be killed, restarted or nested.
    static Tween Call(Owner owner, float seconds, Action action, Clock clock = Clock::Scaled,
                      Log::Origin origin = Log::Origin::current());

    template <class T>
    static Tween Between(Owner owner, T from, T to, float duration, std::type_identity_t<std::function<void(T)>> set,
                         Log::Origin origin = Log::Origin::current())
    {
        return Tween(
            std::move(owner), duration, [=](float t) { set(t == 1 ? to : Mix(from, to, t)); }, {}, origin);
    }

    /// Goes from what `get` gives when the tween begins.
    template <class T>
    static Tween To(Owner owner, std::type_identity_t<std::function<T()>> get,
                    std::type_identity_t<std::function<void(T)>> set, T to, float duration,
                    Log::Origin origin = Log::Origin::current())
    {
        const auto from = std::make_shared<T>();
        return Tween(
            std::move(owner), duration, [=](float t) { set(t == 1 ? to : Mix(*from, to, t)); }, [=] { *from = get(); },
            origin);
    }

    Tween SetEase(Ease ease) const;
    Tween SetEase(std::function<float(float)> curve) const;
    Tween SetDelay(float seconds) const;
    Tween SetLoops(int count, Loop loop = Loop::Restart) const;
    Tween SetClock(Clock clock) const;

    /// Steps it after the components' late updates instead of before the animators.
    Tween RunLate() const;

    /// Keeps it after completion, to be rewound or restarted.
    Tween Keep() const;

    // Callbacks add up and run in the order given. None runs once the owner is gone, except `OnKill`, which
    // therefore names its own owner; it also follows completion.
    Tween OnStart(Action action) const;
    Tween OnUpdate(Action action) const;
    Tween OnLoop(Action action) const;
    Tween OnComplete(Action action) const;
    Tween OnKill(Owner owner, Action action) const;

    /// Resolves on completion; rejects, without an error, when the tween is killed first.
    Promise<> ToPromise() const;

    /// Adds to the end of this sequence.
    Tween Append(const Tween& tween) const;
    Tween AppendInterval(float seconds) const;
    Tween AppendCall(Action action) const;

    /// Starts together with what was appended last.
    Tween Join(const Tween& tween) const;
    Tween Insert(float at, const Tween& tween) const;
    Tween InsertCall(float at, Action action) const;

    void Play() const;
    void Pause() const;

    /// Puts the values back to the start and pauses.
    void Rewind() const;
    void Restart() const;

    /// Jumps to the end, with the callbacks. An endless tween has none.
    void Complete() const;
    void Kill() const;

    /// Kills this one and becomes `next`.
    void Replace(Tween next);

    /// Not killed yet.
    bool IsActive() const;
    bool IsPlaying() const;
    bool IsComplete() const;

    /// Of one loop, without the delay.
    float Duration() const;
    float Elapsed() const;

private:
    std::shared_ptr<TweenState> Live() const;
    template <class Change>
    Tween With(Change change) const;
    Tween Listen(std::vector<Action> TweenState::*actions, Action action) const;
    void Nest(double at, const Tween& tween) const;

    std::weak_ptr<TweenState> state;
};

}
