/*
 * Changes the item counts of a profile and keeps a second record of those changes. Calls to
 * AddItem, AddItems and RemoveItem that take effect end in the three-argument AddItem, which notes
 * the change first and then limits the new count. InfoItem bypasses that path and copies a stored
 * count without noting anything. The codec reads the counts as a plain map and then refuses
 * negative ones.
 */
#include "service/serverobjects/ServerItems.h"

#include "service/provider/LocalServiceProvider.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace tillwave
{

void ServerItems::AddItem(int itemId, int count, bool addToChangeItems)
{
    using Limits = std::numeric_limits<int>;
    // Passing false keeps the record of changes from noting its own change, which would recurse
    // without end.
    if (addToChangeItems)
        LocalServiceProvider::ChangeItems().AddItem(itemId, count, false);

    // A holding stops at nothing, or the next read of the profile would refuse it; only the record of changes, which
    // is never stored, goes below zero.
    const std::int64_t lowest = addToChangeItems ? 0 : Limits::min();
    int& stored = (*this)[itemId];
    // The sum is formed in 64 bits, so it cannot overflow before the clamp: 2147483647 plus 1
    // gives 2147483648 and is stored as 2147483647.
    stored = static_cast<int>(std::clamp<std::int64_t>(std::int64_t{stored} + count, lowest, Limits::max()));
}

void ServerItems::AddItem(const ItemCount& itemCount)
{
    const ItemCount given = itemCount.CheckAlternatives();
    AddItem(given.ItemId, given.Count);
}

void ServerItems::AddItems(const std::vector<ItemCount>& itemCounts)
{
    for (const ItemCount& itemCount : itemCounts)
        AddItem(itemCount);
}

bool ServerItems::RemoveItem(int itemId, int count)
{
    if (GetCount(itemId) < count)
        return false;
    AddItem(itemId, -count);
    return true;
}

bool ServerItems::RemoveItem(const ItemCount& itemCount)
{
    return RemoveItem(itemCount.ItemId, itemCount.Count);
}

void ServerItems::InfoItem(int itemId)
{
    (*this)[itemId] = LocalServiceProvider::Current().Data().GetItems().GetCount(itemId);
}

void Codec<ServerItems>::Read(const Json& json, ServerItems& items)
{
    Codec<OrderedMap<int, int>>::Read(json, items);
    for (const auto& [itemId, count] : items)
        if (count < 0)
            throw JsonError("the number is out of range").Below(std::to_string(itemId));
}

void ServerItemInfo::Describe(Fields<ServerItemInfo>& fields)
{
    fields.Add("c", &ServerItemInfo::Change);
    fields.Add("r", &ServerItemInfo::Count);
}

void ServerDrop::Describe(Fields<ServerDrop>& fields)
{
    fields.Add("action", &ServerDrop::Action);
    fields.Add("drop", &ServerDrop::Items);
    fields.Add("hide", &ServerDrop::IsHidden);
    fields.Add("add", &ServerDrop::NeedAddToUserItems);
}

}
