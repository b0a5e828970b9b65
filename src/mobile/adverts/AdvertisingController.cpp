/*
 * Keeps the table of ad partners and routes each request from an ad point to a partner entry that
 * can serve it. A request looks up the player's point, settles on an entry and gives its partner a
 * completion that marks the point dirty before telling the caller. `ShowAdPoint` goes by the
 * point's own kind, while `ShowAdvertising` and `ShowAdPromise` end in `ShowRewardVia` and serve
 * rewarded videos only. The resulting `AdOptions` can be passed to `ReportShown`, which applies
 * the server's answer. Point lookups give null until there is a user with parts.
 */
#include "mobile/adverts/AdvertisingController.h"

#include "core/Game.h"
#include "foundation/EventController.h"
#include "foundation/GameEvents.h"
#include "foundation/GameTime.h"
#include "foundation/Utils.h"
#include "hud/HUDController.h"
#include "hud/windows/InfoWindow.h"
#include "mobile/adverts/IronSourceAdvertising.h"
#include "player/ServerDataUpdater.h"
#include "player/UserData.h"
#include "player/UserSettings.h"
#include "player/ads/UserAds.h"
#include "service/network/Operations.h"
#include "service/provider/IServiceProvider.h"
#include "ui/items/DropController.h"

#include <algorithm>

#include <fmt/core.h>

