#pragma once

#include "engine/async/Promise.h"

#include <memory>

namespace tillwave
{

struct AdOptions;
struct BaseApiResponse;
struct ShopItem;

/// Buys from the shop table, for game money or for an advert. A purchase that is refused, or that the player cannot
/// afford, rejects; with `checkEnoughPrice` the latter also opens the bank.
class UserShop
{
public:
    Promise<> BuyItem(const ShopItem& shopItem, bool checkEnoughPrice);

    /// Paid by the advert that was just watched.
    Promise<> BuyItem(const ShopItem& shopItem, const AdOptions& adOptions);

    /// With `drop`, what was given is listed in the response's drop.
    Promise<std::shared_ptr<BaseApiResponse>> BuyItemWithParams(const ShopItem& shopItem, int count,
                                                                bool checkEnoughPrice, bool drop, bool needSound);
};

}
