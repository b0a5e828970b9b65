#pragma once

#include "engine/async/Reactive.h"
#include "service/serverobjects/ItemCount.h"

#include <cstdint>
#include <map>
#include <string_view>

namespace tillwave
{

class ServerItems;

/// The inventory as the player sees it: a counter for each item, mirroring the stored profile. While a reward flies
/// to the HUD its count is held back, so that the counter ticks up on landing. Counters can go below 0.
class UserItems : public Lifetime
{
public:
    Signal<> Updated;
    Signal<const ItemCount&> OnDropStartEvent;
    Signal<const ItemCount&> OnDropFinishEvent;
    Signal<> OnAllDropFinishEvent;

    /// Takes over the counts that `items` has, less what is in flight.
    void Update(const ServerItems& items);

    /// With `real`, what is in flight is included.
    int GetCount(int itemId, bool real = false) const;
    int GetCount(const Item* item, bool real = false) const;
    int GetCount(std::string_view modelId) const;
    int GetCountWithDroped(int itemId) const { return GetCount(itemId, true); }
    int GetDropedCount(int itemId) const;
    int GetDropedCount(const Item* item) const;
    void SetCount(int itemId, int count);
    void SetCount(const Item* item, int count);

    int Money1() const;
    int Money2() const;

    /// Null for no item.
    const Reactive<int>* GetReactiveProperty(const Item* item);
    const Reactive<int>& ReactiveMoney1();
    const Reactive<int>& ReactiveMoney2();

    // These change the counters only; the stored profile is changed by a command. A count of an unknown item goes
    // to the counter of its own id, as it does in the stored profile.

    void AddItems(const Item* item, int count);
    void AddItems(const ItemCount& itemCount);
    void AddItems(const ItemCounts& itemCounts);

    /// Adds the counts and, while there is a HUD, lets them fly to it from the middle of the screen.
    void AddAndShow(const ItemCounts& itemCounts);

    void RemoveItems(const Item* item, int count);
    void RemoveItems(int itemId, int count) { RemoveItems(ItemCount(itemId, count)); }
    void RemoveItems(const ItemCount& itemCount);
    void RemoveItems(const ItemCounts& itemCounts);
    void Clear();

    /// For a count that has been credited already.
    void OnDropStart(const ItemCount& itemCount);
    void OnDropFinish(const ItemCount& itemCount);

    Promise<> ItemUse(const Item* item, int count);

    void LogAllForDebug() const;

private:
    void ChangeCount(int itemId, std::int64_t change);

    std::map<int, Reactive<int>> counters;
    std::map<int, int> inFlight;
};

}
