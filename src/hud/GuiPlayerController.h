#pragma once

#include "engine/canvas/Joystick.h"
#include "gameplay/characters/IPlayerController.h"

namespace tillwave
{

class Button;

/// A stick that comes to wherever the finger lands and goes home when it lifts. A touch that never pushes it is a tap.
class JoystickView : public Joystick
{
public:
    void SetOnButtonClick(Action action) { onClick = std::move(action); }

private:
    void OnStarted() override;
    void OnPointerDown(const PointerEvent& event) override;
    void OnPointerUp(const PointerEvent& event) override;
    void HandleInput(Vec2 push) override;

    Action onClick;
    bool isDrag = false;
    Vec2 baseAnchoredPosition{0};
};

/// The controls with which the player walks.
class GuiPlayerController : public Component, public IPlayerController
{
public:
    static void Describe(Fields<GuiPlayerController>& fields);

    float Horizontal() const override { return joystickView->Horizontal(); }
    float Vertical() const override { return joystickView->Vertical(); }

    /// What a tap on the stick does.
    void SetOnButtonClick(Action onClick) { joystickView->SetOnButtonClick(std::move(onClick)); }
    void SetOnDropResourceClick(Action onClick);

    void ResetView();

private:
    void OnEnabled() override { ResetView(); }

    Ref<JoystickView> joystickView;
    Ref<Button> btnResourceDrop;
    Ref<Object> viewTransform;
};

}
