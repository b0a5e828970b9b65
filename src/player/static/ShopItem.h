#pragma once

#include "player/static/StaticCollection.h"
#include "service/serverobjects/ItemCount.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tillwave
{

class UserBankItem;

/// Something sold for game money or for watching an advert.
struct ShopItem : StaticCollectionItemCode
{
    int ItemId = 0;
    int Count = 0;
    ItemCounts Prices;
    int LocationId = 0;

    /// The ad point that pays for it, or 0.
    int AdvertId = 0;

    /// For the premium visitor: the money in one pile, and the piles thrown on each leg of the walk.
    int Weight = 0;
    int Rate = 0;

    int BankItemId = 0;
    OrderedMap<std::string, int> CountByState;

    const tillwave::Item* Item() const;
    ItemCount BuyItemCount() const { return {Item(), Count}; }
    ItemCount GetItemCountByState() const { return BuyItemCount(); }
    int GetCountByState(std::string_view state) const;

    bool HasPrice() const { return !Prices.empty(); }

    /// Nothing of no item for a row without a price.
    ItemCount Price() const { return HasPrice() ? Prices.front() : ItemCount(); }

    bool IsAd() const { return AdvertId > 0; }
    bool IsReal() const { return BankItemId != 0; }
    std::shared_ptr<UserBankItem> BankItem() const;

    static void Describe(Fields<ShopItem>& fields);
};

class ShopItems : public StaticCollectionCode<ShopItem>
{
public:
    using StaticCollectionCode::StaticCollectionCode;

    std::vector<const ShopItem*> GetAllByItem(const Item* item) const;
    const ShopItem* GetByItem(const Item* item) const;
    const ShopItem* GetByItemWithAd(const Item* item, bool isAd) const;
};

}