namespace tillwave
{

namespace
{

std::string PointName(int point)
{
    // The position in the array is the point's number, so the order matters: 9 gives
    // "AD_INTERSTITIAL" and 22 the last name. Number 23 is past the end and becomes either the
    // universal name or plain digits.
    constexpr std::array NAMES{"NONE",
                               "AD_HR_EMPLOYEE",
                               "AD_HR_CAPACITY",
                               "AD_HR_SPEED",
                               "AD_PLAYER_CAPACITY",
                               "AD_PLAYER_SPEED",
                               "AD_BOOST_CLEANER",
                               "AD_BOOST_SPEED",
                               "AD_BOOST_MONEY",
                               "AD_INTERSTITIAL",
                               "AD_BANNER",
                               "AD_SKIN",
                               "AD_COPTER",
                               "AD_CASHIER",
                               "AD_VIP",
                               "AD_VIP_CONSUMER",
                               "AD_PASSIVE_INCOME",
                               "AD_DOUBLE_PASSIVE_INCOME",
                               "AD_BANK_MONEY",
                               "AD_BOOST_PLUMBER",
                               "AD_BOOST_ROBOT",
                               "AD_BOOST_SNACK_EMPLOYEE",
                               "AD_BOOST_CLIMATE_EMPLOYEE"};
    if (point >= 0 && point < std::ssize(NAMES))
        return NAMES[point];
    return UserAds::IsServerUniversalPoint(point) ? "AD_UNIVERSAL_SERVER_POINT" : std::to_string(point);
}

// Null when the point has no available partner of its kind. A point that is neither of the two
// rewarded kinds is treated as an interstitial.
const UserPartnersPoint* EntryOfOwnKind(const UserAdPoint& point)
{
    if (point.IsReward())
        return point.GetAvailableRewardPartner();
    if (point.IsRewardedInterstitial())
        return point.GetAvailableRewardedInterstitialPartner();
    return point.GetAvailableInterstitialPartner();
}

UserAdPoint* PointOf(const UserPartnersPoint& entry)
{
    if (!Game::HasUser() || !Game::User().HasParts())
        return nullptr;
    // Entries are compared by address, so the caller must pass the one stored in the user's ads;
    // an equal copy finds nothing. The match is looked up again by id to get a pointer through
    // which the point can be changed.
    for (const auto& [id, point] : Game::User().Ads().All())
        if (std::ranges::any_of(point.Partners(), [&](const UserPartnersPoint& own) { return &own == &entry; }))
            return AdvertisingController::FindPoint(id);
    return nullptr;
}

/// Blocks the point until the server sends it again, then tells the caller.
AbstractMobileAdvertising::Completion Completing(UserAdPoint& point, const UserPartnersPoint& entry,
                                                 AdvertisingController::Completion onComplete)
{
    // The advert may end long after this call, so the ids are copied now and the point is held by
    // a `Ref` that is tested before use. The caller is told even when the point is gone.
    return [watched = Ref(point), id = point.Id(), serverPoint = entry.ServerPoint, onComplete](const RawJson& facts) {
        if (watched)
            watched->SetDirty();
        if (onComplete)
            onComplete(AdOptions::Of(id, serverPoint, facts));
    };
}

}

AdOptions AdOptions::Of(int advertId, int partnerPointId, RawJson advertParams)
{
    // `Tp` is not named here and so keeps its default of 1.
    return {.Adp_id = advertId,
            .PartnerAdp_id = partnerPointId,
            .Stm = static_cast<int>(Game::AdvertisingController().StartAdvTime),
            .AdvertParams = std::move(advertParams)};
}

void AdvertisingController::UpdatePartner(const std::string& name, const AdPartnerSettings& settings)
{
    Ref<AbstractMobileAdvertising> partner = Partners.ValueOr(name);
    // This is the one partner that can be made here. Any other name has an effect only if
    // `AddPartner` has put it in the table before; otherwise its settings are ignored.
    if (!partner && name == IronSourceAdvertising::NAME)
        partner = AddIronSource();
    if (!partner)
        return;
    Partners[name] = partner;
    partner->UpdateData(settings);
    partner->UpdateServerSettings(settings);
}

Ref<AbstractMobileAdvertising> AdvertisingController::AddIronSource()
{
    Object& root = Game::Instance().GetObject();
    // The root holds at most one. When it exists but is not in the table, `UpdatePartner` gets
    // null and leaves the settings unused.
    if (root.Get<IronSourceAdvertising>())
        return nullptr;
    return root.Add<IronSourceAdvertising>();
}

void AdvertisingController::AddPartner(AbstractMobileAdvertising& partner)
{
    Partners[partner.PartnerName()] = partner;
    partner.UpdateData({});
}

void AdvertisingController::DestroyPartners()
{
    // The table is emptied before the first partner is destroyed, so code that runs during the
    // destruction finds no partner in it.
    for (const auto& [name, partner] : std::exchange(Partners, {}))
        if (partner)
            partner->DestroyComponentNow();
}

void AdvertisingController::Disable()
{
    // The loop walks a copy, so a change to the table while a banner is being removed does not
    // disturb it.
    for (const auto& [name, partner] : OrderedMap(Partners))
    {
        partner->BannerHide();
        partner->BannerDestroy();
    }
    TryDisableAdPoint(UserAdType::AD_BANNER);
    TryDisableAdPoint(UserAdType::AD_INTERSTITIAL);
}

void AdvertisingController::DisableCleanerBoost()
{
    TryDisableAdPoint(UserAdType::AD_BOOST_CLEANER);
}

void AdvertisingController::DisableSpeedBoost()
{
    TryDisableAdPoint(UserAdType::AD_BOOST_SPEED);
}

void AdvertisingController::DisablePlumberBoost()
{
    TryDisableAdPoint(UserAdType::AD_BOOST_PLUMBER);
}

void AdvertisingController::DisableRobotBoost()
{
    TryDisableAdPoint(UserAdType::AD_BOOST_ROBOT);
}

void AdvertisingController::DisableSnackEmployeeBoost()
{
    TryDisableAdPoint(UserAdType::AD_BOOST_SNACK_EMPLOYEE);
}

void AdvertisingController::DisableClimateEmployeeBoost()
{
    TryDisableAdPoint(UserAdType::AD_BOOST_CLIMATE_EMPLOYEE);
}

void AdvertisingController::TryDisableAdPoint(int point)
{
    // An absent point is skipped, which lets the `Disable` methods be called while there is no
    // player.
    if (UserAdPoint* found = FindPoint(point))
        found->Disable();
}

UserAdPoint* AdvertisingController::FindPoint(int point)
{
    return Game::HasUser() && Game::User().HasParts() ? Game::User().Ads().GetUserAdPoint(point) : nullptr;
}

bool AdvertisingController::IsAdShowing() const
{
    // False for an empty table. The app-open advert of `AdMobController` is not one of these
    // partners and does not count.
    return std::ranges::any_of(Partners, [](const auto& entry) { return entry.second->IsAdShowing(); });
}

void AdvertisingController::SetViewTime()
{
    // `AdOptions::Of` later copies this time into `Stm`.
    StartAdvTime = GameTime::Now();
}

bool AdvertisingController::IsRewardAvailable(int point) const
{
    const UserAdPoint* found = FindPoint(point);
    return found && UserAds::IsRewardAdAvailable(point, false) && found->GetAvailableRewardPartner();
}

bool AdvertisingController::IsRewardedInterstitialLoaded(int point) const
{
    const UserAdPoint* found = FindPoint(point);
    return found && UserAds::IsRewardedInterstitialAdAvailable(point, true) &&
           found->GetAvailableRewardedInterstitialPartner();
}

bool AdvertisingController::HasAdvert(int point) const
{
    const UserAdPoint* found = FindPoint(point);
    return IsRewardAvailable(point) || IsRewardedInterstitialLoaded(point) ||
           (found && found->GetAvailableInterstitialPartner());
}

bool AdvertisingController::IsAdvertAvailable(int point) const
{
    // `HasAdvert` has to come first: it is true only when a point was found, which means that
    // there is a user with parts whose settings can be read.
    return HasAdvert(point) && !Game::User().Settings().NoAdsBought();
}

bool AdvertisingController::IsBankPackAdvAvailable(int point) const
{
    // The flag makes the difference: `IsRewardAvailable` passes false and accepts an advert that
    // is still loading, while true asks for one that is ready.
    return IsRewardAvailable(point) && UserAds::IsRewardAdAvailable(point, true);
}

void AdvertisingController::ShowAdPoint(int point, Completion onComplete, Action onFail)
{
    // It captures by reference and must therefore be called only before this method returns; the
    // partners get `onFail` itself.
    const auto fail = [&](const std::string& reason) {
        Log::Info("[ShowAdPoint] Fail, " + reason);
        if (onFail)
            onFail();
    };

    Log::Info("[ShowAdPoint] Point request " + PointName(point));
    UserAdPoint* found = FindPoint(point);
    if (!found)
        return fail("no point " + PointName(point));
    const UserPartnersPoint* entry = EntryOfOwnKind(*found);
    if (!entry)
        return fail("no partner at " + PointName(point));

    const auto completion = Completing(*found, *entry, std::move(onComplete));
    // The entry was picked by kind above, and the two rewarded kinds ask it once more before
    // starting. An interstitial goes to its partner without this second question.
    if (found->IsReward() && entry->IsRewardAvailable())
    {
        // The caller may have hidden what it offers for the advert: a start that is refused must give it back too.
        if (!entry->Partner()->ShowRewardAd(point, completion, onFail))
            fail("the partner did not start it");
    }
    else if (found->IsRewardedInterstitial() && entry->IsRewardedInterstitialAvailable())
        entry->Partner()->ShowRewardedInterstitialAd(point, completion, onFail);
    else if (found->IsInterstitial())
        entry->Partner()->ShowInterstitial(point, completion, onFail);
    else
        fail(fmt::format("no available partner of type: \"{}\" ", found->IsReward() ? "rwrd" : "rwrd_int"));
}

void AdvertisingController::ShowAdvertising(int point, Completion onComplete, Action onClosed)
{
    // A missing point gives two nulls, which `ShowRewardVia` answers with the floating text.
    UserAdPoint* found = FindPoint(point);
    ShowRewardVia(found, found ? found->GetAvailableRewardPartner() : nullptr, onComplete, onClosed);
}

void AdvertisingController::ShowAdvertising(const UserPartnersPoint& entry, Completion onComplete, Action onClosed)
{
    ShowRewardVia(PointOf(entry), &entry, onComplete, onClosed);
}

void AdvertisingController::ShowRewardVia(UserAdPoint* point, const UserPartnersPoint* entry, Completion onComplete,
                                          Action onClosed)
{
    // The point is tested before its id is read. Availability is judged for the point as a whole,
    // even when the caller chose the entry.
    if (!point || !entry || !entry->HasPartner() || !IsRewardAvailable(point->Id()))
        return DropText();
    entry->Partner()->ShowRewardAd(point->Id(), Completing(*point, *entry, std::move(onComplete)), [onClosed] {
        using Update = GameEvents::UserAdsWatchStatusUpdate;
        // The event goes out before the caller's own callback, and also when that callback is
        // empty.
        EventController::TriggerEvent(Update(Update::AdUpdateStatus::Failed));
        if (onClosed)
            onClosed();
    });
}

Promise<AdOptions> AdvertisingController::ShowAdPromise(int point)
{
    const Promise<AdOptions> shown;
    // The lambda's copy and the returned promise share one state. The empty last argument means
    // that a closed video does not settle it.
    ShowAdvertising(point, [shown](const AdOptions& options) { shown.Resolve(options); }, {});
    return shown;
}

Promise<AdOptions> AdvertisingController::ShowAdPromise(const UserPartnersPoint& entry)
{
    const Promise<AdOptions> shown;
    // The rejection waits a frame, so a completion heard in the same frame as the closing resolves
    // the promise first.
    ShowAdvertising(
        entry, [shown](const AdOptions& options) { shown.Resolve(options); },
        [shown] { Utils::NextFrame().Then([shown] { shown.Reject(MakeError("The advert was closed")); }); });
    return shown;
}

Promise<> AdvertisingController::ReportShown(const AdOptions& options)
{
    if (!Game::HasServiceProvider())
        return Promise<>::Rejected();
    // The returned promise resolves after the answer has been applied, so whatever is chained to
    // it sees the updated player data.
    return Game::ServiceProvider()
        .RequestPromise(AdShowOperation{options.Adp_id, options.PartnerAdp_id, {}, true, options.AdvertParams}, true)
        .Then([](const ResponsePtr& response) { Game::ServerDataUpdater().Update(*response); });
}

void AdvertisingController::DropText()
{
    if (DropController* drops = Game::HUD().DropController())
        drops->DropText(Game::Localize("no_reward_text"));
}

void AdvertisingController::OnEmptyVideo()
{
    // The button is added only when a window was really made.
    if (const Ref<InfoWindow> window = InfoWindow::Of(Game::Localize("attention"), Game::Localize("no_reward_text")))
        window->AddButton(ButtonPrefab::GreenSquareButtonWithText, Game::Localize("ok")).FinishAddingButtons();
}

}
