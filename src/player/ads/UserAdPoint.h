#pragma once

#include "engine/async/Lifetime.h"
#include "service/serverobjects/ItemCount.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tillwave
{

class AbstractMobileAdvertising;
struct ServerAd;

/// One partner that may serve an ad point. An advert is "possible" when the partner could load one, and "available"
/// when it has.
struct UserPartnersPoint
{
    std::string PartnerName;

    /// The partner's own id of the point.
    int ServerPoint = 0;
    bool ServAvailable = false;
    ItemCounts RewardItems;
    std::string YouGotItemsTextKey;
    std::vector<std::string> YouGotItemsTextArgs;

    std::string YouGotItemsText() const;

    /// Null when no partner of that name is running.
    AbstractMobileAdvertising* Partner() const;
    bool HasPartner() const { return Partner() != nullptr; }

    /// The server allows the partner, and it has started.
    bool IsReady() const;

    bool IsRewardPossible() const;
    bool IsRewardAvailable() const;
    bool IsRewardedInterstitialPossible() const;
    bool IsRewardedInterstitialAvailable() const;
    bool IsInterstitialAvailable() const;
    bool IsOfferwallAvailable() const;
    bool IsBannerPossible() const;
};

/// An advert network by its name, and whether this build and the server both allow it.
struct UserAdPartner
{
    int ServerPoint = 0;
    std::string AdvertName;
    bool ServAvailable = false;

    bool IsPartnerSDKAvailable() const { return AdvertName.find("admob") != std::string::npos; }
    bool Available() const { return ServAvailable && IsPartnerSDKAvailable(); }
};

/// One place where an advert may be shown, as the server has configured it. A pointer to one of its partner entries
/// is good only until the next record of the point arrives: copy what must outlast an advert.
class UserAdPoint : public Lifetime
{
public:
    UserAdPoint(int id, const ServerAd& record);

    void Update(const ServerAd& record);

    int Id() const { return id; }
    const std::string& AdvertType() const { return advertType; }
    bool IsReward() const { return advertType == "reward"; }
    bool IsRewardedInterstitial() const { return advertType == "rewarded_interstitial"; }
    bool IsInterstitial() const { return advertType == "interstitial"; }
    bool IsOfferwall() const { return advertType == "offerwall"; }
    bool IsBanner() const { return advertType == "banner"; }

    std::int64_t TimeWhenAvailable() const { return timeWhenAvailable; }
    std::int64_t GetTimeLeftToAvailable() const;
    bool IsAvailableByTime() const { return GetTimeLeftToAvailable() == 0; }

    const std::vector<UserPartnersPoint>& Partners() const { return partners; }
    const UserPartnersPoint* GetPartner(std::string_view name) const;

    // The first suitable partner in the server's order; null when there is none or the point has another format.

    const UserPartnersPoint* GetAvailableRewardPartner() const;
    const UserPartnersPoint* GetLoadedRewardPartner() const;
    const UserPartnersPoint* GetAvailableRewardedInterstitialPartner() const;
    const UserPartnersPoint* GetLoadedRewardedInterstitialPartner() const;
    const UserPartnersPoint* GetAvailableInterstitialPartner() const;
    const UserPartnersPoint* GetAvailableOfferwallPartner() const;
    const UserPartnersPoint* GetAvailableBannerPartner() const;

    bool IsAvailableReward() const { return MayOffer() && GetAvailableRewardPartner(); }
    bool IsLoadedReward() const { return MayOffer() && GetLoadedRewardPartner(); }
    bool IsAvailableRewardedInterstitial() const { return MayOffer() && GetAvailableRewardedInterstitialPartner(); }
    bool IsLoadedRewardedInterstitial() const { return MayOffer() && GetLoadedRewardedInterstitialPartner(); }
    bool IsAvailableBanner() const { return IsAvailableByTime() && !isDirty && GetAvailableBannerPartner(); }
    bool IsAvailableInterstitial() const { return IsAvailableByTime() && GetAvailableInterstitialPartner(); }

    /// An advert has been watched here: no other is offered until the server sends the point again.
    bool IsDirty() const { return isDirty; }
    void SetDirty() { isDirty = true; }

    /// The player declined the advert: no reward is offered here for the partner's time-out.
    bool IsDislined() const { return isDislined; }
    void DislinePoint();
    void DislineReward() { Disline(GetAvailableRewardPartner()); }
    void DislineInterstitial() { Disline(GetAvailableInterstitialPartner()); }
    void DislineRewardedInterstitial() { Disline(GetAvailableRewardedInterstitialPartner()); }

    /// Until the server sends partners again.
    void Disable() { partners.clear(); }

private:
    bool MayOffer() const { return IsAvailableByTime() && !isDirty && !isDislined; }
    const UserPartnersPoint* FirstPartner(bool formatFits, bool (UserPartnersPoint::*test)() const) const;
    void Disline(const UserPartnersPoint* entry);

    int id;
    std::string advertType;
    std::int64_t timeWhenAvailable = 0;
    std::vector<UserPartnersPoint> partners;
    bool isDirty = false;
    bool isDislined = false;
};

}
