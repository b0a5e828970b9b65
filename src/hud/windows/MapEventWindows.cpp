/*
 * Builds the windows that events on a location bring up: offline earnings, plain notices and an
 * upgrade paid in gems. Each `Of` asks the window controller for its window and fills it through
 * an `Init` passed along. The notices share a base that localizes their texts and wires the
 * closing button. The offline reward has two ways out, a plain claim and a doubled one after an
 * advert, and `isAdvertWatched` keeps the plain claim shut while the advert's outcome is pending.
 */
#include "hud/windows/MapEventWindows.h"

#include "core/Game.h"
#include "engine/Engine.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/Label.h"
#include "foundation/GameLogger.h"
#include "foundation/Utils.h"
#include "gameplay/map/BreakdownConfig.h"
#include "gameplay/map/MapBase.h"
#include "gameplay/map/ShopConfig.h"
#include "gameplay/mapobjects/MapObjectBuyPoint.h"
#include "hud/Rewards.h"
#include "mobile/adverts/AdvertisingController.h"
#include "player/UserMapObject.h"
#include "player/ads/UserAdType.h"
#include "player/static/StaticData.h"
#include "ui/controls/Buttons.h"
#include "ui/items/ItemCountView.h"
#include "ui/windows/WindowsController.h"

namespace tillwave
{

namespace
{

const RegisterComponents<IncreaseOfflineRewardWindow, NewStoreWindow, FirstBreakdownWindow, ComingSoonWindow,
                         AddMoneyToUpgradeWindow>
    registered;

// The location of the open map comes first; with no map open, the shop configuration's current
// location stands in.
int CurrentLocation()
{
    const Ref<MapBase> map = Game::CurrentMap().Value();
    return map ? map->LocationId() : Game::ShopConfig().CurrentLocation();
}

}

void IncreaseOfflineRewardWindow::Describe(Fields<IncreaseOfflineRewardWindow>& fields)
{
    fields.Inherit<AbstractWindow>();
    fields.Add("title", &IncreaseOfflineRewardWindow::title);
    fields.Add("moneyCountView", &IncreaseOfflineRewardWindow::moneyCountView);
    fields.Add("buttonClaim", &IncreaseOfflineRewardWindow::buttonClaim);
    fields.Add("buttonAd", &IncreaseOfflineRewardWindow::buttonAd);
}

Ref<IncreaseOfflineRewardWindow> IncreaseOfflineRewardWindow::Of(int mapId, int currentReward, bool closeAll)
{
    return Game::Windows().ScreenChange<IncreaseOfflineRewardWindow>(
        closeAll, [=](IncreaseOfflineRewardWindow& window) { window.Init(mapId, currentReward); });
}

void IncreaseOfflineRewardWindow::Init(int rewardedMap, int currentReward)
{
    mapId = rewardedMap;
    reward = currentReward;
    title->SetText(Utils::Localize("offline_rewards"));
    moneyCountView->SetItemCount(ItemCount(Game::Static().Items.Money1(), reward));
    buttonClaim->SetText(Utils::Localize("claim"));
    buttonClaim->SetOnClick(this, [this] { ClaimReward(); });
    buttonAd->SetText(Utils::Localize("x2_get"));
    buttonAd->SetOnClick(this, [this] { OnAdClick(); });
}

void IncreaseOfflineRewardWindow::ClaimReward()
{
    // The doubled reward may still be on its way after the advert has left the screen.
    if (isAdvertWatched)
        return;
    Rewards::ClaimOffline(mapId, reward);
    Close();
}

void IncreaseOfflineRewardWindow::OnAdClick()
{
    // A refused tap logs a warning and changes nothing, so the window stays as it was.
    if (isAdvertWatched || !Rewards::IsAdReady(UserAdType::AD_DOUBLE_PASSIVE_INCOME) ||
        Game::AdvertisingController().IsAdShowing())
        return GameLogger::Warning("Buy offline reward fail, ad unavailable");

    // Hidden under its advert, and on screen again in the frame that the advert leaves, long before the game hears
    // how it ended; until then the advert's lock keeps taps off it.
    SetActive(false);
    // The subscription is kept in a member, and `Replace` puts it in place of one from an earlier
    // attempt, so retries do not pile up listeners. Losing focus is ignored.
    advertLeft.Replace(Engine::Get().FocusChanged.Add(this, [this](bool focused) {
        if (focused)
            SetActive(true);
    }));
    // Set before the advert starts: from here a tap on either button has no effect until the
    // advert fails or the window closes.
    isAdvertWatched = true;
    // The two outcomes depend on the window differently. Success carries its own copies of the map
    // and the amount, so the reward is paid even if the window has gone; failure only restores the
    // window and is bound to it.
    Rewards::WatchAd(
        UserAdType::AD_DOUBLE_PASSIVE_INCOME,
        [window = Ref(this), id = mapId, money = reward](const AdOptions&) {
            // The amount goes in undoubled with the factor beside it: a reward of 500 is passed as
            // 500 and 2, where the plain claim passes 500 alone.
            Rewards::ClaimOffline(id, money, 2);
            if (window)
                window->Close();
        },
        Owner(this).Bind([this] {
            // Reopens both ways out, so the player can claim the plain reward or try another
            // advert.
            isAdvertWatched = false;
            SetActive(true);
        }));
}

void NoticeWindow::Describe(Fields<NoticeWindow>& fields)
{
    fields.Inherit<AbstractWindow>();
    fields.Add("btnOk", &NoticeWindow::btnOk);
    fields.Add("title", &NoticeWindow::title);
    fields.Add("desc", &NoticeWindow::desc);
}

// Both arguments are localization keys, unlike the ready texts that `MessageWindow` takes.
void NoticeWindow::SetTexts(const std::string& titleKey, const std::string& descKey)
{
    title->SetText(Utils::Localize(titleKey));
    desc->SetText(Utils::Localize(descKey));
}

void NoticeWindow::SetButton(const std::string& captionKey)
{
    btnOk->SetText(Utils::Localize(captionKey));
    btnOk->SetOnClick(this, [this] { Close(); });
}

void NewStoreWindow::Describe(Fields<NewStoreWindow>& fields)
{
    fields.Inherit<NoticeWindow>();
    fields.Add("banner", &NewStoreWindow::banner);
}

Ref<NewStoreWindow> NewStoreWindow::Of()
{
    return Game::Windows().ScreenChange<NewStoreWindow>(true, &NewStoreWindow::Init);
}

void NewStoreWindow::Init()
{
    // From location 3 this looks up 4. After the last location there is no description, and the
    // text falls back to the "coming_soon" key under the same title.
    const ShopLocation* next = Game::ShopConfig().GetLocationDescription(CurrentLocation() + 1);
    SetTexts("new_store", next ? next->Name : "coming_soon");
    SetButton("ok");
    // The template may lack a banner and the location may lack a picture; in either case nothing
    // is replaced.
    if (banner && next && next->Banner)
        banner->SetSprite(next->Banner);
}

void FirstBreakdownWindow::Describe(Fields<FirstBreakdownWindow>& fields)
{
    fields.Inherit<NoticeWindow>();
    fields.Add("itemIcon", &FirstBreakdownWindow::itemIcon);
    fields.Add("patternImage", &FirstBreakdownWindow::patternImage);
}

Ref<FirstBreakdownWindow> FirstBreakdownWindow::Of()
{
    return Game::Windows().ScreenChange<FirstBreakdownWindow>(true, &FirstBreakdownWindow::Init);
}

void FirstBreakdownWindow::Init()
{
    // Wired before the lookup, so that a location without a breakdown entry still gets a window
    // that the player can close. Its texts and pictures then stay as the template has them.
    SetButton("continue");
    const BreakdownLocation* breakdown = Game::BreakdownConfig().TryGetBreakdown(CurrentLocation());
    if (!breakdown)
        return;

    SetTexts(breakdown->Title, breakdown->Description);
    if (breakdown->Icon)
        itemIcon->SetSprite(breakdown->Icon);
    // Applied even when the entry has no icon of its own, so the scale also affects the template's
    // picture.
    itemIcon->GetObject().SetLocalScale(breakdown->LocalsScale);
    if (breakdown->Pattern)
        patternImage->SetSprite(breakdown->Pattern);
    // The pixel size is the reciprocal of the multiplier: 0.5 gives 2. Zero and negative values
    // leave the template's size, which also avoids a division by zero.
    if (breakdown->TiledPixelPerUnitMultiplier > 0)
        patternImage->SetPixelSize(1 / breakdown->TiledPixelPerUnitMultiplier);
}

Ref<ComingSoonWindow> ComingSoonWindow::Of()
{
    return Game::Windows().ScreenChange<ComingSoonWindow>(true, &ComingSoonWindow::Init);
}

void ComingSoonWindow::Init()
{
    SetTexts("coming_soon_title", "coming_soon_desc");
    SetButton("ok");
}

void AddMoneyToUpgradeWindow::Describe(Fields<AddMoneyToUpgradeWindow>& fields)
{
    fields.Inherit<AbstractWindow>();
    fields.Add("btnMoney", &AddMoneyToUpgradeWindow::btnMoney);
    fields.Add("title", &AddMoneyToUpgradeWindow::title);
}

Ref<AddMoneyToUpgradeWindow> AddMoneyToUpgradeWindow::Of(MapObjectBuyPoint& buyPoint)
{
    return Game::Windows().ScreenChange<AddMoneyToUpgradeWindow>(
        true, [&](AddMoneyToUpgradeWindow& window) { window.Init(buyPoint); });
}

void AddMoneyToUpgradeWindow::Init(MapObjectBuyPoint& buyPoint)
{
    // Read once, when the window opens, and used for the caption only; the press hands no amount
    // to the buy point.
    const int gems = buyPoint.BuyObject()->UserMapObject()->GetMoney2ToForceUpgrade();
    title->SetText(Utils::Localize("force_upgrade_title"));
    btnMoney->SetItemCount({Game::Static().Items.Money2(), gems});
    // The buy point may be gone by the time of the press, so it is checked first; the window
    // closes either way.
    btnMoney->SetOnClick(this, [this, point = Ref(buyPoint)] {
        if (point)
            point->AddMoneyToUpgradeForce();
        Close();
    });
}

}
