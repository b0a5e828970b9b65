#pragma once

#include "player/static/StaticCollection.h"
#include "service/serverobjects/ItemCount.h"

#include <optional>
#include <string>
#include <vector>

namespace tillwave
{

struct Drop;

/// One entry of a drop: an item with its count, or another drop.
struct DropItem
{
    enum class DropItemType
    {
        Item,
        Drop
    };

    /// The drop's id and the reference, such as "12:items:5".
    std::string Id;
    int ItemId = 0;
    int DropId = 0;
    int Percent = 0;
    int Count = 0;
    const tillwave::Drop* ParentDrop = nullptr;

    DropItemType Type() const { return DropId != 0 ? DropItemType::Drop : DropItemType::Item; }
    const tillwave::Item* Item() const;
    const tillwave::Drop* Drop() const;
};

/// A random reward. A drop that leads back to itself is logged, and the second visit gives nothing. Its entries point
/// back at it, so it is never copied.
struct Drop
{
    enum class DropCondition
    {
        /// Every entry whose percentage reaches one shared roll.
        AND,

        /// One entry, drawn by its percentage as a weight.
        OR
    };

    std::string Id;
    bool IsCumulativeProbability = false;
    std::string SeasonType;
    DropCondition Condition = DropCondition::AND;
    std::vector<DropItem> DropItems;

    Drop() = default;
    Drop(const Drop&) = delete;
    Drop& operator=(const Drop&) = delete;

    ItemCounts GenerateForUser() const;

    /// This drop's own item entries, without rolling.
    ItemCounts GetItems() const;

    /// The item entries of this drop and those below it: the soft money, the others, or both.
    ItemCounts GetItems(bool needBase, bool needOther) const;

    std::vector<DropItem> GetAllDropItems() const;
    std::vector<const Item*> GetAllItems() const;
    int GetMoney1() const;

    static void Describe(Fields<Drop>& fields);

private:
    void BuildEntries();

    OrderedMap<int, std::string> references;
    OrderedMap<int, int> counts;
    OrderedMap<int, int> percents;
};

std::vector<std::string_view> EnumNames(Drop::DropCondition);

/// The drop table. A missing id is null, and is not logged.
class Drops
{
public:
    explicit Drops(StaticRows<Drop> rows = {}) : rows(std::move(rows)) {}

    const Drop* GetDrop(int id) const { return rows.ValueOr(id).get(); }
    const Drop* operator[](int id) const { return GetDrop(id); }

private:
    StaticRows<Drop> rows;
};

}
