/*
 * Splits each item's count into what its counter shows and what is still flying to the HUD; the
 * two together make the real count. Counter changes, apart from `Clear`, go through `SetCount`,
 * which also emits `Updated`. `OnDropStart` moves an amount from the counter to the flying tally
 * and `OnDropFinish` moves it back, so the calls must come in pairs with equal counts.
 */
#include "player/UserItems.h"

#include "core/Game.h"
#include "engine/base/Strings.h"
#include "foundation/GameLogger.h"
#include "hud/HUDController.h"
#include "player/ServerDataUpdater.h"
#include "player/static/StaticData.h"
#include "service/network/Operations.h"
#include "service/provider/IServiceProvider.h"
#include "ui/items/DropController.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include <fmt/core.h>

namespace tillwave
{

namespace
{

/// Counts come from the server too, so a sum may not fit.
int Saturated(std::int64_t count)
{
    using Limits = std::numeric_limits<int>;
    return static_cast<int>(std::clamp<std::int64_t>(count, Limits::min(), Limits::max()));
}

/// The placeholder has the soft money's id, so its counter must not be touched.
bool IsUnknown(const Item* item)
{
    return item && item == Game::Static().Items.UnknownItem();
}

}

// With 10 stored and 3 in flight the counter is set to 7, and the landing brings it to 10. Items
// that the record doesn't mention keep their counters.
void UserItems::Update(const ServerItems& items)
{
    // A copy, because whoever watches a counter may change the stored items.
    for (const auto& [id, count] : ServerItems(items))
        SetCount(id, Saturated(std::int64_t{count} - GetDropedCount(id)));
}

int UserItems::GetCount(int itemId, bool real) const
{
    // Uses `find` so that asking for a count doesn't create a counter.
    const auto counter = counters.find(itemId);
    const std::int64_t shown = counter != counters.end() ? counter->second.Value() : 0;
    return Saturated(real ? shown + GetDropedCount(itemId) : shown);
}

int UserItems::GetCount(const Item* item, bool real) const
{
    return item ? GetCount(item->Id, real) : 0;
}

int UserItems::GetCount(std::string_view modelId) const
{
    return GetCount(Game::Static().Items[modelId]);
}

int UserItems::GetDropedCount(int itemId) const
{
    const auto flying = inFlight.find(itemId);
    return flying != inFlight.end() ? flying->second : 0;
}

int UserItems::GetDropedCount(const Item* item) const
{
    return item ? GetDropedCount(item->Id) : 0;
}

void UserItems::SetCount(int itemId, int count)
{
    counters[itemId].Set(count);
    Updated.Emit();
}

void UserItems::SetCount(const Item* item, int count)
{
    if (item)
        SetCount(item->Id, count);
}

// The change is 64-bit so that callers can negate any `int` and the sum can't overflow before it
// is clamped.
void UserItems::ChangeCount(int itemId, std::int64_t change)
{
    SetCount(itemId, Saturated(GetCount(itemId) + change));
}

int UserItems::Money1() const
{
    return GetCount(Game::Static().Items.Money1());
}

int UserItems::Money2() const
{
    return GetCount(Game::Static().Items.Money2());
}

const Reactive<int>* UserItems::GetReactiveProperty(const Item* item)
{
    // Creates the counter at 0 if needed, so it can be watched before the item is first received.
    // `std::map` keeps its elements in place, so the pointer survives later insertions.
    return item ? &counters[item->Id] : nullptr;
}

const Reactive<int>& UserItems::ReactiveMoney1()
{
    return *GetReactiveProperty(Game::Static().Items.Money1());
}

const Reactive<int>& UserItems::ReactiveMoney2()
{
    return *GetReactiveProperty(Game::Static().Items.Money2());
}

void UserItems::AddItems(const Item* item, int count)
{
    if (item)
        ChangeCount(item->Id, count);
}

void UserItems::AddItems(const ItemCount& itemCount)
{
    if (itemCount.Item())
        ChangeCount(itemCount.ItemId, itemCount.Count);
}

void UserItems::AddItems(const ItemCounts& itemCounts)
{
    for (const ItemCount& itemCount : itemCounts)
        AddItems(itemCount);
}

void UserItems::AddAndShow(const ItemCounts& itemCounts)
{
    // Credited before the flight, as `OnDropStart` expects; without a HUD the full counts simply
    // stay.
    AddItems(itemCounts);
    if (DropController* drops = Game::HUD().DropController())
        drops->DropItems(itemCounts);
}

// An item with a time item is paid in that one instead: removing 2 with a `Value` of 30 takes 60
// from the time item's counter.
void UserItems::RemoveItems(const Item* item, int count)
{
    std::int64_t amount = count;
    if (item && item->HasTimeItem())
    {
        // Must come before `item` is replaced, because the `Value` needed is that of the original
        // item.
        amount *= item->Value;
        item = item->TimeItem();
        if (IsUnknown(item))
            return;
    }
    if (item)
        ChangeCount(item->Id, -amount);
}

void UserItems::RemoveItems(const ItemCount& itemCount)
{
    if (IsUnknown(itemCount.Item()))
        ChangeCount(itemCount.ItemId, -std::int64_t{itemCount.Count});
    else
        RemoveItems(itemCount.Item(), itemCount.Count);
}

void UserItems::RemoveItems(const ItemCounts& itemCounts)
{
    for (const ItemCount& itemCount : itemCounts)
        RemoveItems(itemCount);
}

void UserItems::Clear()
{
    // Counters are zeroed, not erased, so that pointers from `GetReactiveProperty` stay valid.
    // What is in flight is left alone, and `Updated` is not emitted.
    for (auto& [id, counter] : counters)
        counter.Set(0);
}

void UserItems::OnDropStart(const ItemCount& itemCount)
{
    // Raised before the counter drops, so listeners to `Updated` already see the right real count:
    // 10 becomes 7 shown plus 3 flying.
    inFlight[itemCount.ItemId] = Saturated(std::int64_t{GetDropedCount(itemCount.ItemId)} + itemCount.Count);

    // Withheld from the counter that the landing raises again, not from the item that a removal would take instead.
    ChangeCount(itemCount.ItemId, -std::int64_t{itemCount.Count});
    OnDropStartEvent.Emit(itemCount);
}

void UserItems::OnDropFinish(const ItemCount& itemCount)
{
    if (const int left = Saturated(std::int64_t{GetDropedCount(itemCount.ItemId)} - itemCount.Count); left > 0)
        inFlight[itemCount.ItemId] = left;
    else
        inFlight.erase(itemCount.ItemId);

    AddItems(itemCount);
    OnDropFinishEvent.Emit(itemCount);
    if (inFlight.empty())
        OnAllDropFinishEvent.Emit();
}

Promise<> UserItems::ItemUse(const Item* item, int count)
{
    // `item` must not be null. The counters are not touched here; they follow when the response is
    // applied.
    return Game::ServiceProvider()
        .RequestPromise(ItemUseOperation{item->Id, count}, true)
        .Then(ServerDataUpdater::Apply);
}

void UserItems::LogAllForDebug() const
{
    std::vector<std::string> entries;
    for (const auto& [id, count] : inFlight)
        entries.push_back(fmt::format("item_{} = {}", id, count));
    GameLogger::Debug(entries.empty() ? "CurrentDrop is null" : "CurrentDrop = " + Strings::Join(entries, ", "));
}

}
