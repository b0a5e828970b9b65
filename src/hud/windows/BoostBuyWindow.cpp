/*
 * Sells one map boost through a window picked by the boost's model id. Init keeps the gem and
 * advert offers and wires the buttons. A gem purchase goes straight to OnBuy, while a watched
 * advert first fills a step of the progress bar and reaches OnBuy after a delay. OnBuy marks the
 * purchase, closes the window and hands over to the caller's callback. If the window has gone
 * before an advert is settled, the callback runs without it. Subclasses change the texts, the way
 * of paying and whether progress is kept.
 */
#include "hud/windows/BoostBuyWindow.h"

#include "core/Game.h"
#include "core/SoundManager.h"
#include "engine/async/Schedule.h"
#include "engine/canvas/Label.h"
#include "foundation/TextFormatting.h"
#include "foundation/Util.h"
#include "foundation/Utils.h"
#include "gameplay/map/MapBase.h"
#include "gameplay/map/TutorController.h"
#include "gameplay/mapobjects/MapObjectBoost.h"
#include "hud/Rewards.h"
#include "hud/windows/BoostProgressBar.h"
#include "player/GameChecks.h"
#include "player/UserData.h"
#include "player/UserItems.h"
#include "player/UserShop.h"
#include "player/static/Item.h"
#include "player/static/ShopItem.h"
#include "service/provider/LocalServiceProvider.h"
#include "ui/controls/Buttons.h"
#include "ui/items/ItemCountView.h"
#include "ui/windows/WindowsController.h"

