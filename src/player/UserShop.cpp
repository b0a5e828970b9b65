/*
 * Purchases are sent as an ItemBuyOperation, and each response goes to ServerDataUpdater before
 * the caller's promise settles. The public methods differ in how they fill the command and whether
 * they check the price first. All of them end in Purchase, which turns a response that carries an
 * error into a rejection.
 */
#include "player/UserShop.h"

#include "core/Game.h"
#include "core/SoundManager.h"
#include "foundation/GameLogger.h"
#include "player/GameChecks.h"
#include "player/ServerDataUpdater.h"
#include "player/static/ShopItem.h"
#include "service/network/Operations.h"
#include "service/provider/IServiceProvider.h"

#include <fmt/core.h>

namespace tillwave
{

namespace
{

// An item without a price counts as one that cannot be paid for, so a checked purchase of it ends
// here and nothing is sent.
bool CanPay(const ShopItem& shopItem)
{
    if (shopItem.HasPrice())
        return Game::Checks().EnoughItems(shopItem.Price());
    GameLogger::Error(fmt::format("Shop item {} has no price", shopItem.Id));
    return false;
}

Promise<ResponsePtr> Purchase(ItemBuyOperation command, bool needSound)
{
    return Game::ServiceProvider().RequestPromise(std::move(command), true).Then([=](const ResponsePtr& response) {
        const bool refused = !response->Error.empty();
        if (needSound && !refused)
            Game::Sound().PlayPurchase();
        // Runs for a refused purchase too, so whatever the response carries is applied before the
        // throw below rejects the promise.
        ServerDataUpdater::Apply(response);
        if (refused)
            throw ServerLogicException(response->Error);
        return response;
    });
}

}

Promise<> UserShop::BuyItem(const ShopItem& shopItem, bool checkEnoughPrice)
{
    if (checkEnoughPrice && !CanPay(shopItem))
        return Promise<>::Rejected();
    return Purchase({.Id = shopItem.Id}, true).IgnoreValue();
}

Promise<> UserShop::BuyItem(const ShopItem& shopItem, const AdOptions& adOptions)
{
    ItemBuyOperation command{.Id = shopItem.Id};
    command.UpdateByAdOptions(adOptions);
    return Purchase(std::move(command), true).IgnoreValue();
}

Promise<ResponsePtr> UserShop::BuyItemWithParams(const ShopItem& shopItem, int count, bool checkEnoughPrice, bool drop,
                                                 bool needSound)
{
    if (checkEnoughPrice && !CanPay(shopItem))
        return Promise<ResponsePtr>::Rejected();
    return Purchase({.Id = shopItem.Id, .Count = count, .Drop = drop}, needSound);
}

}
