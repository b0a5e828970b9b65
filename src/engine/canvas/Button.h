#pragma once

#include "engine/canvas/EventSystem.h"

namespace tillwave
{

/// Something the player operates. It is hit through the graphics at and below its object.
class Control : public UiComponent, public PointerHandler
{
public:
    static void Describe(Fields<Control>& fields);

    /// Interactable itself, and in no group that is not.
    bool AcceptsPress() const override;

    bool Interactable = true;
};

/// The plain button, without a look or a sound of its own.
class Button : public Control
{
public:
    void OnPointerClick(const PointerEvent& event) override;

    Signal<> Clicked;
};

/// Switches at each click, and shows its mark while it is on.
class Toggle : public Control
{
public:
    static void Describe(Fields<Toggle>& fields);

    bool IsOn() const { return on; }
    void SetOn(bool value);

    void OnPointerClick(const PointerEvent& event) override;

    Signal<bool> ValueChanged;

protected:
    void OnCreated() override { ShowMark(); }

private:
    void ShowMark() const;

    bool on = false;
    Ref<Object> mark;

    /// Switching it on switches its exclusive siblings off, and a click does not switch it off.
    bool exclusive = false;
};

}
