/*
 * Holds the current player's ad points by id and answers whether an advert can be offered at one
 * of them. Records from the server create or refresh points, are stored through a local save
 * operation, and are then announced by an event. Adverts that the server asks for wait in a queue,
 * which is shown one at a time.
 */
#include "player/ads/UserAds.h"

#include "core/Game.h"
#include "foundation/EventController.h"
#include "foundation/GameLogger.h"
#include "mobile/adverts/AdvertisingController.h"
#include "player/UserData.h"
#include "service/network/Operations.h"
#include "service/provider/IServiceProvider.h"

#include <algorithm>

namespace tillwave
{

namespace
{

// The user is checked before its parts, since both are needed to reach the ads. The universal
// point, 999, passes even when it has no entry in the map.
bool IsAvailable(int point, bool (UserAdPoint::*test)() const)
{
    if (!Game::HasUser() || !Game::User().HasParts())
        return false;
    const UserAdPoint* found = Game::User().Ads().GetUserAdPoint(point);
    return UserAds::IsServerUniversalPoint(point) || (found && (found->*test)());
}

}

int UserAds::CinemaLevel()
{
    return Game::HasUser() && Game::User().HasParts() ? std::max(0, Game::User().Ads().AdvertisingLevel) : 0;
}

void UserAds::Update(const ServerAds& data, bool byServer)
{
    // A new point has already read the record in its constructor, so only an existing one is
    // updated. Map nodes do not move, so pointers to points survive later insertions.
    for (const auto& [id, record] : data)
        if (const auto [point, isNew] = all.try_emplace(id, id, record); !isNew)
            point->second.Update(record);

    if (byServer)
        Game::ServiceProvider().RequestPromise(LocalSaveServerAdOperation{data}).Done();
    EventController::TriggerEvent(GameEvents::UserAdsUpdated());
    GameLogger::Debug("UserAds updated");
}

void UserAds::UpdateSettings(const SettingsByPartner& settings)
{
    partnersSettings = settings;
    for (const auto& [name, partnerSettings] : settings)
        Game::AdvertisingController().UpdatePartner(name, partnerSettings);
}

UserAdPoint* UserAds::GetUserAdPoint(int point)
{
    const auto found = all.find(point);
    return found != all.end() ? &found->second : nullptr;
}

bool UserAds::IsRewardAdAvailable(int point, bool checkLoaded)
{
    return IsAvailable(point, checkLoaded ? &UserAdPoint::IsLoadedReward : &UserAdPoint::IsAvailableReward);
}

bool UserAds::IsRewardedInterstitialAdAvailable(int point, bool checkLoaded)
{
    return IsAvailable(point, checkLoaded ? &UserAdPoint::IsLoadedRewardedInterstitial
                                          : &UserAdPoint::IsAvailableRewardedInterstitial);
}

bool UserAds::IsInterstitialAdAvailable(int point)
{
    return IsAvailable(point, &UserAdPoint::IsAvailableInterstitial);
}

void UserAds::OnServerAd(const UserServerAdvert& advert)
{
    serverAdverts.push_back(advert);
    if (Game::IsLoaded().Value())
        CheckInterstitial().Done();
}

Promise<> UserAds::CheckInterstitial()
{
    if (serverAdverts.empty())
        return Promise<>::Resolved();
    // Copied because pop_front destroys the front element. It leaves the queue before it is shown,
    // so it cannot be taken twice.
    const UserServerAdvert next = serverAdverts.front();
    serverAdverts.pop_front();
    return next.Show().Then(this, [this] { return CheckInterstitial(); });
}

void UserAdvertSavedData::Update(const std::shared_ptr<ServerUserAdvertSavedData>& data, bool byServer)
{
    // Nothing is kept in this object; data that did not come from the server is not saved again.
    if (data && byServer)
        Game::ServiceProvider().RequestPromise(LocalSaveServerUserAdvertDataOperation{data}).Done();
}

}
