#pragma once

#include "engine/async/Signal.h"
#include "gameplay/mapobjects/MapObjectBase.h"

namespace tillwave
{

class Animator;
class Collider;
class TransitionPoint;

/// Hears the player come to, and leave, a door that asks before it changes the location.
class ITransitionListener
{
public:
    virtual ~ITransitionListener() = default;

    virtual void EnterTransition(TransitionPoint& point) = 0;
    virtual void ExitTransition(TransitionPoint& point) = 0;
};

/// An action that undoes something.
class SubscriptionDisposable
{
public:
    explicit SubscriptionDisposable(Action onDispose) : onDispose(std::move(onDispose)) {}

    void Dispose() const { onDispose(); }

private:
    Action onDispose;
};

/// Bars a door and shows that its location is locked.
class LockState : public Component
{
public:
    static void Describe(Fields<LockState>& fields);

    void Lock();
    void Unlock();
    virtual void SetLocked(bool value);

private:
    // Authored
    Ref<Collider> locker; ///< Blocks the way; only a prompting door needs one.
    Ref<Object> sign;     ///< Optional.
};

/// The lock of the door behind which there is no shop yet.
class ComingSoonLocker : public LockState
{
public:
    static void Describe(Fields<ComingSoonLocker>& fields);

    void SetLocked(bool value) override;

private:
    // Authored
    Ref<Object> locked;
    Ref<Object> unlocked;
};

/// A door to another location.
class TransitionPoint : public MapObjectBase
{
public:
    static void Describe(Fields<TransitionPoint>& fields);

    /// The location it leads to.
    int TargetLevel() const { return targetLevel; }
    const Ref<MapObjectBase>& Point() const { return point; }

    /// Also shows the lock sign if the location before the target is not finished. The listener must be a `Lifetime`.
    SubscriptionDisposable Subscribe(ITransitionListener& listener);

    /// Goes to the target location.
    void Change();

    // A door without a prompt is never barred.
    void SetState(bool open) { open ? Unlock() : Lock(); }
    void Unlock();
    void Lock();

    /// Makes a player who stands in the zone enter it anew.
    void UpdateState();

    /// Hides the lock sign.
    void UnlockState();

private:
    void OnPlayerCollideEnter(Player& player) override;
    void OnPlayerCollideExit(Player& player) override;

    void SetOpen(bool open);
    void Notify(void (ITransitionListener::*event)(TransitionPoint&));

    // Authored
    int targetLevel = 0;
    bool prompt = false;               ///< Asks the listeners instead of changing at once.
    Ref<MapObjectBase> point;          ///< The foyer shop that opens this door; optional.
    Ref<Animator> animationController; ///< With the states "on" and "off"; optional.
    Ref<LockState> locker;

    std::vector<Ref<ITransitionListener>> listeners;
};

}
