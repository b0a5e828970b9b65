/*
 * Reads the bank positions and the packs that show them, and settles what a position gives. While
 * a position is read, the data of the current social network is picked out of its per-network map,
 * and `Items` later works from that pick alone. Both tables take their row ids from the keys
 * before the base collection is built.
 */
#include "player/static/StaticBank.h"

#include "core/Game.h"
#include "foundation/GameLogger.h"
#include "player/static/StaticData.h"
#include "social/SocialNetwork.h"

#include <fmt/core.h>

namespace tillwave
{

namespace
{

/// In these two tables a row's id is its key, whatever the row says.
template <class T>
const StaticRows<T>& WithIdsFromKeys(const StaticRows<T>& rows)
{
    // The map is const but its rows are held by pointer, so the ids are written into the caller's
    // own rows. Null rows are skipped.
    for (const auto& [id, row] : rows)
        if (row)
            row->Id = id;
    return rows;
}

}

void StaticBankItemSnData::Describe(Fields<StaticBankItemSnData>& fields)
{
    fields.Add("items", &StaticBankItemSnData::Items);
    fields.Add("drop", &StaticBankItemSnData::DropId);
    fields.Add("sale", &StaticBankItemSnData::Sale);
    fields.Add("best", &StaticBankItemSnData::Best);
    fields.Add("old_value", &StaticBankItemSnData::OldValue);
    fields.Add("period", &StaticBankItemSnData::Period);
}

ItemCounts StaticBankItem::Items() const
{
    // Without a drop, the listed items are what the position gives.
    if (SnData.DropId <= 0)
        return SnData.Items;
    // The drop is null too while there is no static data. Both cases log a warning and fall back
    // to the listed items, so a caller still gets an answer.
    if (const Drop* drop = Game::HasStatic() ? Game::Static().Drops[SnData.DropId] : nullptr)
        return drop->GetItems(true, true);
    GameLogger::Warning(fmt::format("No drop {} for bank item id {}", SnData.DropId, Id));
    return SnData.Items;
}

void StaticBankItem::Describe(Fields<StaticBankItem>& fields)
{
    fields.Inherit<StaticCollectionItem>();
    fields.Add("pos_type", &StaticBankItem::PosType);
    fields.Add("icon", &StaticBankItem::Icon);
    fields.Add("weight_usd", &StaticBankItem::WeightUsd);
    fields.Add("tier", &StaticBankItem::Tier);
    fields.Add("sort", &StaticBankItem::Sort);
    fields.Add("uni_pos", &StaticBankItem::UniversalPosition);
    fields.Add("sn", &StaticBankItem::Sn);
    fields.Add("sn_data", &StaticBankItem::SnDatas);
    fields.Add("close_actions", &StaticBankItem::CloseActions);
    // This runs after the fields are read, since it needs `SnDatas` filled. The network is asked
    // once, here, so a later change of network would not show in `SnData`. `SnAlowed` tells a
    // network that is absent from one whose data is merely empty.
    fields.AfterRead([](StaticBankItem& position) {
        position.SnAlowed = position.SnDatas.contains(SocialNetwork::Network());
        position.SnData = position.SnDatas.ValueOr(SocialNetwork::Network());
    });
}

// The ids are set while the base's argument is evaluated, so the collection receives rows that
// already carry them.
StaticBankItems::StaticBankItems(const StaticRows<StaticBankItem>& rows) : StaticCollection(WithIdsFromKeys(rows)) {}

void StaticBankPack::Describe(Fields<StaticBankPack>& fields)
{
    fields.Inherit<StaticCollectionItem>();
    fields.Add("slevel", &StaticBankPack::SLevel);
    fields.Add("elevel", &StaticBankPack::ELevel);
    fields.Add("sweight", &StaticBankPack::SWeight);
    fields.Add("eweight", &StaticBankPack::EWeight);
    fields.Add("bookmark", &StaticBankPack::Bookmark);
    fields.Add("group", &StaticBankPack::Group);
    fields.Add("type", &StaticBankPack::Type);
    fields.Add("icon", &StaticBankPack::Icon);
    fields.Add("bank_pos", &StaticBankPack::BankPos);
    fields.Add("advert_id", &StaticBankPack::AdvertId);
    fields.Add("sort", &StaticBankPack::Sort);
    fields.Add("sort_all", &StaticBankPack::SortAll);
    fields.Add("shop_pos", &StaticBankPack::ShopPos);
    fields.Add("sale", &StaticBankPack::Sale);
    fields.Add("items", &StaticBankPack::BuyItems);
    fields.Add("buy_pos", &StaticBankPack::PosMustBeBought);
    fields.Add("no_buy_pos", &StaticBankPack::PosMustNotBeBought);
}

// As with the bank items, the keys become ids before the base collection sees the rows.
StaticBankPacks::StaticBankPacks(const StaticRows<StaticBankPack>& rows) : StaticCollection(WithIdsFromKeys(rows)) {}

}
