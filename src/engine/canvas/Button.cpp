/*
 * Clicks become signals here unless the control or a group above it refuses interaction. A
 * toggle's state, mark and exclusive siblings all change through `SetOn`, whoever asks for it.
 */
#include "engine/canvas/Button.h"

#include "engine/canvas/Canvas.h"

namespace tillwave
{

namespace
{

const RegisterComponents<Button, Toggle> registered;

}

void Control::Describe(Fields<Control>& fields)
{
    fields.Add("interactable", &Control::Interactable);
}

bool Control::AcceptsPress() const
{
    return Interactable && CanvasGroup::AllowsInteraction(GetObject());
}

void Button::OnPointerClick(const PointerEvent&)
{
    if (AcceptsPress())
        Clicked.Emit();
}

void Toggle::Describe(Fields<Toggle>& fields)
{
    fields.Inherit<Control>();
    fields.Add("on", &Toggle::on);
    fields.Add("mark", &Toggle::mark);
    fields.Add("exclusive", &Toggle::exclusive);
}

// Setting the value it already has sends no signal. Otherwise the exclusive siblings go off and
// send their signals before this toggle sends its own.
void Toggle::SetOn(bool value)
{
    if (std::exchange(on, value) == value)
        return;
    ShowMark();
    if (on && exclusive && GetObject().Parent())
        for (const Ref<Object>& sibling : GetObject().Parent()->ChildRefs())
            if (const Ref<Toggle> other = sibling ? sibling->Get<Toggle>() : nullptr;
                other && other != this && other->exclusive)
                other->SetOn(false);
    ValueChanged.Emit(value);
}

void Toggle::OnPointerClick(const PointerEvent&)
{
    // An exclusive toggle that is on asks for `true` again, which `SetOn` ignores.
    if (AcceptsPress())
        SetOn(exclusive || !on);
}

void Toggle::ShowMark() const
{
    if (mark)
        mark->SetActive(on);
}

}
