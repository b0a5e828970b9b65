#pragma once

#include "gameplay/mapobjects/IBreakdownable.h"
#include "gameplay/mapobjects/MapObjectBase.h"
#include "gameplay/mapobjects/TimeDelayChecker.h"

namespace tillwave
{

class MapUpgradeBubble;
class WorldText;

/// Takes the money for another object's next level from a player who stands still on it.
///
/// Its animator gets the paid share as "load". A child named "load" and descendants named "body" are hidden during
/// the upgrade.
class MapObjectBuyPoint : public MapObjectBase, public IBreakdownable
{
public:
    MapObjectBuyPoint() : IBreakdownable(NavigationObjectType::Quest) {}

    static void Describe(Fields<MapObjectBuyPoint>& fields);

    const Ref<MapObjectBase>& BuyObject() const { return buyObject; }

    void UpdateByUserMapObject() override;

    /// Pays the rest of the price in premium money.
    void AddMoneyToUpgradeForce();

    /// Offers that, when the player has no soft money and little is missing.
    void CreateUpgradeBubble();
    void DestroyUpgradeBubble();

private:
    void OnPlayerCollideEnter(Player& player) override;
    void OnPlayerCollideStay(Player& player) override;
    void OnPlayerCollideExit(Player& player) override;

    tillwave::UserMapObject* BuyData() const;
    bool FoyerSpecial() const;
    void ShowNextLevel();
    void UpdateMoney();
    void StartUpgrade();
    void SetViewShown(bool shown);

    // Authored
    Ref<MapObjectBase> buyObject;
    Ref<WorldText> moneyCount; ///< What is left to pay.
    Ref<WorldText> title;      ///< The level on offer; optional.

    TimeDelayChecker payChecker{0.1f};
    bool wasAnnounced = false;
    Ref<MapUpgradeBubble> upgradeBubble;
};

}
