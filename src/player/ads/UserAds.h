#pragma once

#include "engine/async/Promise.h"
#include "engine/base/OrderedMap.h"
#include "player/ads/UserAdPoint.h"
#include "player/ads/UserAdType.h"
#include "player/ads/UserServerAdvert.h"

#include <deque>
#include <map>
#include <memory>
#include <string>

namespace tillwave
{

struct ServerUserAdvertSavedData;

/// The player's ad points, the partners' settings, and the adverts that the server has asked to show.
class UserAds : public Lifetime
{
public:
    using PartnerSettings = OrderedMap<std::string, std::string>;
    using SettingsByPartner = OrderedMap<std::string, PartnerSettings>;

    int AdvertisingLevel = 0;

    /// The current player's `AdvertisingLevel`, and never below 0.
    static int CinemaLevel();

    /// Points that `data` leaves out stay as they are.
    void Update(const OrderedMap<int, ServerAd>& data, bool byServer);
    void UpdateSettings(const SettingsByPartner& settings);

    const std::map<int, UserAdPoint>& All() const { return all; }
    const SettingsByPartner& PartnersSettings() const { return partnersSettings; }

    /// Null for a point that the server has not sent. A point lives as long as the player's profile.
    UserAdPoint* GetUserAdPoint(int point);

    // These ask the current player, and are false without one. The universal point is always available.

    static bool IsRewardAdAvailable(int point, bool checkLoaded);
    static bool IsRewardedInterstitialAdAvailable(int point, bool checkLoaded);
    static bool IsInterstitialAdAvailable(int point);

    /// No player is barred from adverts as a whole.
    static constexpr bool IsAdAvailable() { return true; }
    static bool IsServerUniversalPoint(int point) { return point == UserAdType::AD_UNIVERSAL_SERVER_POINT; }

    /// Queues the advert; once the game is loaded, each new one sets the queue going.
    void OnServerAd(const UserServerAdvert& advert);

    /// Shows the queued adverts one after another.
    Promise<> CheckInterstitial();

private:
    std::map<int, UserAdPoint> all;
    SettingsByPartner partnersSettings;
    std::deque<UserServerAdvert> serverAdverts;
};

/// Keeps the server's advert counters in the stored profile.
class UserAdvertSavedData
{
public:
    void Update(const std::shared_ptr<ServerUserAdvertSavedData>& data, bool byServer);
};

}
