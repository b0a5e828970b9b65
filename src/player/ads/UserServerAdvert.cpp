/*
 * Shows one advert requested by the server, in the format of its ad point, and gives a promise
 * that resolves when it is over. An unknown point or an advert that cannot be shown resolves too,
 * so the queue in UserAds moves on.
 */
#include "player/ads/UserServerAdvert.h"

#include "core/Game.h"
#include "mobile/adverts/AbstractMobileAdvertising.h"
#include "player/UserData.h"
#include "player/ads/UserAds.h"

namespace tillwave
{

Promise<> UserServerAdvert::Show() const
{
    const UserAdPoint* point = Game::User().Ads().GetUserAdPoint(Id);
    if (!point)
        return Promise<>::Resolved();

    const Promise<> over;
    // Takes any arguments, so it serves as both callbacks of each format, whatever they pass.
    const auto end = [over](const auto&...) { over.Resolve(); };
    if (const UserPartnersPoint* interstitial = point->GetAvailableInterstitialPartner())
        interstitial->Partner()->ShowInterstitial(Id, end, end);
    else if (const UserPartnersPoint* offerwall = point->GetAvailableOfferwallPartner())
        offerwall->Partner()->ShowOfferwallAd(end, end);
    else if (const UserPartnersPoint* video = point->GetAvailableRewardPartner();
             !video || !video->IsRewardAvailable() || !video->Partner()->ShowRewardAd(Id, end, end))
        end();
    return over;
}

void UserServerAdvert::Describe(Fields<UserServerAdvert>& fields)
{
    fields.Add("id", &UserServerAdvert::Id);
    fields.Add("aid", &UserServerAdvert::OfferId);
}

}
