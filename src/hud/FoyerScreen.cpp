/*
 * Drives the foyer's HUD: a button back to the last location, and a details panel that shows
 * either a location or a coming soon notice. While a location is shown, a subscription to the
 * player's money keeps its details fresh. That subscription must end whenever the panel turns to
 * something else, so the hiding and coming soon paths dispose of it too.
 */
#include "hud/FoyerScreen.h"

#include "core/Game.h"
#include "engine/canvas/Image.h"
#include "gameplay/map/ShopConfig.h"
#include "hud/LocationDetailsPanel.h"
#include "player/UserData.h"
#include "player/UserItems.h"
#include "player/UserMap.h"
#include "ui/controls/BasicButton.h"

namespace tillwave
{

namespace
{

const RegisterComponents<FoyerScreen> registered;

}

void FoyerScreen::Describe(Fields<FoyerScreen>& fields)
{
    fields.Inherit<MenuScreen>();
    fields.Add("details", &FoyerScreen::details);
    fields.Add("returnToLocationButton", &FoyerScreen::returnToLocationButton);
    fields.Add("backLocation", &FoyerScreen::backLocation);
}

void FoyerScreen::OnScreenShow()
{
    PromptCommonPacks();
    HideLocationDetails();
}

void FoyerScreen::OnScreenHide()
{
    returnToLocationButton->OnClick().Clear();
    moneyChanges.Dispose();
}

void FoyerScreen::OnReturnToLocationClicked(int lastLocation, Action onClick)
{
    returnToLocationButton->SetActive(lastLocation > 0);
    // An unknown location leaves the previous picture in place.
    if (const ShopLocation* location = Game::ShopConfig().GetLocationDescription(lastLocation))
        backLocation->SetSprite(location->Icon);
    SetOneShotClick(*returnToLocationButton, std::move(onClick));
}

void FoyerScreen::DisplayLocationDetails(const UserMap& map, Action locationChange)
{
    details->Init();
    // The flag is true for entering and false for closing; closing only clears the panel here and
    // leaves the money subscription alone.
    details->Subscribe([panel = details, locationChange = std::move(locationChange)](bool enter) {
        enter ? locationChange() : panel->Clear();
    });
    // Replace leaves one money subscription however often locations are shown. The handler ignores
    // the amount and redraws the whole panel for the map it holds.
    moneyChanges.Replace(Game::User().Items().ReactiveMoney1().Subscribe(
        this, [this, shown = Ref(map)](int) { details->UpdateDetails(*shown); }));
}

void FoyerScreen::DisplayComingSoon(bool completeAll)
{
    // A money change arriving later would call UpdateDetails and switch the panel back from the
    // notice to a location's state.
    moneyChanges.Dispose();
    details->Init();
    details->Subscribe([panel = details](bool) { panel->Clear(); });
    details->ComingSoon(completeAll);
}

void FoyerScreen::HideLocationDetails()
{
    details->Clear();
    moneyChanges.Dispose();
}

}
