#pragma once

#include "player/static/StaticCollection.h"
#include "service/serverobjects/ItemCount.h"

#include <optional>
#include <string>
#include <vector>

/// The two tables behind the bank: what is sold for real money, and the tiles that show it.
namespace tillwave
{

/// What a bank position is on one network.
struct StaticBankItemSnData
{
    ItemCounts Items;

    /// When above 0, the items of this drop are given instead.
    int DropId = 0;
    int Sale = 0;
    int Best = 0;
    int OldValue = 0;
    int Period = 0;

    static void Describe(Fields<StaticBankItemSnData>& fields);
};

struct StaticBankItem : StaticCollectionItem
{
    std::string PosType;
    std::string Icon;
    int WeightUsd = 0;
    int Tier = 0;
    int Sort = 0;

    /// Stands for the id in the store's product id.
    std::string UniversalPosition;
    std::string Sn;
    OrderedMap<std::string, StaticBankItemSnData> SnDatas;

    /// Offer ids joined by ":".
    std::string CloseActions;

    /// Whether the current network sells it, and how.
    bool SnAlowed = false;
    StaticBankItemSnData SnData;

    ItemCounts Items() const;

    static void Describe(Fields<StaticBankItem>& fields);
};

class StaticBankItems : public StaticCollection<StaticBankItem>
{
public:
    explicit StaticBankItems(const StaticRows<StaticBankItem>& rows = {});
};

struct StaticBankPack : StaticCollectionItem
{
    int SLevel = 0;
    int ELevel = 0;
    std::optional<int> SWeight;
    std::optional<int> EWeight;
    int Bookmark = 0;
    int Group = 0;
    int Type = 0;
    std::string Icon;
    std::optional<int> BankPos;
    int AdvertId = 0;
    int Sort = 0;
    int SortAll = 0;
    std::optional<int> ShopPos;
    int Sale = 0;
    ItemCounts BuyItems;
    std::vector<int> PosMustBeBought;
    std::vector<int> PosMustNotBeBought;

    static void Describe(Fields<StaticBankPack>& fields);
};

class StaticBankPacks : public StaticCollection<StaticBankPack>
{
public:
    explicit StaticBankPacks(const StaticRows<StaticBankPack>& rows = {});
};

}
