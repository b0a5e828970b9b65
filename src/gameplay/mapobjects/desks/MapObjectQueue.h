#pragma once

#include "gameplay/mapobjects/MapObjectStayPoint.h"

namespace tillwave
{

class MapObjectWithCashAbstract;

/// A line of places in front of one or more desks or machines. Its own object carries the stay points.
class MapObjectQueue : public MapObjectBase
{
public:
    void Init(tillwave::UserMapObject* data, MapBase& owner) override;

    MapObjectComponentStayPoints& StayPoints() const { return *stayPoints; }

    const std::vector<Ref<MapObjectWithCashAbstract>>& Targets() const { return targets; }
    Ref<MapObjectWithCashAbstract> FirstTarget() const;
    void AddTarget(MapObjectWithCashAbstract& target);

    /// Whether one of its targets is bought.
    bool IsOpen() const;

    /// The buyer's place of a random target that can take the character now.
    Ref<MapObjectStayPoint> GetFirstAvailableTargetStayPoint(const CharacterBase& character) const;

private:
    Ref<MapObjectComponentStayPoints> stayPoints;
    std::vector<Ref<MapObjectWithCashAbstract>> targets;
};

}