namespace tillwave
{

namespace
{

const RegisterComponents<BoostBuyCleanerWindow, BoostBuyMoneyWindow, BoostBuySpeedupWindow,
                         BoostBuyPremiumVisitorWindow, BoostBuyPlumberWindow, BoostBuyRobotWindow,
                         BoostBuySnackEmployeeWindow, BoostBuyClimateEmployeeWindow>
    registered;

// One instance per window class gives the table below plain function pointers of a single type.
// Init runs inside the ScreenChange callback, on the window that is being opened.
template <class Window>
Ref<BoostBuyWindow> Open(MapObjectBoost& boost, const Action& onBuy)
{
    return Game::Windows().ScreenChange<Window>(true, [&](Window& window) { window.Init(boost, onBuy); });
}

// A boost whose model id has no row here gets no window, because Of then returns null.
constexpr std::pair<std::string_view, Ref<BoostBuyWindow> (*)(MapObjectBoost&, const Action&)> WINDOWS[] = {
    {Item::BOOST_CLEANER, Open<BoostBuyCleanerWindow>},
    {Item::BOOST_MONEY, Open<BoostBuyMoneyWindow>},
    {Item::BOOST_SPEED, Open<BoostBuySpeedupWindow>},
    {Item::BOOST_PREMIUM_VISITOR, Open<BoostBuyPremiumVisitorWindow>},
    {Item::BOOST_PLUMBER, Open<BoostBuyPlumberWindow>},
    {Item::BOOST_ROBOT, Open<BoostBuyRobotWindow>},
    {Item::BOOST_SNACK_EMPLOYEE, Open<BoostBuySnackEmployeeWindow>},
    {Item::BOOST_CLIMATE_EMPLOYEE, Open<BoostBuyClimateEmployeeWindow>}};

}

void BoostBuyWindow::Describe(Fields<BoostBuyWindow>& fields)
{
    fields.Inherit<AbstractWindow>();
    fields.Add("btnClose", &BoostBuyWindow::btnClose);
    fields.Add("btnMoney", &BoostBuyWindow::btnMoney);
    fields.Add("btnAd", &BoostBuyWindow::btnAd);
    fields.Add("title", &BoostBuyWindow::title);
    fields.Add("boostProgressDescription", &BoostBuyWindow::boostProgressDescription);
    fields.Add("boostProgressBar", &BoostBuyWindow::boostProgressBar);
    fields.Add("boostTimer", &BoostBuyWindow::boostTimer);
    fields.Add("cap", &BoostBuyWindow::cap);
}

Ref<BoostBuyWindow> BoostBuyWindow::Of(MapObjectBoost& mapObjectBoost, Action onBuy)
{
    for (const auto& [code, open] : WINDOWS)
        if (mapObjectBoost.Boost() && mapObjectBoost.Boost()->ModelId == code)
            return open(mapObjectBoost, onBuy);
    return nullptr;
}

// Needs a map object that has a boost, which Of has checked before it opens a window. The progress
// description, bar and timer may be absent from a window; the title and the three buttons may not.
void BoostBuyWindow::Init(MapObjectBoost& mapObjectBoost, Action onBuy)
{
    const Item& boost = *mapObjectBoost.Boost();
    onBuyCallback = std::move(onBuy);
    boostId = boost.Id;
    location = mapObjectBoost.Map().LocationId();
    adShopItem = mapObjectBoost.AdShopItem();
    money2Item = mapObjectBoost.Money2ShopItem();

    title->SetText(boost.Name());
    if (boostProgressDescription)
        boostProgressDescription->SetText(Utils::Localize("boost_progress_description"));
    // The step is stored per location and boost, so the bar resumes where the last advert left it.
    if (boostProgressBar)
        boostProgressBar->SetStep(Game::User().Settings().GetBoostProgressRewardStep(location, boostId));
    if (boostTimer)
        boostTimer->Set(TextFormatting::GetCharNumericTime(boost.Value));

    btnClose->SetOnClick(this, [this] { Close(); });
    // An offer that is missing hides its button, and the click handlers rely on that: they
    // dereference the offer without a check.
    btnAd->SetActive(adShopItem != nullptr);
    btnAd->SetText(Utils::Localize("free"));
    btnAd->SetOnClick(this, [this] { OnAdClick(); });
    btnMoney->SetActive(money2Item != nullptr);
    btnMoney->SetOnClick(this, [this] { OnMoneyClick(); });
    if (money2Item)
        btnMoney->SetItemCount(money2Item->Price());
}

// Closing while the bar fills still delivers the boost, since the advert has been settled by then.
// OnBuy comes back here with the wait disposed and so reaches the real closing. Leaving without a
// confirmed purchase empties the bar.
void BoostBuyWindow::Close()
{
    if (IsClosing())
        return;
    if (filling.IsActive())
        return OnBuy();
    if (!isConfirmed)
        ResetProgress();
    AbstractWindow::Close();
}

// Confirming keeps Close from emptying the bar, but a gem purchase fills no step of its own. If
// the payment is rejected, OnBuy does not run.
void BoostBuyWindow::OnMoneyClick()
{
    isConfirmed = KeepsProgress();
    BuyItem(*money2Item).Then(this, [this] { OnBuy(); });
}

Promise<> BoostBuyWindow::BuyItem(const ShopItem& shopItem)
{
    return Game::User().Shop().BuyItem(shopItem, true);
}

void BoostBuyWindow::OnAdClick()
{
    if (!Rewards::CheckAdForPurchase(adShopItem->AdvertId))
        return;

    // Holds its own copy of the callback, because the window may be closing or gone when the
    // purchase resolves. The boost is then handed over at once, without the bar.
    const auto deliver = [window = Ref(this), onBuy = onBuyCallback] {
        if (window && !window->IsClosing())
            window->FillingNextStep();
        else if (onBuy)
            onBuy();
    };
    // PurchaseByAdvert is asked now, while the window exists. It yields a plain function that
    // needs no window once the advert has ended.
    Rewards::WatchAd(
        adShopItem->AdvertId,
        [purchase = PurchaseByAdvert(), item = adShopItem, deliver](const AdOptions& options) {
            purchase(*item, options).Then(deliver);
        },
        Owner(this).Bind([this] { ResetProgress(); }));
}

BoostBuyWindow::AdvertPurchase BoostBuyWindow::PurchaseByAdvert() const
{
    return [](const ShopItem& item, const AdOptions& options) { return Game::User().Shop().BuyItem(item, options); };
}

// Clears the stored step as well as the visible one, since SetStep on the bar stores nothing.
void BoostBuyWindow::ResetProgress()
{
    Game::User().Settings().SetBoostProgressRewardStep(location, boostId, 0);
    if (boostProgressBar)
        boostProgressBar->SetStep(0);
}

// A window without a bar, or one that keeps no progress, delivers straight away.
void BoostBuyWindow::FillingNextStep()
{
    isConfirmed = KeepsProgress();
    if (!isConfirmed || !boostProgressBar)
        return OnBuy();

    // The back button and the cap are set before the filling starts, and the wait outlasts it:
    // with the default durations the bar takes its step after 0.6 s and OnBuy follows at 1.1 s.
    CanCloseByBackButton = false;
    Util::SetActive(cap, true);
    boostProgressBar->ActivateFilling(location, boostId);
    filling = Schedule::After(this, boostProgressBar->TimeToHide(), [this] { OnBuy(); });
}

void BoostBuyWindow::OnBuy()
{
    // Must come before Close, which would otherwise see an active wait and call OnBuy again.
    filling.Dispose();
    Util::SetActive(cap, false);
    // Takes the step at once if the window is closed in mid filling; otherwise there is nothing
    // left to finish.
    if (boostProgressBar)
        boostProgressBar->FinishFilling();

    ActionPerformed = true;
    Close();
    // The callback is moved out before it is called, so a second pass through OnBuy finds it
    // empty.
    if (const Action onBuy = std::exchange(onBuyCallback, {}))
        onBuy();
}

void BoostBuyMoneyWindow::Describe(Fields<BoostBuyMoneyWindow>& fields)
{
    fields.Inherit<BoostBuyWindow>();
    fields.Add("moneyCountView", &BoostBuyMoneyWindow::moneyCountView);
}

// Both offers may exist; the gem offer then decides the amount shown. With neither, the count is
// left as it is.
void BoostBuyMoneyWindow::Init(MapObjectBoost& mapObjectBoost, Action onBuy)
{
    BoostBuyWindow::Init(mapObjectBoost, std::move(onBuy));
    const ShopItem* forGems = mapObjectBoost.Money2ShopItem();
    if (const ShopItem* offer = forGems ? forGems : mapObjectBoost.AdShopItem())
        moneyCountView->SetItemCount(offer->BuyItemCount());
}

void BoostBuyPremiumVisitorWindow::Describe(Fields<BoostBuyPremiumVisitorWindow>& fields)
{
    fields.Inherit<BoostBuyWindow>();
    fields.Add("description", &BoostBuyPremiumVisitorWindow::description);
}

void BoostBuyPremiumVisitorWindow::Init(MapObjectBoost& mapObjectBoost, Action onBuy)
{
    BoostBuyWindow::Init(mapObjectBoost, std::move(onBuy));
    description->SetText(Utils::Localize("throws_money_around"));
}

// The price comes off both the local provider's items, followed by a commit, and the user's items,
// so that the two fall by the same amount. Too few gems reject before anything is taken.
Promise<> BoostBuyPremiumVisitorWindow::BuyItem(const ShopItem& shopItem)
{
    const ItemCount price = shopItem.Price();
    if (!Game::Checks().EnoughItems(price))
        return Promise<>::Rejected();

    Game::Sound().PlayPurchase();
    LocalServiceProvider& local = LocalServiceProvider::Current();
    local.Data().GetItems().RemoveItem(price);
    local.Commit();
    Game::User().Items().RemoveItems(price);
    return Promise<>::Resolved();
}

// The watched advert is the whole payment, so this resolves at once and ignores the shop item.
BoostBuyWindow::AdvertPurchase BoostBuyPremiumVisitorWindow::PurchaseByAdvert() const
{
    return [](const ShopItem&, const AdOptions&) {
        Game::Sound().PlayPurchase();
        return Promise<>::Resolved();
    };
}

// Acts only while the first-spawn flag is set, then clears it, so later closings return early.
// Without a current map the flag is still cleared.
void BoostBuyStaffWindow::OnBeforeClose()
{
    UserSettings& settings = Game::User().Settings();
    if (!settings.IsFirst(firstSpawn))
        return;
    if (const Ref<MapBase> map = Game::CurrentMap().Value())
        map->TutorController().DisposeArrow();
    settings.SetIsFirst(firstSpawn, false);
}

}
