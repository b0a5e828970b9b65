/*
 * Pairs an item id with a count, and does the arithmetic on lists of such pairs: merging, scaling,
 * taking out and working out what the player still lacks. Only the id is stored; the item is
 * looked up in the static data on each use, so those must be loaded. Functions that return a
 * reference change the list they are given, while those that return a value build a new one.
 * `Extract` does both.
 */
#include "service/serverobjects/ItemCount.h"

#include "core/Game.h"
#include "player/GameChecks.h"
#include "player/static/StaticData.h"

#include <algorithm>

#include <fmt/core.h>

namespace tillwave
{

ItemCount::ItemCount(int itemId, int count, std::string replaceIconPath)
    : ItemId(itemId), Count(count), ReplaceIconPath(std::move(replaceIconPath))
{
}

// A null item is stored as id 0.
ItemCount::ItemCount(const tillwave::Item* item, int count, std::string replaceIconPath)
    : ItemCount(item ? item->Id : 0, count, std::move(replaceIconPath))
{
}

const Item* ItemCount::Item() const
{
    return Game::Static().Items[ItemId];
}

void ItemCount::SetItem(const tillwave::Item* item)
{
    ItemId = item ? item->Id : 0;
}

ItemCount ItemCount::CheckAlternatives() const
{
    if (!AlternativeItemCount)
        return *this;
    // Owning at least one of the item selects the alternative. Otherwise the result is rebuilt
    // from id and count, without the alternative or the replacement icon.
    return UserCount() >= 1 ? *AlternativeItemCount : ItemCount(ItemId, Count);
}

int ItemCount::UserCount() const
{
    const tillwave::Item* item = Item();
    // An id that the static data do not know counts as none owned.
    return item ? item->UserAmount() : 0;
}

bool ItemCount::PlayerHasEnough() const
{
    return Game::Checks().EnoughItems(*this);
}

bool ItemCount::PlayerHasEnoughJustCount() const
{
    return Game::Checks().EnoughItems(*this, false);
}

std::string ItemCount::GetCountAsText(bool hideIfOne) const
{
    const tillwave::Item* item = Item();
    // An empty text stands for an unknown item, a zero count, or a single one when the caller
    // hides those.
    if (!item || Count == 0 || (Count == 1 && hideIfOne))
        return {};
    // A count of 250 reads "250" for this money and "x250" for other items.
    return item->IsMoney1() ? std::to_string(Count) : fmt::format("x{}", Count);
}

std::string ItemCount::ToString() const
{
    const tillwave::Item* item = Item();
    return fmt::format("{}({}) : {}", item ? item->ModelId : "", ItemId, Count);
}

void ItemCount::Describe(Fields<ItemCount>& fields)
{
    fields.Add("id", &ItemCount::ItemId, Write::Always);
    fields.Add("cnt", &ItemCount::Count, Write::Always);
    fields.Add("icon", &ItemCount::ReplaceIconPath);
    fields.Add("alt", &ItemCount::AlternativeItemCount);
}

void ItemCountPrice::Describe(Fields<ItemCountPrice>& fields)
{
    fields.Inherit<ItemCount>();
    fields.Add("rcnt", &ItemCountPrice::Price, Write::Always);
}

void ItemCountTime::Describe(Fields<ItemCountTime>& fields)
{
    fields.Inherit<ItemCount>();
    fields.Add("tm", &ItemCountTime::Time, Write::Always);
}

void ItemCountFloat::Describe(Fields<ItemCountFloat>& fields)
{
    // Does not inherit the fields of `ItemCount`, so it has no icon or alternative.
    fields.Add("id", &ItemCountFloat::ItemId, Write::Always);
    fields.Add("cnt", &ItemCountFloat::Count, Write::Always);
}

namespace ItemCountExtension
{

namespace
{

void RemoveSpent(ItemCounts& counts)
{
    // Negative counts go as well as zeros, which lets a merge with negative entries act as a
    // subtraction.
    std::erase_if(counts, [](const ItemCount& entry) { return entry.Count <= 0; });
}

}

ItemCounts Clone(const ItemCounts& counts)
{
    ItemCounts copies;
    for (const ItemCount& entry : counts)
        copies.push_back(entry.Clone());
    return copies;
}

ItemCounts& MergeItemCounts(ItemCounts& origin, const ItemCounts& target)
{
    if (target.empty())
        return origin;

    // New entries are gathered apart, so the search covers only what `origin` held at the start.
    // Merging 1:-5 and 2:3 into 1:5 brings item 1 to 0, drops it and leaves 2:3.
    ItemCounts added;
    for (const ItemCount& entry : target)
    {
        const auto same = std::ranges::find(origin, entry.Item(), &ItemCount::Item);
        if (same != origin.end())
            same->AddCount(entry.Count);
        else
            added.push_back(entry);
    }
    origin.insert(origin.end(), added.begin(), added.end());
    RemoveSpent(origin);
    return origin;
}

ItemCounts MergeItemCountsClone(const ItemCounts& origin, const ItemCounts& target)
{
    // Works on a copy, so `origin` keeps its counts.
    ItemCounts merged = Clone(origin);
    return MergeItemCounts(merged, target);
}

ItemCounts& RemoveUnknownItems(ItemCounts& counts)
{
    const Item* unknown = Game::Static().Items.UnknownItem();
    std::erase_if(counts, [&](const ItemCount& entry) { return !entry.Item() || entry.Item() == unknown; });
    return counts;
}

ItemCounts& RemoveReplaceIcons(ItemCounts& counts)
{
    std::ranges::for_each(counts, &ItemCount::RemoveReplaceIcon);
    return counts;
}

ItemCounts PlayerNeededAmount(const ItemCounts& prices)
{
    ItemCounts needed;
    for (const ItemCount& price : prices)
        needed.emplace_back(price.ItemId, price.Count - price.UserCount());
    RemoveSpent(needed);
    return needed;
}

ItemCounts Multiply(const ItemCounts& counts, int factor)
{
    ItemCounts multiplied;
    for (const ItemCount& entry : counts)
        multiplied.emplace_back(entry.ItemId, entry.Count * factor);
    return multiplied;
}

ItemCounts GetUniqueItemCounts(const ItemCounts& counts)
{
    // Keeps the order of first appearance: 1:2, 2:1, 1:3 becomes 1:5, 2:1. Spent entries are not
    // removed here.
    ItemCounts unique;
    for (const ItemCount& entry : counts)
    {
        const auto same = std::ranges::find(unique, entry.Item(), &ItemCount::Item);
        if (same != unique.end())
            same->AddCount(entry.Count);
        else
            unique.emplace_back(entry.ItemId, entry.Count);
    }
    return unique;
}

ItemCounts Extract(ItemCounts& origin, const ItemCounts& target)
{
    if (target.empty())
        return {};

    ItemCounts taken;
    for (ItemCount& entry : origin)
    {
        const auto wanted = std::ranges::find(target, entry.ItemId, &ItemCount::ItemId);
        if (wanted == target.end())
            continue;
        ItemCount& share = taken.emplace_back(wanted->Clone());
        // Takes no more than is there: from 1:5 and 2:1, asking for 1:3 and 2:4 takes 1:3 and 2:1
        // and leaves 1:2.
        share.Count = std::min(share.Count, entry.Count);
        entry.Count -= share.Count;
    }
    // Done after the loop, because erasing inside it would upset the iteration over `origin`.
    RemoveSpent(origin);
    RemoveSpent(taken);
    return taken;
}

}

}
