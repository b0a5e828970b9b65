#pragma once

#include "gameplay/characters/BotComponentMover.h"

namespace tillwave
{

class MapObjectBoostPremiumVisitor;

/// Where the premium visitor waits for the player, and the way it walks afterwards.
class MapObjectPremiumVisitorPath final : public MapObjectBase
{
public:
    static void Describe(Fields<MapObjectPremiumVisitorPath>& fields);

    MapObjectQueue& Queue() const { return *queue; }
    const Ref<MapObjectStayPoint>& ServePlayerStayPoint() const { return servePlayerStayPoint; }

private:
    // Authored
    Ref<MapObjectQueue> queue;                    ///< Its places are the walk, in order.
    Ref<MapObjectStayPoint> servePlayerStayPoint; ///< Not below the queue.
};

/// A guest who waits with an offer and, when that is bought, walks through the shop throwing money. Its object also
/// carries a `ThrowingMoney`.
class BotComponentPremiumVisitor final : public BotComponentMover
{
public:
    static void Describe(Fields<BotComponentPremiumVisitor>& fields);

    void Init(MapObjectBase& owner) override;

    /// Takes the offer that it will show once it has arrived.
    void Prepare(MapObjectBoostPremiumVisitor& prompt);

    /// Starts the walk, with `piecesPerStep` pieces worth `weight` between two places. False when it cannot walk.
    bool ActivateReward(int weight, int piecesPerStep);

private:
    void CheckNoneState() override;
    void CheckMovingToMapObject() override;
    void CheckOnMapObject() override;

    // A walk that has been paid for is not given up.
    bool CheckStayPointIsEmpty() const override { return spawnNumberForStep == 0; }

    void WalkThrowing(const Ref<MapObjectStayPoint>& point);

    // Authored
    Ref<Object> pointBoost; ///< Where the offer sits.

    Ref<MapObjectPremiumVisitorPath> path;
    Ref<MapObjectBoostPremiumVisitor> boost;
    int weightMoney = 0;
    int spawnNumberForStep = 0;
};

}
