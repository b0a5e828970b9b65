/*
 * Puts captions, icons, countdowns and a checked look on top of the common button. The classes
 * build on one another, so an icon button writes its number through the inherited `SetText`. The
 * countdown stores an end time and works out the remainder from the game clock at each tick. A
 * checkbox passes its changes through `SetChecked`, which stores the state and then has the
 * virtual `OnChecked` draw it.
 */
#include "ui/controls/Buttons.h"

#include "engine/async/Schedule.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/Label.h"
#include "foundation/GameTime.h"
#include "foundation/TextFormatting.h"
#include "foundation/Util.h"
#include "foundation/Utils.h"
#include "service/serverobjects/ItemCount.h"
#include "ui/items/IconPlacer.h"

namespace tillwave
{

namespace
{

const RegisterComponents<ButtonText, ButtonTextIcon, ButtonTextIconTimer, ButtonCheckboxText, LanguageButton>
    registered;

}

void ButtonText::Describe(Fields<ButtonText>& fields)
{
    fields.Inherit<BasicButton>();
    fields.Add("text", &ButtonText::text);
}

const std::string& ButtonText::Text() const
{
    return text->Text();
}

void ButtonText::SetText(std::string value)
{
    text->SetText(std::move(value));
}

void ButtonTextIcon::Describe(Fields<ButtonTextIcon>& fields)
{
    fields.Inherit<ButtonText>();
    fields.Add("icon", &ButtonTextIcon::icon);
}

void ButtonTextIcon::SetItemCount(const ItemCount& itemCount)
{
    // A count without an item leaves the icon as it was; the number is written either way.
    if (const Item* item = itemCount.Item())
        IconPlacer::LoadItemImage(icon, *item);
    SetText(std::to_string(itemCount.Count));
}

void ButtonTextIconTimer::Describe(Fields<ButtonTextIconTimer>& fields)
{
    fields.Inherit<ButtonTextIcon>();
    fields.Add("timer", &ButtonTextIconTimer::timer);
}

void ButtonTextIconTimer::SetupTimer(Owner owner, std::int64_t seconds, Action onTimerDone)
{
    endTime = GameTime::Now() + seconds;
    const auto tick = [this, owner, onTimerDone] {
        const std::int64_t left = TimeLeft();
        timer->SetText(TextFormatting::GetNumericTime(left, true, true));
        if (left > 0)
            return;
        // Stopped before the callback runs, so that a callback may start a new countdown without
        // having it cancelled here.
        ticking.Dispose();
        if (onTimerDone && owner.IsAlive())
            onTimerDone();
    };
    ticking.Replace(Schedule::Every(this, 1, tick));
    // Shows the time at once instead of a second later. It must follow the `Replace`: with 0
    // seconds this first call already finishes, and it needs the subscription in place to dispose
    // of it.
    tick();
}

std::int64_t ButtonTextIconTimer::TimeLeft() const
{
    return std::max<std::int64_t>(endTime - GameTime::Now(), 0);
}

void ButtonCheckboxText::Describe(Fields<ButtonCheckboxText>& fields)
{
    fields.Inherit<ButtonText>();
    fields.Add("buttonImage", &ButtonCheckboxText::buttonImage);
    fields.Add("uncheckedSprite", &ButtonCheckboxText::uncheckedSprite);
}

void ButtonCheckboxText::OnAwake()
{
    // Draws the starting state, or does nothing if `SetChecked` was called earlier.
    SetChecked(isChecked);
}

void ButtonCheckboxText::SetChecked(bool value)
{
    if (initialised && isChecked == value)
        return;
    // Only the first call records the image's sprite, before `OnChecked` can overwrite it with the
    // unchecked one.
    if (!std::exchange(initialised, true) && buttonImage)
        checkedSprite = buttonImage->GetSprite();
    isChecked = value;
    OnChecked();
}

void ButtonCheckboxText::OnChecked()
{
    if (buttonImage)
        buttonImage->SetSprite(isChecked ? checkedSprite : uncheckedSprite);
}

void LanguageButton::Describe(Fields<LanguageButton>& fields)
{
    fields.Inherit<ButtonCheckboxText>();
    fields.Add("checkedImage", &LanguageButton::checkedImage);
    fields.Add("uncheckedImage", &LanguageButton::uncheckedImage);
}

void LanguageButton::Init(std::string languageCode)
{
    language = std::move(languageCode);
    SetText(Utils::Localize("language_" + language));
}

void LanguageButton::OnChecked()
{
    // Switches two objects instead of swapping the sprite, as the base version is not called.
    Util::SetActive(checkedImage, IsChecked());
    Util::SetActive(uncheckedImage, !IsChecked());
}

}
