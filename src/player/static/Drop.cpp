/*
 * Works out what a drop gives, either by rolling or by listing everything it can hold.
 * `BuildEntries` turns the table's parallel maps into entries once a row is read. `Flatten` then
 * walks nested drops with a choosing function, `RolledEntries` for a real reward and `AllEntries`
 * for a listing, and `CountsOf` turns the remaining entries into items with counts.
 */
#include "player/static/Drop.h"

#include "core/Game.h"
#include "engine/base/Random.h"
#include "engine/base/Strings.h"
#include "foundation/GameLogger.h"
#include "player/static/StaticData.h"

#include <algorithm>
#include <iterator>

#include <fmt/core.h>

namespace tillwave
{

namespace
{

using Entries = std::vector<DropItem>;
using Choose = Entries (*)(const Drop&);

Entries AllEntries(const Drop& drop)
{
    return drop.DropItems;
}

// Draws one entry by weight. Percentages of 20, 30 and 50 total 100; a roll of 45 passes the first
// sum, 20, and stops at the second, 50. The weights need not add up to 100, and an empty list
// gives nothing.
Entries RollOne(const Entries& entries)
{
    float total = 0;
    for (const DropItem& entry : entries)
        total += static_cast<float>(entry.Percent);

    const float roll = Random::Value() * total;
    float sum = 0;
    for (const DropItem& entry : entries)
    {
        sum += static_cast<float>(entry.Percent);
        if (sum >= roll)
            return {entry};
    }
    return {};
}

Entries RollEach(Entries entries)
{
    // The roll is made once for the whole list, so the entries are not independent. A roll of 40
    // keeps entries of 100 and 50 and drops one of 30, and the 30 never comes without the 50.
    const float roll = Random::Value() * 100;
    std::erase_if(entries, [&](const DropItem& entry) { return roll > static_cast<float>(entry.Percent); });
    return entries;
}

Entries RolledEntries(const Drop& drop)
{
    switch (drop.Condition)
    {
    case Drop::DropCondition::AND: return RollEach(drop.DropItems);
    case Drop::DropCondition::OR: return RollOne(drop.DropItems);
    }
    return {};
}

/// The chosen entries, each reference to a drop replaced by what is chosen from that drop. `path` holds the drops
/// that led here.
Entries Flatten(const Drop& drop, Choose choose, std::vector<const Drop*> path = {})
{
    // `path` is passed by value, so each branch sees only its own ancestors. The same drop may
    // therefore appear twice side by side; only a drop inside itself is stopped.
    if (std::ranges::find(path, &drop) != path.end())
    {
        GameLogger::Error(fmt::format("Drop {} contains itself", drop.Id));
        return {};
    }
    path.push_back(&drop);

    Entries leaves;
    // The choice is made anew at each visit, so a drop referenced twice rolls twice.
    for (const DropItem& entry : choose(drop))
    {
        if (entry.Type() == DropItem::DropItemType::Item)
            leaves.push_back(entry);
        else if (const Drop* inner = entry.Drop())
            std::ranges::copy(Flatten(*inner, choose, path), std::back_inserter(leaves));
    }
    return leaves;
}

// Entries of the same item are not merged; each gives its own count.
ItemCounts CountsOf(const Entries& entries)
{
    // The placeholder of an item that the table lacks carries the soft money's id, so it would be paid as soft money.
    // Its lookup has logged it.
    const Item* unknown = Game::Static().Items.UnknownItem();
    ItemCounts counts;
    for (const DropItem& entry : entries)
        if (const Item* item = entry.Item(); item && item != unknown)
            counts.emplace_back(item, entry.Count);
    return counts;
}

// Reads the number only if the reference names this table. "items:5" gives 5 for "items" and 0 for
// "drops", which is how an entry ends up as an item or a drop. A matching table without a readable
// number throws.
int ReferencedId(const std::vector<std::string>& reference, std::string_view table)
{
    if (reference.front() != table)
        return 0;
    const std::optional<int> id = reference.size() > 1 ? Strings::Parse<int>(reference[1]) : std::nullopt;
    if (!id)
        throw JsonError(fmt::format("a reference to \"{}\" has no number", table));
    return *id;
}

}

const Item* DropItem::Item() const
{
    return Game::Static().Items[ItemId];
}

const Drop* DropItem::Drop() const
{
    // An id of 0 marks an item entry, so the table is not asked.
    return DropId != 0 ? Game::Static().Drops[DropId] : nullptr;
}

ItemCounts Drop::GenerateForUser() const
{
    return CountsOf(Flatten(*this, RolledEntries));
}

ItemCounts Drop::GetItems() const
{
    return CountsOf(DropItems);
}

ItemCounts Drop::GetItems(bool needBase, bool needOther) const
{
    Entries entries = GetAllDropItems();
    std::erase_if(entries, [&](const DropItem& entry) {
        const Item* item = entry.Item();
        // The condition groups as `(item && item->IsBase()) ? needBase : needOther`. An entry
        // without an item thus falls under the others, and `CountsOf` drops it later.
        return !(item && item->IsBase() ? needBase : needOther);
    });
    return CountsOf(entries);
}

std::vector<DropItem> Drop::GetAllDropItems() const
{
    return Flatten(*this, AllEntries);
}

std::vector<const Item*> Drop::GetAllItems() const
{
    std::vector<const Item*> items;
    // The linear search removes duplicates while keeping the order of first appearance.
    for (const DropItem& entry : GetAllDropItems())
        if (const Item* item = entry.Item(); item && std::ranges::find(items, item) == items.end())
            items.push_back(item);
    return items;
}

int Drop::GetMoney1() const
{
    // Looks only at this drop's own entries and returns the first match's count, without rolling
    // or descending into nested drops.
    const auto money = std::ranges::find(DropItems, Game::Static().Items.Money1(), &DropItem::Item);
    return money != DropItems.end() ? money->Count : 0;
}

// Joins the three maps by their shared key; the references decide which entries exist. Each entry
// stores this drop's address, so the drop must stay where it is afterwards.
void Drop::BuildEntries()
{
    for (const auto& [key, text] : references)
    {
        const std::vector<std::string> reference = Strings::Split(text, ':');
        DropItems.push_back({.Id = Id + ":" + text,
                             .ItemId = ReferencedId(reference, "items"),
                             .DropId = ReferencedId(reference, "drops"),
                             .Percent = percents.ValueOr(key),
                             .Count = counts.ValueOr(key),
                             .ParentDrop = this});
    }
    references.clear();
    counts.clear();
}

void Drop::Describe(Fields<Drop>& fields)
{
    fields.Add("id", &Drop::Id);
    fields.Add("cmltv", &Drop::IsCumulativeProbability);
    fields.Add("type", &Drop::SeasonType);
    fields.Add("it", &Drop::references);
    fields.Add("cnt", &Drop::counts);
    fields.Add("prc", &Drop::percents);
    fields.Add("condition", &Drop::Condition);
    // Has to wait until the row is read, since building needs the id and all three maps.
    fields.AfterRead(&Drop::BuildEntries);
}

std::vector<std::string_view> EnumNames(Drop::DropCondition)
{
    return {"AND", "OR"};
}

}
