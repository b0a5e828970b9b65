#pragma once

#include "engine/canvas/Button.h"

namespace tillwave
{

class Label;

/// One line that the player types, from a press on it until Enter or a press elsewhere.
class TextInput : public Control
{
public:
    static void Describe(Fields<TextInput>& fields);

    /// Whether the keyboard belongs to an input now.
    static bool IsAnySelected();

    const std::string& Text() const { return text; }
    void SetText(std::string value);

    /// What is shown while the text is empty; may be none.
    const Ref<Object>& Placeholder() const { return placeholder; }

    bool IsSelected() const;
    void Select();
    void Deselect();

    void OnPointerDown(const PointerEvent& event) override;

    Signal<const std::string&> ValueChanged;
    Signal<const std::string&> Submitted;
    Signal<> Selected;
    Signal<> Deselected;

protected:
    void OnCreated() override;
    void OnDisabled() override;

private:
    void OnUpdate() override;
    void Edit();
    void Show();
    void ShowPlaceholder();

    std::string text;
    Ref<Label> label;
    Ref<Object> placeholder;

    /// In characters.
    int maxLength = 200;
};

}
