#pragma once

#include "engine/async/Promise.h"
#include "engine/async/Signal.h"
#include "engine/base/OrderedMap.h"
#include "mobile/adverts/AdOptions.h"

#include <cstdint>
#include <string>

namespace tillwave
{

class AbstractMobileAdvertising;
class UserAdPoint;
struct UserPartnersPoint;

/// One partner's entry of the server's "adv_partners".
using AdPartnerSettings = OrderedMap<std::string, std::string>;

/// The game's one way to adverts: it keeps the ad partners, tells whether an ad point can be offered and shows its
/// advert. Ad points are `UserAdType` values. Any callback may be empty.
class AdvertisingController
{
public:
    using Completion = std::function<void(const AdOptions&)>;

    /// By the server's names for them. They are components of the game's root object.
    OrderedMap<std::string, Ref<AbstractMobileAdvertising>> Partners;

    /// Game time at which a web page last started an advert.
    std::int64_t StartAdvTime = 0;

    /// Makes the partner when this build has one of that name, and hands it its settings.
    void UpdatePartner(const std::string& name, const AdPartnerSettings& settings);

    /// Adds the mediation partner to the game's root; empty when the root has one already.
    static Ref<AbstractMobileAdvertising> AddIronSource();

    template <class T>
    Ref<T> GetMobileAdvertising() const
    {
        for (const auto& [name, partner] : Partners)
            if (const Ref<T> wanted = partner.template As<T>())
                return wanted;
        return nullptr;
    }

    /// Puts a partner of another build into the table and starts it.
    void AddPartner(AbstractMobileAdvertising& partner);
    void DestroyPartners();

    /// Ends the banner and the interstitials.
    void Disable();
    void DisableCleanerBoost();
    void DisableSpeedBoost();
    void DisablePlumberBoost();
    void DisableRobotBoost();
    void DisableSnackEmployeeBoost();
    void DisableClimateEmployeeBoost();
    void TryDisableAdPoint(int point);

    bool IsAdShowing() const;
    void SetViewTime();

    /// Whether the advert is worth offering; it may still be loading.
    bool IsRewardAvailable(int point) const;
    bool IsRewardedInterstitialLoaded(int point) const;

    /// Whether the point has an advert of its own kind.
    bool HasAdvert(int point) const;

    /// `HasAdvert`, unless the player has bought adverts away.
    bool IsAdvertAvailable(int point) const;

    /// Whether a rewarded advert can start right now.
    bool IsBankPackAdvAvailable(int point) const;

    /// Shows the point's advert. Neither callback runs when a rewarded video is asked for while an advert is showing.
    void ShowAdPoint(int point, Completion onComplete, Action onFail);

    /// Rewarded videos only. Without one, a text floats over the HUD and neither callback runs.
    void ShowAdvertising(int point, Completion onComplete, Action onClosed);
    void ShowAdvertising(const UserPartnersPoint& entry, Completion onComplete, Action onClosed);

    /// Stays pending unless the reward is earned.
    Promise<AdOptions> ShowAdPromise(int point);

    /// Rejects when the video is closed without its reward.
    Promise<AdOptions> ShowAdPromise(const UserPartnersPoint& entry);

    /// Tells the server of a watched advert and applies its answer.
    static Promise<> ReportShown(const AdOptions& options);

    /// Null also while there is no player.
    static UserAdPoint* FindPoint(int point);

    static void DropText();
    static void OnEmptyVideo();

private:
    void ShowRewardVia(UserAdPoint* point, const UserPartnersPoint* entry, Completion onComplete, Action onClosed);
};

}
