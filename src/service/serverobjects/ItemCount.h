#pragma once

#include "engine/base/Fields.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tillwave
{

struct Item;

/// An item with a count: the unit of every price, reward and drop. Id 0 is no item.
struct ItemCount
{
    int ItemId = 0;
    int Count = 0;

    /// Shown instead of the item's own icon.
    std::string ReplaceIconPath;

    /// Given instead when the player already owns the item.
    std::shared_ptr<const ItemCount> AlternativeItemCount;

    ItemCount() = default;
    ItemCount(int itemId, int count, std::string replaceIconPath = {});
    ItemCount(const tillwave::Item* item, int count, std::string replaceIconPath = {});

    /// Null for id 0, and the item table's placeholder for an unknown id.
    const tillwave::Item* Item() const;
    void SetItem(const tillwave::Item* item);

    void AddCount(int count) { Count += count; }
    void RemoveReplaceIcon() { ReplaceIconPath.clear(); }

    /// A copy without the alternative.
    ItemCount Clone() const { return {ItemId, Count, ReplaceIconPath}; }

    /// What to give this player: the alternative when they already own the item.
    ItemCount CheckAlternatives() const;

    int UserCount() const;
    bool EnoughInUser() const { return UserCount() >= Count; }

    /// Opens the bank when the player is short.
    bool PlayerHasEnough() const;
    bool PlayerHasEnoughJustCount() const;

    /// "1500" for soft money and "x3" for anything else; empty for nothing.
    std::string GetCountAsText(bool hideIfOne) const;
    std::string ToString() const;

    bool operator==(const ItemCount& other) const { return ItemId == other.ItemId && Count == other.Count; }

    static void Describe(Fields<ItemCount>& fields);
};

struct ItemCountPrice : ItemCount
{
    int Price = 0;

    ItemCount ItemAndPriceCount() const { return {ItemId, Price}; }

    static void Describe(Fields<ItemCountPrice>& fields);
};

struct ItemCountTime : ItemCount
{
    std::int64_t Time = 0;

    static void Describe(Fields<ItemCountTime>& fields);
};

struct ItemCountFloat
{
    int ItemId = 0;
    float Count = 0;

    const tillwave::Item* Item() const { return ItemCount(ItemId, 0).Item(); }

    static void Describe(Fields<ItemCountFloat>& fields);
};

template <class T>
struct ObjectCnt
{
    T Count{};

    static void Describe(Fields<ObjectCnt>& fields) { fields.Add("cnt", &ObjectCnt::Count, Write::Always); }
};

using ItemCounts = std::vector<ItemCount>;

/// Arithmetic on lists of counts.
namespace ItemCountExtension
{

ItemCounts Clone(const ItemCounts& counts);

/// Adds `target` into `origin`; entries that end at 0 or less are dropped.
ItemCounts& MergeItemCounts(ItemCounts& origin, const ItemCounts& target);
ItemCounts MergeItemCountsClone(const ItemCounts& origin, const ItemCounts& target);

ItemCounts& RemoveUnknownItems(ItemCounts& counts);
ItemCounts& RemoveReplaceIcons(ItemCounts& counts);

/// What the player lacks of each price.
ItemCounts PlayerNeededAmount(const ItemCounts& prices);
ItemCounts Multiply(const ItemCounts& counts, int factor);

/// One entry for each item, in order of first appearance.
ItemCounts GetUniqueItemCounts(const ItemCounts& counts);

/// Takes `target` out of `origin`, as far as it is there, and returns what was taken.
ItemCounts Extract(ItemCounts& origin, const ItemCounts& target);

}

}
