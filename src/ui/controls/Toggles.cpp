/*
 * Holds the controls that show one of two or more states: a toggle button, tabs with pages, a
 * sliding settings switch and a button that follows advert availability. The first three change
 * through one central method (`SetValue`, `SelectTab`, `Set`), which stores or applies the state
 * and updates the visuals. The advert button instead checks for itself on being enabled and then
 * on the game clock's signal, redrawing only on a change.
 */
#include "ui/controls/Toggles.h"

#include "core/Game.h"
#include "engine/canvas/Label.h"
#include "engine/canvas/Slider.h"
#include "foundation/GameTime.h"
#include "foundation/Util.h"
#include "foundation/Utils.h"
#include "mobile/adverts/AdvertisingController.h"
#include "player/ads/UserAds.h"

namespace tillwave
{

namespace
{

const RegisterComponents<BasicToggle, SettingsToggler, AdsStateButton> registered;

constexpr float FADE_DURATION = 0.2f;
constexpr float SPINNER_DEGREES_PER_SECOND = 90;

}

void BasicToggle::Describe(Fields<BasicToggle>& fields)
{
    fields.Inherit<BasicButton>();
    fields.Add("isOn", &BasicToggle::isOn);
    fields.Add("addListenerOnStart", &BasicToggle::addListenerOnStart);
    fields.Add("graphicOn", &BasicToggle::graphicOn);
    fields.Add("graphicOff", &BasicToggle::graphicOff);
    fields.Add("text", &BasicToggle::text);
}

void BasicToggle::OnStarted()
{
    // `SetOnClick` replaces all click listeners, so calling it after this would also remove the
    // toggling.
    if (addListenerOnStart)
        OnClick().Add(this, [this] { SetValue(!isOn); });
    // Brings the graphics in line with the described value, and also emits `OnValueChanged` once
    // at the start.
    SetValue(isOn);
}

void BasicToggle::SetValue(bool value)
{
    isOn = value;
    Util::SetActive(graphicOn, value);
    Util::SetActive(graphicOff, !value);
    OnValueChanged.Emit(value);
}

const std::string& BasicToggle::Text() const
{
    return text->Text();
}

void BasicToggle::SetText(std::string value)
{
    text->SetText(std::move(value));
}

void TabPages::Tab::Describe(Fields<Tab>& fields)
{
    fields.Add("button", &Tab::Button);
    fields.Add("page", &Tab::Page);
}

void TabPages::Describe(Fields<TabPages>& fields)
{
    fields.Add("tabs", &TabPages::Tabs);
    fields.Add("defaultTabIndex", &TabPages::DefaultIndex);
}

void TabPages::Init(ButtonSelectFunction buttonSelect, PageSelectFunction pageSelect, bool needSelect)
{
    // An empty function falls back to the standard look: the selected button is locked and the
    // selected page is the active one.
    ButtonSelect = buttonSelect ? std::move(buttonSelect) : SetButtonSelected;
    PageSelect = pageSelect ? std::move(pageSelect) : SetPageSelected;
    // `index` is captured by value, so each button keeps its own tab. As `SetOnClick` replaces
    // listeners, a second `Init` does not make a tap count twice.
    for (int index = 0; index < std::ssize(Tabs); ++index)
        Tabs[index].Button->SetOnClick(this, [this, index] { SelectTab(index); });
    if (needSelect)
        SelectTab(DefaultIndex);
}

void TabPages::SelectTab(int selected)
{
    // Visits all tabs, not just the two that change, so custom functions are also called for tabs
    // that stay unselected. An index outside the list deselects everything.
    for (int index = 0; index < std::ssize(Tabs); ++index)
    {
        PageSelect(*Tabs[index].Page, index == selected, index);
        ButtonSelect(*Tabs[index].Button, index == selected, index);
    }
}

void TabPages::SetButtonSelected(BasicButton& button, bool isSelected, int)
{
    // The lock keeps the open tab's button from being tapped again, and selecting another tab
    // releases it.
    button.SetLock(isSelected);
}

void TabPages::SetPageSelected(Object& page, bool isSelected, int)
{
    page.SetActive(isSelected);
}

void SettingsToggler::Describe(Fields<SettingsToggler>& fields)
{
    fields.Add("captionText", &SettingsToggler::captionText);
    fields.Add("onOffText", &SettingsToggler::onOffText);
    fields.Add("handlerOn", &SettingsToggler::handlerOn);
    fields.Add("handlerOff", &SettingsToggler::handlerOff);
    fields.Add("slider", &SettingsToggler::slider);
}

void SettingsToggler::Init(Owner owner, bool initial, std::function<void(bool)> onValueChanged)
{
    ValueChanged.Clear();
    if (onValueChanged)
        ValueChanged.Add(std::move(owner), std::move(onValueChanged));
    // The listener is already registered here, so it is called with the initial value too.
    Set(initial);
}

void SettingsToggler::Init(Owner owner, std::string caption, bool initial, std::function<void(bool)> onValueChanged)
{
    captionText->SetText(std::move(caption));
    Init(std::move(owner), initial, std::move(onValueChanged));
}

void SettingsToggler::Set(bool on)
{
    value = on;
    onOffText->SetText(Utils::Localize(on ? "tg_on" : "tg_off"));
    // Runs from the opposite end whatever the slider shows now, so setting the same value again
    // replays the slide. Switching on, a progress of 0.25 gives `handlerOn` an alpha of 0.25 and
    // `handlerOff` 0.75.
    slide.Replace(Tween::Between<float>(this, on ? 0 : 1, on ? 1 : 0, FADE_DURATION, [this](float progress) {
        slider->SetValue(progress);
        Utils::SetAlpha(*handlerOn, progress);
        Utils::SetAlpha(*handlerOff, 1 - progress);
    }));
    // Listeners hear of the change at once, without waiting for the slide.
    ValueChanged.Emit(on);
}

void AdsStateButton::Describe(Fields<AdsStateButton>& fields)
{
    fields.Add("locker", &AdsStateButton::locker);
    fields.Add("locked", &AdsStateButton::locked);
    fields.Add("loader", &AdsStateButton::loader);
    fields.Add("adType", &AdsStateButton::adType);
}

void AdsStateButton::OnEnabled()
{
    // Drawn unconditionally, because `state` may be out of date after a time disabled.
    Show(IsAdReady());
    timer.Replace(GameTime::Subscribe(this, [this] {
        // The two differ, so the new state can only be the opposite of the old one.
        if (IsAdReady() != state)
            Show(!state);
    }));
}

void AdsStateButton::OnUpdate()
{
    if (loader)
        loader->SetLocalRotation(
            glm::normalize(loader->LocalRotation() * Euler({0, 0, -SPINNER_DEGREES_PER_SECOND * Time::Delta()})));
}

bool AdsStateButton::IsAdReady() const
{
    // The user is checked first, so neither advert query runs without one.
    return Game::HasUser() && Game::AdvertisingController().IsRewardAvailable(adType) &&
           UserAds::IsRewardAdAvailable(adType, true);
}

void AdsStateButton::Show(bool ready)
{
    state = ready;
    // The `locker` shows while there is no advert; the `locked` objects show only when there is
    // one.
    Util::SetActive(locker, !ready);
    for (const Ref<Object>& object : locked)
        Util::SetActive(object, ready);
}

}
