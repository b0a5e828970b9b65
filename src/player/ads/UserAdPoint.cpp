/*
 * Decides whether an ad point can offer an advert now, and through which partner. Server records
 * fill the list of partner entries, and each entry looks up its running partner by name whenever
 * it is asked. The getters walk that list in order with one test per format. Three things can hold
 * a point back besides its partners: the time sent by the server, the dirty mark that the next
 * record clears, and the declined mark that a timer clears.
 */
#include "player/ads/UserAdPoint.h"

#include "core/Game.h"
#include "engine/async/Schedule.h"
#include "foundation/GameTime.h"
#include "mobile/adverts/AbstractMobileAdvertising.h"
#include "mobile/adverts/AdvertisingController.h"
#include "service/serverobjects/ServerAd.h"

#include <algorithm>

namespace tillwave
{

namespace
{

constexpr int DEFAULT_DISLINE_SECONDS = 600;

// A partner sent without a reward gets no items and an empty text key, for which YouGotItemsText
// gives an empty text.
UserPartnersPoint EntryOf(const ServerAdPartner& partner)
{
    const ServerAdReward reward = partner.Reward.value_or(ServerAdReward());
    return {.PartnerName = partner.Name,
            .ServerPoint = partner.PointId,
            .ServAvailable = partner.Available,
            .RewardItems = reward.Items,
            .YouGotItemsTextKey = reward.TranslKey,
            .YouGotItemsTextArgs = reward.TranslArgs};
}

}

std::string UserPartnersPoint::YouGotItemsText() const
{
    return YouGotItemsTextKey.empty() ? "" : Game::Localize(YouGotItemsTextKey, YouGotItemsTextArgs);
}

AbstractMobileAdvertising* UserPartnersPoint::Partner() const
{
    return Game::AdvertisingController().Partners.ValueOr(PartnerName).Get();
}

bool UserPartnersPoint::IsReady() const
{
    // The order matters: HasPartner guards the call on the pointer. The tests below begin with
    // IsReady for the same reason, so an entry that passes one of them has a partner that is not
    // null.
    return ServAvailable && HasPartner() && Partner()->Inited();
}

bool UserPartnersPoint::IsRewardPossible() const
{
    return IsReady() && Partner()->IsRewardPossible();
}

bool UserPartnersPoint::IsRewardAvailable() const
{
    return IsReady() && Partner()->IsRewardLoadedReactive.Value();
}

bool UserPartnersPoint::IsRewardedInterstitialPossible() const
{
    return IsReady() && Partner()->IsRewardedInterstitialPossible();
}

bool UserPartnersPoint::IsRewardedInterstitialAvailable() const
{
    return IsReady() && Partner()->IsRewardedInterstitialLoadedReactive.Value();
}

bool UserPartnersPoint::IsInterstitialAvailable() const
{
    return IsReady() && Partner()->IsInterstitialLoadedReactive.Value();
}

bool UserPartnersPoint::IsOfferwallAvailable() const
{
    return IsReady() && Partner()->IsOfferwallLoadedReactive.Value();
}

bool UserPartnersPoint::IsBannerPossible() const
{
    return IsReady() && Partner()->IsBannerPossible();
}

UserAdPoint::UserAdPoint(int id, const ServerAd& record) : id(id), advertType(record.AdvertType)
{
    Update(record);
}

// Fields that the record leaves out keep their old values, while a partner list that is present
// replaces the old one whole, even when it is empty. The advert type is fixed at construction.
void UserAdPoint::Update(const ServerAd& record)
{
    if (record.Time)
        timeWhenAvailable = *record.Time;
    if (record.Partners)
    {
        partners.clear();
        for (const ServerAdPartner& partner : *record.Partners)
            partners.push_back(EntryOf(partner));
    }
    // Any record clears the mark, even one without time or partners. The declined mark is left to
    // its timer.
    isDirty = false;
}

std::int64_t UserAdPoint::GetTimeLeftToAvailable() const
{
    // With an available time of 1000, this gives 60 at 940 and 0 at 1100. It must not go negative,
    // because IsAvailableByTime compares it with 0.
    return std::max<std::int64_t>(0, timeWhenAvailable - GameTime::Now());
}

const UserPartnersPoint* UserAdPoint::GetPartner(std::string_view name) const
{
    const auto found = std::ranges::find(partners, name, &UserPartnersPoint::PartnerName);
    return found != partners.end() ? &*found : nullptr;
}

// When the format does not fit, no partner is tested and the result is null.
const UserPartnersPoint* UserAdPoint::FirstPartner(bool formatFits, bool (UserPartnersPoint::*test)() const) const
{
    const auto found = formatFits ? std::ranges::find_if(partners, test) : partners.end();
    return found != partners.end() ? &*found : nullptr;
}

const UserPartnersPoint* UserAdPoint::GetAvailableRewardPartner() const
{
    return FirstPartner(IsReward(), &UserPartnersPoint::IsRewardPossible);
}

const UserPartnersPoint* UserAdPoint::GetLoadedRewardPartner() const
{
    return FirstPartner(IsReward(), &UserPartnersPoint::IsRewardAvailable);
}

const UserPartnersPoint* UserAdPoint::GetAvailableRewardedInterstitialPartner() const
{
    return FirstPartner(IsRewardedInterstitial(), &UserPartnersPoint::IsRewardedInterstitialPossible);
}

const UserPartnersPoint* UserAdPoint::GetLoadedRewardedInterstitialPartner() const
{
    return FirstPartner(IsRewardedInterstitial(), &UserPartnersPoint::IsRewardedInterstitialAvailable);
}

const UserPartnersPoint* UserAdPoint::GetAvailableInterstitialPartner() const
{
    return FirstPartner(IsInterstitial(), &UserPartnersPoint::IsInterstitialAvailable);
}

const UserPartnersPoint* UserAdPoint::GetAvailableOfferwallPartner() const
{
    return FirstPartner(IsOfferwall(), &UserPartnersPoint::IsOfferwallAvailable);
}

const UserPartnersPoint* UserAdPoint::GetAvailableBannerPartner() const
{
    return FirstPartner(IsBanner(), &UserPartnersPoint::IsBannerPossible);
}

// Offerwall and banner points are left as they are.
void UserAdPoint::DislinePoint()
{
    if (IsReward())
        DislineReward();
    else if (IsInterstitial())
        DislineInterstitial();
    else if (IsRewardedInterstitial())
        DislineRewardedInterstitial();
}

void UserAdPoint::Disline(const UserPartnersPoint* entry)
{
    // An entry given here has passed a test that includes IsReady, so its partner can be used
    // unchecked. With no suitable partner the wait is 600 seconds.
    const int seconds = entry ? entry->Partner()->LoadingDislineTimeout() : DEFAULT_DISLINE_SECONDS;
    isDislined = true;
    Schedule::After(
        this, static_cast<float>(seconds), [this] { isDislined = false; }, Clock::Real);
}

}
