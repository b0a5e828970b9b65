/*
 * Opens the window that belongs to a pack and ties its claim button to the purchase. `Of` picks
 * the window class and `Open` calls the virtual `Init`, where the base sets up the buttons and the
 * count before a derived class adds its own texts. The close button and a finished purchase share
 * one closing action.
 */
#include "hud/windows/PackWindows.h"

#include "core/Game.h"
#include "engine/canvas/Label.h"
#include "hud/windows/PackOffer.h"
#include "mobile/adverts/PlayInterstitialController.h"
#include "player/UserData.h"
#include "player/UserSettings.h"
#include "ui/controls/Buttons.h"
#include "ui/windows/WindowsController.h"

namespace tillwave
{

namespace
{

const RegisterComponents<NoAdsWindow, VipPackWindow, CleanerPackWindow, PlumberPackWindow, RobotPackWindow,
                         SnackEmployeePackWindow, ClimateEmployeePackWindow>
    registered;

}

void PackWindow::Describe(Fields<PackWindow>& fields)
{
    fields.Inherit<AbstractWindow>();
    fields.Add("claimButton", &PackWindow::claimButton);
    fields.Add("closeButton", &PackWindow::closeButton);
    fields.Add("itemCount", &PackWindow::itemCount);
}

template <class Window>
Ref<PackWindow> PackWindow::Open(Pack pack)
{
    // The initializer takes the base type, whose `Init` is accessible here; the virtual call still
    // reaches the private override of the opened class.
    return Game::Windows().ScreenChange<Window>(false, [pack](PackWindow& window) { window.Init(pack); });
}

Ref<PackWindow> PackWindow::Of(Pack pack)
{
    switch (pack)
    {
    case Pack::NoAds: return Open<NoAdsWindow>(pack);
    case Pack::Vip: return Open<VipPackWindow>(pack);
    case Pack::Cleaner: return Open<CleanerPackWindow>(pack);
    case Pack::Plumber: return Open<PlumberPackWindow>(pack);
    case Pack::Robot: return Open<RobotPackWindow>(pack);
    case Pack::SnackEmployee: return Open<SnackEmployeePackWindow>(pack);
    case Pack::ClimateEmployee: return Open<ClimateEmployeePackWindow>(pack);
    }
    // A value outside the cases gives an empty reference, which callers see as a refused window.
    return nullptr;
}

void PackWindow::Offer(Pack pack)
{
    UserSettings& settings = Game::User().Settings();
    // The pack is marked on closing, not on opening, so `PackOffer::IsOpen` does not turn true on
    // account of this window while it is still up.
    WhenClosed(Of(pack)).Then(settings, [&settings, pack] { settings.SetPrompted(pack); }).Done();
}

void PackWindow::Init(Pack pack)
{
    const Action close = Owner(this).Bind([this] { Close(); });
    // Wired before the offer is looked up, so the window can be closed even when there is nothing
    // to sell and the claim button is locked.
    closeButton->SetOnClick(this, close);
    const std::optional<PackOffer> offer = PackOffer::Of(pack);
    if (!offer)
        return claimButton->SetLock(true);
    itemCount->SetText(offer->CountText());
    offer->SellWith(*claimButton, close);
}

void NoAdsWindow::Describe(Fields<NoAdsWindow>& fields)
{
    fields.Inherit<PackWindow>();
    fields.Add("descriptionFirst", &NoAdsWindow::descriptionFirst);
    fields.Add("descriptionSecond", &NoAdsWindow::descriptionSecond);
    fields.Add("claimDescription", &NoAdsWindow::claimDescription);
    fields.Add("closeDescription", &NoAdsWindow::closeDescription);
}

void NoAdsWindow::Init(Pack pack)
{
    PackWindow::Init(pack);
    descriptionFirst->SetText(Game::Localize("remove_ads1"));
    descriptionSecond->SetText(Game::Localize("remove_ads2"));
    closeDescription->SetText(Game::Localize("playwithads"));
    // The base has just put the price on the claim button. It has to be copied to the description
    // before the next line overwrites it.
    claimDescription->SetText(claimButton->Text());
    claimButton->SetText(Game::Localize("buy_no_ads"));
    // Takes the place of the base's closing handler. A purchase still closes through the base's
    // action, so buying does not wake the adverts.
    closeButton->SetOnClick(this, [this] {
        if (PlayInterstitialController* adverts = Game::PlayInterstitial())
            adverts->WakeUp();
        Close();
    });
}

void VipPackWindow::Describe(Fields<VipPackWindow>& fields)
{
    fields.Inherit<PackWindow>();
    fields.Add("offerDescription", &VipPackWindow::offerDescription);
}

void VipPackWindow::Init(Pack pack)
{
    PackWindow::Init(pack);
    offerDescription->SetText(Game::Localize("buy_premium"));
}

void StaffPackWindow::Describe(Fields<StaffPackWindow>& fields)
{
    fields.Inherit<PackWindow>();
    fields.Add("cashText", &StaffPackWindow::cashText);
}

void StaffPackWindow::Init(Pack pack)
{
    PackWindow::Init(pack);
    cashText->SetText(Game::Localize("item_1"));
}

}
