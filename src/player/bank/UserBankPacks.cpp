/*
 * Builds the bank's tiles from the static pack table and answers what a tile sells and whether it
 * suits a player. `UserBankPacks` makes one tile per table row, using the bank passed to it, while
 * `BankItem` later goes through the current user's bank. `Describe` maps keyed records onto the
 * same struct; a tile filled that way does not pass through the table constructor, so its items
 * and price come from the record. The level, weight and purchase checks are independent of each
 * other, and the list does not apply them.
 */
#include "player/bank/UserBankPacks.h"

#include "core/Game.h"
#include "foundation/GameLogger.h"
#include "player/UserData.h"
#include "player/bank/UserBank.h"
#include "player/static/StaticData.h"

#include <algorithm>

#include <fmt/core.h>

namespace tillwave
{

// The match is exact, so "Pack" or an empty text gives `TYPE_NONE` instead of an error.
int UserBankPackItemType::GetTypeByString(std::string_view text)
{
    const OrderedMap<std::string_view, int> types{
        {"pack", TYPE_PACK}, {"pack_real", TYPE_PACK_REAL}, {"offer", TYPE_OFFER}, {"advert", TYPE_ADVERT}};
    return types.ValueOr(text, TYPE_NONE);
}

UserBankPackItem::UserBankPackItem(const StaticBankPack& pack, const UserBank& bank)
    : Id(pack.Id), Type(pack.Type), General(true), Icon(pack.Icon), Items(pack.BuyItems),
      BankPos(pack.BankPos.value_or(0)), ShopPos(pack.ShopPos.value_or(0)), AdvertId(pack.AdvertId), Sale(pack.Sale),
      Bookmark(pack.Bookmark), Group(pack.Group), Sort(pack.Sort), SortAll(pack.SortAll), StartLevel(pack.SLevel),
      EndLevel(pack.ELevel), StartWeight(pack.SWeight.value_or(-1)), EndWeight(pack.EWeight.value_or(-1)),
      PosMustBeBought(pack.PosMustBeBought), PosMustNotBeBought(pack.PosMustNotBeBought)
{
    // The row's own items win, and the position's items fill in only when the row lists none.
    // `PositionIn` reads `Type` and `BankPos`, which the initialiser list has already set.
    if (const auto position = PositionIn(bank); position && Items.empty())
        Items = position->BuyItems;

    if (!pack.ShopPos)
        return;
    const ShopItem* row = Game::Static().Shop[ShopPos];
    if (!row)
    {
        GameLogger::Warning(fmt::format("No shop item {}", ShopPos));
        return;
    }
    // The shop row's content replaces whatever `Items` held so far, including items taken from the
    // bank position.
    Items = {row->BuyItemCount()};
    if (row->HasPrice())
        Price = row->Price();
}

std::shared_ptr<UserBankItem> UserBankPackItem::PositionIn(const UserBank& bank) const
{
    return Type == UserBankPackItemType::TYPE_PACK ? nullptr : bank.GetById(BankPos);
}

std::shared_ptr<UserBankItem> UserBankPackItem::BankItem() const
{
    return PositionIn(Game::User().Bank());
}

std::optional<ItemCount> UserBankPackItem::MainItemCount() const
{
    // The real-money position comes first, and the tile's first item is only the fallback. A tile
    // with neither gives an empty result.
    if (const auto position = BankItem(); position && position->BuyItemCount())
        return position->BuyItemCount();
    return Items.empty() ? std::nullopt : std::optional(Items.front());
}

std::string UserBankPackItem::Name() const
{
    return Game::Localize(fmt::format("bank_pack_title_{}", Id));
}

std::string UserBankPackItem::Desc() const
{
    return Game::Localize(fmt::format("bank_pack_desc_{}", Id));
}

bool UserBankPackItem::IsValidWeight(int userWeight) const
{
    // Both bounds are inclusive and a negative bound is open. With 10 and -1, a weight of 9 fails
    // while 10 and anything above it pass.
    return (StartWeight < 0 || userWeight >= StartWeight) && (EndWeight < 0 || userWeight <= EndWeight);
}

bool UserBankPackItem::IsValidByBoughtPositions() const
{
    // Without a loaded user the tile is refused, even if it sets no conditions.
    if (!Game::HasUser() || !Game::User().HasParts())
        return false;
    const auto isBought = [](int position) { return Game::User().Bank().IsPositionBought(position); };
    // Empty lists pass both tests. Otherwise each position of the first list must be bought, and a
    // single bought position of the second is enough to refuse the tile.
    return std::ranges::all_of(PosMustBeBought, isBought) && std::ranges::none_of(PosMustNotBeBought, isBought);
}

bool UserBankPackItem::IsEqual(const UserBankPackItem* a, const UserBankPackItem* b)
{
    // Two nulls do not count as equal, and the same pack at another `Pos` is a different tile.
    return a && b && a->Id == b->Id && a->Pos == b->Pos;
}

void UserBankPackItem::Describe(Fields<UserBankPackItem>& fields)
{
    fields.Add("id", &UserBankPackItem::Id);
    fields.Add("general", &UserBankPackItem::General);
    fields.Set<std::string>("type", [](UserBankPackItem& pack, const std::string& text) {
        pack.Type = UserBankPackItemType::GetTypeByString(text);
    });
    fields.Add("icon", &UserBankPackItem::Icon);
    fields.Add("items", &UserBankPackItem::Items);
    fields.Add("price", &UserBankPackItem::Price);
    // The key "pos" fills `BankPos`, not `Pos`.
    fields.Add("pos", &UserBankPackItem::BankPos);
    fields.Add("offer_id", &UserBankPackItem::OfferId);
    fields.Add("sale", &UserBankPackItem::Sale);
    fields.Add("sale_key", &UserBankPackItem::SaleKey);
    fields.Add("advert_id", &UserBankPackItem::AdvertId);
    fields.Add("sort", &UserBankPackItem::Sort);
    fields.Add("sort_all", &UserBankPackItem::SortAll);
    fields.Add("more", &UserBankPackItem::more);
    fields.Add("old_real_pos", &UserBankPackItem::OldProductId);
}

UserBankPacks::UserBankPacks(const UserBank& bank)
{
    for (const StaticBankPack* pack : Game::Static().BankPacks.All())
        all.emplace_back(*pack, bank);
}

const UserBankPackItem* UserBankPacks::GetById(int id) const
{
    const auto found = std::ranges::find(all, id, &UserBankPackItem::Id);
    // The pointer leads into the vector, so it must not be used after `Free`.
    return found != all.end() ? &*found : nullptr;
}

}
