#include "player/GameChecks.h"

#include "core/Game.h"
#include "foundation/GameLogger.h"
#include "hud/windows/BankWindow.h"
#include "player/UserData.h"
#include "player/UserItems.h"

#include <algorithm>

#include <fmt/core.h>

namespace tillwave
{

bool GameChecks::EnoughItems(const ItemCount& needItem, bool needOpenBank, bool real) const
{
    const Item* item = needItem.Item();
    if (!item)
    {
        GameLogger::Warning(fmt::format("Item not found (id={})", needItem.ItemId));
        return true;
    }
    if (Game::User().Items().GetCount(item, real) >= needItem.Count)
        return true;
    if (needOpenBank)
        BankWindow::Of();
    return false;
}

bool GameChecks::EnoughItems(const Item* item, int count, bool needOpenBank, bool real) const
{
    return EnoughItems(ItemCount(item, count), needOpenBank, real);
}

bool GameChecks::EnoughItems(const ItemCounts& needItems, bool needOpenBank, bool real) const
{
    return std::ranges::all_of(needItems, [&](const ItemCount& need) { return EnoughItems(need, needOpenBank, real); });
}

}
