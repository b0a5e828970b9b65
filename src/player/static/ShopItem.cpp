/*
 * Reads the shop rows and finds them by the item they sell. A row stores only ids, and resolves
 * its item and bank position through `Game` at each call, so the searches need the static data in
 * place.
 */
#include "player/static/ShopItem.h"

#include "core/Game.h"
#include "player/UserData.h"
#include "player/bank/UserBank.h"
#include "player/static/StaticData.h"

namespace tillwave
{

const Item* ShopItem::Item() const
{
    return Game::Static().Items[ItemId];
}

int ShopItem::GetCountByState(std::string_view state) const
{
    // `Count` serves both when no state is given and when the row has no entry for the state.
    return state.empty() ? Count : CountByState.ValueOr(state, Count);
}

std::shared_ptr<UserBankItem> ShopItem::BankItem() const
{
    // Null for a row without a bank position; otherwise the user must exist, as the position is
    // looked up in the user's bank.
    return IsReal() ? Game::User().Bank().GetById(BankItemId) : nullptr;
}

void ShopItem::Describe(Fields<ShopItem>& fields)
{
    fields.Inherit<StaticCollectionItemCode>();
    fields.Add("cnt", &ShopItem::Count);
    fields.Add("it_in", &ShopItem::Prices);
    fields.Add("item", &ShopItem::ItemId);
    fields.Add("locations", &ShopItem::LocationId);
    fields.Add("advert_id", &ShopItem::AdvertId);
    fields.Add("weight", &ShopItem::Weight);
    fields.Add("rate", &ShopItem::Rate);
    fields.Add("pos", &ShopItem::BankItemId);
    fields.Add("cnt_state", &ShopItem::CountByState);
}

std::vector<const ShopItem*> ShopItems::GetAllByItem(const Item* item) const
{
    // Rows match by the address of the item. A row with an unknown item id resolves to the
    // placeholder of the item table, so it is not taken for one that sells the soft money.
    return Where([&](const ShopItem& row) { return row.Item() == item; });
}

const ShopItem* ShopItems::GetByItem(const Item* item) const
{
    return First([&](const ShopItem& row) { return row.Item() == item; });
}

const ShopItem* ShopItems::GetByItemWithAd(const Item* item, bool isAd) const
{
    // An item may have both an advert row and a paid one; `isAd` picks between them by whether
    // `AdvertId` is above 0.
    return First([&](const ShopItem& row) { return row.Item() == item && row.IsAd() == isAd; });
}

}
