/*
 * Handles rewards by two routes. A watched advert goes to the server, whose answer updates the
 * data before the caller's callback runs; a direct grant is written to the local profile and to
 * the live inventory without a request. Offline income takes the second route.
 */
#include "hud/Rewards.h"

#include "core/Game.h"
#include "foundation/GameLogger.h"
#include "mobile/adverts/AdvertisingController.h"
#include "player/ServerDataUpdater.h"
#include "player/UserData.h"
#include "player/UserItems.h"
#include "player/UserSettings.h"
#include "player/ads/UserAds.h"
#include "player/static/StaticData.h"
#include "service/network/Operations.h"
#include "service/provider/IServiceProvider.h"
#include "service/provider/LocalServiceProvider.h"

#include <algorithm>
#include <limits>

namespace tillwave
{

bool Rewards::IsAdReady(int adPoint)
{
    // Both must agree: the advert controller and the player's own advert record.
    return Game::AdvertisingController().IsRewardAvailable(adPoint) && UserAds::IsRewardAdAvailable(adPoint, true);
}

bool Rewards::CheckAdForPurchase(int adPoint)
{
    if (adPoint == UserAdType::NONE)
        GameLogger::Warning("Buy UserShopItem fail, adType: NONE");
    else if (!IsAdReady(adPoint))
        GameLogger::Warning("Buy UserShopItem fail, ad unavailable");
    else
        return true;
    return false;
}

void Rewards::WatchAd(int adPoint, std::function<void(const AdOptions&)> onEarned, Action onFail)
{
    // Both the advert's callback and the server's reply are bound to the player rather than to a
    // view.
    const Owner player = Game::User();
    const auto report = [player, onEarned = std::move(onEarned)](const AdOptions& options) {
        const AdShowOperation shown{
            .AdPoint = options.Adp_id, .AdPointChild = options.PartnerAdp_id, .AdvertParams = options.AdvertParams};
        Game::ServiceProvider().RequestPromise(shown, true).Then(player, [=](const ResponsePtr& response) {
            // Applied first, so `onEarned` sees the updated data.
            Game::ServerDataUpdater().Update(*response);
            onEarned(options);
        });
    };
    Game::AdvertisingController().ShowAdPoint(adPoint, player.Bind(report), std::move(onFail));
}

void Rewards::Grant(const ItemCount& reward)
{
    LocalServiceProvider& local = LocalServiceProvider::Current();
    local.Data().GetItems().AddItem(reward);
    // The profile is committed before the reward is shown.
    local.Commit();
    Game::User().Items().AddAndShow({reward});
}

void Rewards::ClaimOffline(int mapId, int money, int times)
{
    // Capping before multiplying prevents overflow: with `times` 3, money is held to 715827882,
    // which gives 2147483646. `times` must not be 0, as it is a divisor.
    Grant({Game::Static().Items.Money1(), std::min(money, std::numeric_limits<int>::max() / times) * times});
    Game::User().Settings().ResetOfflineReward(mapId);
}

}
