#pragma once

#include "gameplay/mapobjects/MapObjectBase.h"
#include "gameplay/mapobjects/TimeDelayChecker.h"

#include <functional>

namespace tillwave
{

class CharacterBase;
class MapObjectMoneyContainer;
class MapObjectQueue;
class MapObjectSlot;
class MapObjectStayPoint;

/// A desk or machine: it serves whoever comes from its queue to its buyer's place, and is paid onto its pile.
class MapObjectWithCashAbstract : public MapObjectBase
{
public:
    static void Describe(Fields<MapObjectWithCashAbstract>& fields);

    void Init(tillwave::UserMapObject* data, MapBase& owner) override;

    const Ref<MapObjectSlot>& ProductSlot() const { return productSlot; }
    MapObjectStayPoint& ServeCustomerStayPoint() const { return *buyerStayPoint; }
    MapObjectQueue& Queue() const { return *queue; }
    const Ref<MapObjectMoneyContainer>& MoneyContainer() const { return moneyContainer; }

    /// Can serve now.
    virtual bool IsWorking() const = 0;

    /// The head of the queue may step up.
    virtual bool HasRoom() const;

protected:
    static constexpr float SERVICE_TIME = 2;

    /// 2 with the VIP pack, else 1.
    static int PackFactor();

    /// Holds both still for `seconds`, then gives `finish` the character, or null if it has vanished.
    void Attend(CharacterBase& character, float seconds, std::function<void(const CharacterBase*)> finish);

private:
    virtual void Serve(CharacterBase& character) = 0;

    void OnUpdate() override;

    // Authored
    Ref<MapObjectSlot> productSlot; ///< Where the product lies while it is paid for; a machine needs none.
    Ref<MapObjectStayPoint> buyerStayPoint;
    Ref<MapObjectQueue> queue;
    Ref<MapObjectMoneyContainer> moneyContainer;

    TimeDelayChecker delayChecker{0.5f};
};

}
