/*
 * Declares a chain of buttons in which each class adds one thing to its base: a caption, an icon,
 * a countdown, or a checked state with a language choice on top. The labels and images are
 * references filled through `Describe`, while the remaining state is set at run time by calls such
 * as `SetupTimer`, `SetChecked` and `Init`.
 */
#pragma once

#include "engine/assets/Assets.h"
#include "ui/controls/BasicButton.h"

#include <cstdint>

/// The buttons with a caption.
namespace tillwave
{

class Image;
struct ItemCount;
class Label;
class Sprite;

class ButtonText : public BasicButton
{
public:
    static void Describe(Fields<ButtonText>& fields);

    const std::string& Text() const;
    void SetText(std::string value);
    const Ref<Label>& TextField() const { return text; }

private:
    Ref<Label> text;
};

class ButtonTextIcon : public ButtonText
{
public:
    static void Describe(Fields<ButtonTextIcon>& fields);

    const Ref<Image>& Icon() const { return icon; }
    void SetItemCount(const ItemCount& itemCount);

private:
    Ref<Image> icon;
};

class ButtonTextIconTimer : public ButtonTextIcon
{
public:
    static void Describe(Fields<ButtonTextIconTimer>& fields);

    /// Counts down on the game clock; `onTimerDone` may be empty.
    void SetupTimer(Owner owner, std::int64_t seconds, Action onTimerDone = {});
    // Seconds until the end time, held at 0 once that has passed.
    std::int64_t TimeLeft() const;

private:
    Ref<Label> timer;
    Subscription ticking;
    std::int64_t endTime = 0;
};

/// Its template shows the checked look.
class ButtonCheckboxText : public ButtonText
{
public:
    static void Describe(Fields<ButtonCheckboxText>& fields);

    bool IsChecked() const { return isChecked; }
    void SetChecked(bool value);

protected:
    void OnAwake() override;
    // Called after `isChecked` has taken its new value, so an override can read `IsChecked()`.
    virtual void OnChecked();

private:
    Ref<Image> buttonImage;
    Asset<Sprite> uncheckedSprite;
    // Not a described field: it is taken from `buttonImage` on the first `SetChecked`.
    Asset<Sprite> checkedSprite;
    // Lets the first `SetChecked(false)` through, although it equals the default.
    bool initialised = false;
    bool isChecked = false;
};

class LanguageButton : public ButtonCheckboxText
{
public:
    static void Describe(Fields<LanguageButton>& fields);

    void Init(std::string languageCode);
    const std::string& Language() const { return language; }

protected:
    void OnChecked() override;

private:
    Ref<Object> checkedImage;
    Ref<Object> uncheckedImage;
    std::string language;
};

}
