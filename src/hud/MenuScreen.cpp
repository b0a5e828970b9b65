/*
 * Gives the HUD screens their shared life: ScreenStates hides the old screen, shows the new one
 * and then raises ScreenChanged, while MenuScreen wraps the subclass hooks around its activation.
 * Pack buttons are filled in from the described fields and shown or hidden by pack.
 */
#include "hud/MenuScreen.h"

#include "core/Game.h"
#include "foundation/Util.h"
#include "player/UserData.h"
#include "player/UserSettings.h"
#include "ui/controls/BasicButton.h"

namespace tillwave
{

void MenuScreen::Describe(Fields<MenuScreen>& fields)
{
    // Each setter copies its `pack`, since it outlives the loop.
    for (const auto& [key, pack] : {std::pair{"noAdsButton", Pack::NoAds},
                                    {"vipPackButton", Pack::Vip},
                                    {"cleanerPackButton", Pack::Cleaner},
                                    {"plumberPackButton", Pack::Plumber},
                                    {"robotPackButton", Pack::Robot},
                                    {"snackEmployeePackButton", Pack::SnackEmployee},
                                    {"climateEmployeePackButton", Pack::ClimateEmployee}})
        fields.Set<Ref<Object>>(
            key, [pack = pack](MenuScreen& screen, const Ref<Object>& button) { screen.packButtons[pack] = button; });
}

void MenuScreen::Show()
{
    SetActive(true);
    // The hooks run while the object is active: after activation here, before deactivation in
    // Hide.
    OnScreenShow();
}

void MenuScreen::Hide()
{
    OnScreenHide();
    SetActive(false);
}

void MenuScreen::PromptPack(Pack pack)
{
    const UserSettings& settings = Game::User().Settings();
    // A pack that was prompted and then bought is hidden again. A pack without a button gets an
    // empty Ref in the map.
    Util::SetActive(packButtons[pack], settings.IsPrompted(pack) && !settings.IsBought(pack));
}

void MenuScreen::HidePack(Pack pack)
{
    Util::SetActive(packButtons[pack], false);
}

void MenuScreen::PromptCommonPacks()
{
    for (const Pack pack : {Pack::NoAds, Pack::Cleaner, Pack::Vip})
        PromptPack(pack);
}

void MenuScreen::SetOneShotClick(BasicButton& button, Action onClick)
{
    button.SetOnClick(button, [&button, onClick = std::move(onClick)] {
        // Clearing destroys this lambda and its `onClick`, so a copy is run. Clearing first also
        // lets the action set a new click that survives.
        const Action action = onClick;
        button.OnClick().Clear();
        if (action)
            action();
    });
}

void ScreenStates::Change(Ref<MenuScreen> screen)
{
    // Passing the screen already shown hides and shows it again; passing null only hides, without
    // a signal.
    if (current)
        current->Hide();
    current = std::move(screen);
    if (!current)
        return;
    current->Show();
    // Raised last, so listeners find the new screen current and their clicks are not wiped by a
    // hide.
    ScreenChanged.Emit();
}

}
