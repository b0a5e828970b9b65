/*
 * Moves the player between locations through doors. Touching a door either changes the map at once
 * or, if it prompts, tells its listeners, and the move waits until Change() is called. Barring and
 * showing are separate: Lock() and Unlock() switch the blocking collider and the animation, while
 * SetLocked() only switches the objects that show the lock. Subscribe() sets that display once,
 * and UnlockState() clears it later.
 */
#include "gameplay/mapobjects/TransitionPoint.h"

#include "core/Game.h"
#include "engine/animation/Animator.h"
#include "engine/physics/Collider.h"
#include "foundation/Util.h"
#include "foundation/Utils.h"
#include "gameplay/map/MapBase.h"
#include "gameplay/map/TutorController.h"
#include "gameplay/map/UserProgress.h"
#include "hud/HUDContent.h"
#include "hud/HUDController.h"
#include "hud/LocationHandler.h"
#include "player/UserData.h"
#include "player/UserMap.h"
#include "player/UserSettings.h"

namespace tillwave
{

namespace
{

const RegisterComponents<LockState, ComingSoonLocker, TransitionPoint> registered;

}

void LockState::Describe(Fields<LockState>& fields)
{
    fields.Add("locker", &LockState::locker);
    fields.Add("sign", &LockState::sign);
}

void LockState::Lock()
{
    locker->SetEnabled(true);
}

void LockState::Unlock()
{
    locker->SetEnabled(false);
}

void LockState::SetLocked(bool value)
{
    Util::SetActive(sign, value);
}

void ComingSoonLocker::Describe(Fields<ComingSoonLocker>& fields)
{
    fields.Inherit<LockState>();
    fields.Add("locked", &ComingSoonLocker::locked);
    fields.Add("unlocked", &ComingSoonLocker::unlocked);
}

// Replaces the base version without calling it, so the inherited sign is left as it is. Each call
// shows one of the two objects and hides the other.
void ComingSoonLocker::SetLocked(bool value)
{
    Util::SetActive(locked, value);
    Util::SetActive(unlocked, !value);
}

void TransitionPoint::Describe(Fields<TransitionPoint>& fields)
{
    fields.Inherit<MapObjectBase>();
    fields.Add("targetLevel", &TransitionPoint::targetLevel);
    fields.Add("prompt", &TransitionPoint::prompt);
    fields.Add("point", &TransitionPoint::point);
    fields.Add("animationController", &TransitionPoint::animationController);
    fields.Add("locker", &TransitionPoint::locker);
}

SubscriptionDisposable TransitionPoint::Subscribe(ITransitionListener& listener)
{
    const Ref<ITransitionListener> added(listener);
    Utils::AddOnce(listeners, added);
    // Targets up to the tutorial location never show as locked, whatever the user's maps say.
    if (locker)
        locker->SetLocked(targetLevel > TUTORIAL_LOCATION && !Game::User().Maps().MapUnlocked(targetLevel));
    return SubscriptionDisposable(Owner(this).Bind([this, added] { std::erase(listeners, added); }));
}

void TransitionPoint::OnPlayerCollideEnter(Player&)
{
    if (targetLevel == FOYER_LOCATION && Game::User().Settings().TutorStep() == TutorController::TUTOR_COMPLETE_SHOP)
        Map().TutorController().OnPlayerExitShop();

    if (prompt)
        Notify(&ITransitionListener::EnterTransition);
    else
        Change();
}

void TransitionPoint::OnPlayerCollideExit(Player&)
{
    if (prompt)
        Notify(&ITransitionListener::ExitTransition);
}

void TransitionPoint::Notify(void (ITransitionListener::*event)(TransitionPoint&))
{
    // Walks a copy, because a listener may subscribe or dispose during its callback and so change
    // the list. One that is disposed midway can still get this event.
    for (const Ref<ITransitionListener>& listener : std::vector(listeners))
        if (listener)
            ((*listener).*event)(*this);
}

void TransitionPoint::Change()
{
    Game::HUD().Content()->LocationHandler->ChangeMap(targetLevel);
}

void TransitionPoint::Unlock()
{
    // Only a prompting door goes on from here, so only that kind must have a locker.
    if (!prompt)
        return;
    locker->Unlock();
    SetOpen(true);
}

void TransitionPoint::Lock()
{
    if (!prompt)
        return;
    locker->Lock();
    SetOpen(false);
}

void TransitionPoint::SetOpen(bool open)
{
    // Plays only on a real change, so repeated calls don't restart the animation. A state other
    // than "on" counts as closed.
    if (animationController && (animationController->CurrentState() == AnimatorName("on")) != open)
        animationController->Play(open ? "on" : "off");
}

void TransitionPoint::UpdateState()
{
    // The lambda holds its own list of colliders, since it runs again in the next frame, after
    // this method has returned.
    const auto enable = [colliders = GetAllInChildren<Collider>()](bool enabled) {
        for (const Ref<Collider>& collider : colliders)
            collider->SetEnabled(enabled);
    };
    enable(false);
    Utils::NextFrame().Then(this, [enable] { enable(true); }).Done();
}

void TransitionPoint::UnlockState()
{
    // Unlike Subscribe(), this needs a locker to be set. The blocking collider keeps its state.
    locker->SetLocked(false);
}

}
