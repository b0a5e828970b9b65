/*
 * Turns touches into walking and taps. The stick follows the finger down, remembers whether it was
 * pushed beyond the dead zone, and on release goes home and reports a tap if it was not. The
 * controller around it passes on the handlers and resets the stick whenever it is enabled.
 */
#include "hud/GuiPlayerController.h"

#include "engine/canvas/Button.h"

namespace tillwave
{

namespace
{

const RegisterComponents<JoystickView, GuiPlayerController> registered;

constexpr float DEAD_ZONE = 0.1f;

}

void JoystickView::OnStarted()
{
    DeadZone = DEAD_ZONE;
    // The home position is read once at start, before a touch moves the background away.
    baseAnchoredPosition = background->AnchoredPosition();
}

void JoystickView::OnPointerDown(const PointerEvent& event)
{
    MoveBackgroundTo(event.Position);
    Joystick::OnPointerDown(event);
}

void JoystickView::HandleInput(Vec2 push)
{
    Joystick::HandleInput(push);
    // The flag latches for the whole touch: a push of 0.05 leaves it unset, one of 0.3 sets it,
    // and a return to the centre does not clear it.
    isDrag |= glm::length(push) > DeadZone;
}

void JoystickView::OnPointerUp(const PointerEvent& event)
{
    Joystick::OnPointerUp(event);
    background->SetAnchoredPosition(baseAnchoredPosition);
    // The exchange comes first so that the flag is reset for the next touch even when no tap
    // handler is set.
    if (!std::exchange(isDrag, false) && onClick)
        onClick();
}

void GuiPlayerController::Describe(Fields<GuiPlayerController>& fields)
{
    fields.Add("joystickView", &GuiPlayerController::joystickView);
    fields.Add("btnResourceDrop", &GuiPlayerController::btnResourceDrop);
    fields.Add("viewTransform", &GuiPlayerController::viewTransform);
}

void GuiPlayerController::SetOnDropResourceClick(Action onClick)
{
    // The old handler goes first, so an empty action leaves the button doing nothing.
    btnResourceDrop->Clicked.Clear();
    if (onClick)
        btnResourceDrop->Clicked.Add(std::move(onClick));
}

void GuiPlayerController::ResetView()
{
    joystickView->Reset();
    viewTransform->SetActive(true);
}

}
