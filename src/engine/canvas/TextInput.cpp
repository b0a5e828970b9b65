/*
 * Edits a line of text from the keyboard while it holds the focus, which one input at a time can
 * have. A press selects it; Enter, a press elsewhere, being disabled or another input's selection
 * ends that. Each update turns the typed characters into a new text and passes it to SetText,
 * which refreshes the label and the placeholder and reports changes.
 */
#include "engine/canvas/TextInput.h"

#include "engine/base/Input.h"
#include "engine/canvas/Label.h"

namespace tillwave
{

namespace
{

const RegisterComponents<TextInput> registered;

struct KeyboardFocus
{
    Ref<TextInput> Holder;
};

Ref<TextInput>& Focused()
{
    return Process::Get<KeyboardFocus>().Holder;
}

}

void TextInput::Describe(Fields<TextInput>& fields)
{
    fields.Inherit<Control>();
    fields.Add("text", &TextInput::text);
    fields.Add("label", &TextInput::label);
    fields.Add("placeholder", &TextInput::placeholder);
    fields.Add("maxLength", &TextInput::maxLength);
}

bool TextInput::IsAnySelected()
{
    return static_cast<bool>(Focused());
}

void TextInput::SetText(std::string value)
{
    if (std::exchange(text, value) == value)
        return;
    // The display is updated before the signal, and the signal carries the local copy, so a
    // handler may set the text again without altering what it was given.
    Show();
    ShowPlaceholder();
    ValueChanged.Emit(value);
}

bool TextInput::IsSelected() const
{
    return Focused() == this;
}

void TextInput::Select()
{
    if (IsSelected())
        return;
    // The former holder must go first, as its Deselect does nothing once the focus has moved.
    if (Focused())
        Focused()->Deselect();
    Focused() = this;
    Show();
    Selected.Emit();
}

void TextInput::Deselect()
{
    if (!IsSelected())
        return;
    Focused() = nullptr;
    Show();
    Deselected.Emit();
}

void TextInput::OnPointerDown(const PointerEvent&)
{
    if (AcceptsPress())
        Select();
}

void TextInput::OnCreated()
{
    // Tags that the player types appear as plain characters.
    label->SetRich(false);
    Show();
    ShowPlaceholder();
}

void TextInput::OnDisabled()
{
    Deselect();
}

void TextInput::OnUpdate()
{
    if (!IsSelected())
        return;
    // Editing comes before the check for Enter, so characters typed in the same frame are
    // submitted too.
    Edit();
    if (Input::WentDown(Key::Enter))
    {
        Deselect();
        // A copy is sent, so that a handler may clear the input meanwhile.
        Submitted.Emit(std::string(text));
    }
    else if (Input::WentDown() && !GetRect().ContainsScreenPoint(Input::PointerPosition()))
        Deselect();
}

void TextInput::Edit()
{
    // Working on code points lets Backspace remove a whole character and not one byte of it. The
    // limit only stops typing; a longer text from SetText is not cut.
    std::u32string edited = Strings::ToCodePoints(text);
    for (const char32_t typed : Strings::ToCodePoints(Input::TypedText()))
        if (typed >= U' ' && std::ssize(edited) < maxLength)
            edited.push_back(typed);
    if (Input::WentDown(Key::Backspace) && !edited.empty())
        edited.pop_back();
    SetText(Strings::FromCodePoints(edited));
}

void TextInput::Show()
{
    if (label)
        label->SetText(IsSelected() ? text + "|" : text);
}

void TextInput::ShowPlaceholder()
{
    if (placeholder)
        placeholder->SetActive(text.empty());
}

}
