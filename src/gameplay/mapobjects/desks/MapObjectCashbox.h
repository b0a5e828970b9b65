#pragma once

#include "gameplay/mapobjects/desks/MapObjectWithCashAbstract.h"

namespace tillwave
{

class Animator;
class BotComponentCashier;
class BotComponentCustomer;
struct Item;
class MapObjectProduct;
class SpriteRenderer;

/// A desk where customers pay for goods.
class MapObjectCashboxAbstract : public MapObjectWithCashAbstract
{
public:
    virtual bool IsAvailableForProduct(const MapObjectProduct&) const { return true; }

private:
    /// `hand` is the customer's slot that holds the product.
    virtual void ServeCustomer(BotComponentCustomer& customer, MapObjectSlot& hand) = 0;

    void Serve(CharacterBase& character) final;
};

/// A desk that sells only while it is staffed: by the player in its trigger zone or by a cashier.
class MapObjectStaffedDesk : public MapObjectCashboxAbstract
{
public:
    static void Describe(Fields<MapObjectStaffedDesk>& fields);

    bool IsWorking() const override { return isPlayerAsCashier || cashier; }
    bool IsPlayerAsCashier() const { return isPlayerAsCashier; }

    const Ref<MapObjectStayPoint>& CasherStayPoint() const { return casherStayPoint; }
    const Ref<BotComponentCashier>& Cashier() const { return cashier; }
    void SetCashier(Ref<BotComponentCashier> value);

protected:
    virtual void OnStaffChanged() {}

    /// Gives the seconds that the sale takes.
    virtual float BeginSale() { return SERVICE_TIME; }

    /// Gives the money that the sale brings.
    virtual int FinishSale(int price) { return price; }

private:
    void OnPlayerCollideEnter(Player& player) override;
    void OnPlayerCollideExit(Player& player) override;
    void ServeCustomer(BotComponentCustomer& customer, MapObjectSlot& hand) override;

    // Authored
    Ref<MapObjectStayPoint> casherStayPoint;

    Ref<BotComponentCashier> cashier;
    bool isPlayerAsCashier = false;
};

/// A shop's cash desk. A sprite below it whose name contains "back_outline" turns green while it is staffed.
class MapObjectCashbox final : public MapObjectStaffedDesk
{
public:
    static void Describe(Fields<MapObjectCashbox>& fields);

    void Init(tillwave::UserMapObject* data, MapBase& owner) override;
    void UpdateByUserMapObject() override;

private:
    void OnStaffChanged() override;
    float BeginSale() override;
    int FinishSale(int price) override;

    void PlayTimer(float seconds);
    void SetProgress(float progress);

    // Authored
    Ref<Animator> loader; ///< Shows the sale's progress through its float "load".

    Ref<SpriteRenderer> cashierBackOutline;
};

}
