#pragma once

#include "gameplay/characters/BotComponentMover.h"

namespace tillwave
{

class MapObjectCashboxAbstract;
class MapObjectProduct;
class MapObjectStand;

/// Takes one product from a stand and queues to pay for it.
class BotComponentCustomer final : public BotComponentMover
{
public:
    void Init(MapObjectBase& owner) override;

    /// Walks to any stand that has a free place.
    void CheckForStandWithProducts();

private:
    void OnUpdate() override;
    void OnDestroyed() override;
    void CheckNoneState() override;
    void CheckOnMapObject() override;

    Ref<MapObjectCashboxAbstract> ChooseDesk(const MapObjectProduct& product) const;
    void OnNearStand(MapObjectStand& stand);
};

/// The entrance: lets customers in, the faster the more desks there are, while stands and queues have room.
class MapObjectBuyerSpawner final : public MapObjectBase
{
    void OnUpdate() override;

    bool HasRoom() const;

    TimeDelayChecker delayChecker{2};
};

}
