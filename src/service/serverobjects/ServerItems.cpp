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
    if (addToChangeItems)
        LocalServiceProvider::ChangeItems().AddItem(itemId, count, false);

    int& stored = (*this)[itemId];
    stored = static_cast<int>(std::clamp<std::int64_t>(std::int64_t{stored} + count, Limits::min(), Limits::max()));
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
