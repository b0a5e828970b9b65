#pragma once

#include "gameplay/mapobjects/goods/MapObjectSlot.h"

namespace tillwave
{

/// A pile of money that the player collects by standing in its box trigger. It keeps its total in the record of the
/// desk or machine that it belongs to, which is saved together with the money that the player has collected.
class MapObjectMoneyContainer : public MapObjectBase
{
public:
    static void Describe(Fields<MapObjectMoneyContainer>& fields);

    void Init(tillwave::UserMapObject* data, MapBase& owner) override;

    // The data is the desk's: a pile shows whether or not that is bought, and takes no part in its upgrades.
    void UpdateByUserMapObject() override {}
    bool CanUpgrade() const override { return false; }

    /// Keeps the total as the bonus in `desk`'s record, whose money is its own pile's, and shows what is left of it.
    void KeepBonusOf(tillwave::UserMapObject& desk);

    void AddMoney(int value, bool updateMoneyInMapObject = true);

    /// Lays new pieces out on another grid, however many there are.
    void AddMoney(int value, int widthX, int widthZ, bool updateMoneyInMapObject);

    /// The worth of the pieces that lie here.
    std::int64_t Amount() const;
    int PieceCount() const { return slots->ProductSlotsCount(); }

    /// The player has emptied a pile that has a stored record.
    Signal<MapObjectMoneyContainer&> AmountChanged;

private:
    void OnPlayerCollideStay(Player& player) override;

    void AddPieces(int value, int limit, const std::function<MapObjectSlot&()>& addSlot);
    int MoneyInOnePiece() const;
    /// Null for a pile that keeps nothing.
    int* StoredTotal() const;
    void Store(int change);

    // Authored
    Ref<MapObjectComponentSlotsAuto> slots;
    int maxCount = 200; ///< Beyond this many pieces the last one grows.

    tillwave::UserMapObject* bonusOf = nullptr;
};

/// Scatters money around the character it sits on.
class ThrowingMoney : public Component
{
public:
    static void Describe(Fields<ThrowingMoney>& fields);

    /// Throws `count` pieces worth `weight` each, `delay` seconds apart, onto the floor at height `floorY`.
    void Activate(float floorY, float delay, int count, int weight);

private:
    void OnUpdate() override;

    void Throw();

    // Authored
    Ref<Object> wallet;  ///< Where the pieces start.
    float rangeZone = 1; ///< How far they scatter.

    int allNumber = 0;
    float positionY = 0;
    float emissionDelay = 0;
    int spawnNumber = 0;
    int weightMoney = 0;
    double nextSpawnTime = 0;
};

/// Hands a thrown piece of money to the player who steps on it.
class IssuerProduct : public Component
{
public:
    void Init(MapObjectProduct& piece);

private:
    void OnTriggerStay(Object& other) override;

    Ref<MapObjectProduct> product;
};

}
