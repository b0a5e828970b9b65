// The item counts of a profile, and the records in which answers report changes to them.
#pragma once

#include "engine/base/Fields.h"
#include "service/serverobjects/ItemCount.h"

#include <optional>
#include <string>
#include <vector>

namespace tillwave
{

/// Item id to count. Changes are also noted in `LocalServiceProvider::ChangeItems`, for the next local command to
/// report.
class ServerItems : public OrderedMap<int, int>
{
public:
    int GetCount(int itemId) const { return ValueOr(itemId); }

    void AddItem(int itemId, int count, bool addToChangeItems = true);
    /// Adds the alternative instead when the player owns the item already.
    void AddItem(const ItemCount& itemCount);
    void AddItems(const std::vector<ItemCount>& itemCounts);

    /// False, and nothing is taken, when there is less than that.
    bool RemoveItem(int itemId, int count);
    bool RemoveItem(const ItemCount& itemCount);

    /// On a response's items: copies the count that the stored profile holds.
    void InfoItem(int itemId);
};

/// A count below zero is refused like a number too large for its field, and with it the whole answer or stored copy:
/// nobody holds less than nothing, and the counter shown would disagree with the stored profile.
template <>
struct Codec<ServerItems>
{
    static void Read(const Json& json, ServerItems& items);
    static void Write(Json& json, const ServerItems& items) { Codec<OrderedMap<int, int>>::Write(json, items); }
};

struct ServerItemInfo
{
    std::optional<int> Change;
    std::optional<int> Count;

    static void Describe(Fields<ServerItemInfo>& fields);
};

struct ServerDrop
{
    /// The command that caused it.
    std::string Action;
    std::vector<ItemCount> Items;
    /// Not shown as a reward.
    bool IsHidden = false;
    /// The receiver still has to add the items.
    bool NeedAddToUserItems = false;

    static void Describe(Fields<ServerDrop>& fields);
};

}
