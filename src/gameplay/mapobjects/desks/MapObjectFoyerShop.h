#pragma once

#include "gameplay/mapobjects/desks/MapObjectCashbox.h"

namespace tillwave
{

class MapObjectBuyPoint;
class TransitionPoint;

/// The desk before a door of the foyer. Buying it opens the shop behind that door.
class MapObjectFoyerShop final : public MapObjectStaffedDesk
{
public:
    static void Describe(Fields<MapObjectFoyerShop>& fields);

    void Init(tillwave::UserMapObject* data, MapBase& owner) override;

    /// The location that it opens.
    int TransitionId() const;

private:
    bool IsPreviousShopDone() const;
    void GrantBonus();
    void UpdateBuyPoint();
    void OnLevelChanged();

    // Authored
    Ref<TransitionPoint> transitionLock;
    Ref<MapObjectBuyPoint> buyPoint;
    Ref<MapObjectMoneyContainer> bonusContainer; ///< Gets the reward for finishing the shop before.
    bool ignorePrevious = false;                 ///< Leaves the buy point's visibility alone.
};

}
