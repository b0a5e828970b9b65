/*
 * Tracks the reached step of each upgrade of one location, as pointers into the location's step
 * tables keyed by type and id. Reset puts the upgrades at their first step, and Update then moves
 * those that a stored record names. A purchase checks the balance, sends the operation, and
 * charges the live items and applies the response only when it comes back without an error.
 */
#include "player/UserMapUpgrades.h"

#include "core/Game.h"
#include "core/SoundManager.h"
#include "foundation/GameLogger.h"
#include "gameplay/map/PostPurchaseActionController.h"
#include "player/GameChecks.h"
#include "player/ServerDataUpdater.h"
#include "player/UserData.h"
#include "player/UserItems.h"
#include "service/network/Operations.h"
#include "service/provider/IServiceProvider.h"
#include "service/serverobjects/ServerMaps.h"

#include <optional>

namespace tillwave
{

void UserMapUpgrades::Reset()
{
    current.clear();
    // An upgrade without steps gets no entry, as index 0 is not below a size of 0; looking it up
    // then gives null.
    for (const auto& [type, ids] : MapData::UpgradesByTypes())
        for (const std::string& id : ids)
            SetStep(type, id, 0);
}

void UserMapUpgrades::Update(const ServerMapData& record)
{
    // Upgrades that the record does not name keep their present step; going back to the start
    // takes a Reset.
    for (const auto& [type, steps] : record.Upgrades)
        for (const auto& [id, index] : steps)
            SetStep(type, id, index);
}

void UserMapUpgrades::SetStep(const std::string& type, const std::string& id, int index)
{
    const MapData::UpgradeSteps& steps = location.GetUpgradesByTypeAndId(type, id);
    // With three steps, 0 to 2 are accepted, while -1 and 3 leave the former step in place. The
    // pointer stays good only as long as the location's table is neither moved nor resized.
    if (index >= 0 && index < std::ssize(steps))
        current[{type, id}] = &steps[index];
}

const UpgradeData* UserMapUpgrades::GetUpgradeByTypeAndId(const std::string& type, const std::string& id) const
{
    const auto found = current.find({type, id});
    return found != current.end() ? found->second : nullptr;
}

const UpgradeData* UserMapUpgrades::GetNextUpgradeByTypeAndId(const std::string& type, const std::string& id) const
{
    return location.GetNextUpgrade(GetUpgradeByTypeAndId(type, id), type, id);
}

float UserMapUpgrades::GetValue(const std::string& type, const std::string& id) const
{
    const UpgradeData* step = GetUpgradeByTypeAndId(type, id);
    return step ? step->Value : 0;
}

void UserMapUpgrades::Upgrade(const std::string& type, const std::string& upgradeId, PriceType price)
{
    const UpgradeData* next = GetNextUpgradeByTypeAndId(type, upgradeId);
    if (!next)
        return;

    std::optional<ItemCount> cost;
    // Any other price type leaves the cost unset: there is no balance check and no charge to the
    // live items, but the type still goes out with the operation.
    if (price == PriceType::MONEY_1 || price == PriceType::MONEY_2)
    {
        cost = price == PriceType::MONEY_1 ? next->PriceMoney1 : next->PriceMoney2;
        if (!Game::Checks().EnoughItems(*cost))
            return;
    }

    // The counter follows the stored profile only once the command has taken the price from it: a step that the
    // stored profile cannot take (its table changed under it) is refused, and must cost nothing.
    Game::ServiceProvider()
        .RequestPromise(MapUpgradeStaffOperation{location.Id, type, upgradeId, price}, true)
        .Then([cost, upgradeId](const ResponsePtr& response) {
            // The callback holds its own copy of the cost, so it charges exactly the price that
            // was checked before sending.
            if (!response->Error.empty())
            {
                GameLogger::Warning("[UserMapUpgrades] " + response->Error);
                return;
            }
            if (cost)
                Game::User().Items().RemoveItems(*cost);
            Game::Sound().OnUnitUpgrade();
            // The response is applied before the event goes out, so listeners run after the new
            // data has been taken in.
            ServerDataUpdater::Apply(response);
            PostPurchaseActionController::OnUnitUpgrade().Emit(upgradeId);
        })
        .Done();
}

}
