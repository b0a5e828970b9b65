#pragma once

#include "service/serverobjects/ItemCount.h"

namespace tillwave
{

/// The one test of whether the player can pay. With `needOpenBank` a shortfall opens the bank; with `real`, rewards
/// still flying to the HUD count too.
class GameChecks
{
public:
    bool EnoughItems(const ItemCount& needItem, bool needOpenBank = true, bool real = false) const;
    bool EnoughItems(const Item* item, int count, bool needOpenBank = true, bool real = false) const;

    /// Stops at the first shortfall, so the bank opens at most once.
    bool EnoughItems(const ItemCounts& needItems, bool needOpenBank = true, bool real = false) const;

    bool IsSocialAdvAvailable() const { return true; }
    bool NeedFb() const { return true; }
};

}
