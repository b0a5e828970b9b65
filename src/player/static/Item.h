#pragma once

#include "engine/async/Reactive.h"
#include "player/static/StaticCollection.h"
#include "service/serverobjects/ItemCount.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace tillwave
{

struct Drop;

namespace ItemType
{

inline constexpr std::string_view COMMON = "Common";
inline constexpr std::string_view MAP_BOOST = "map_boost";

}

/// Anything the player can own, spend or receive. Two items are the same when their addresses are.
struct Item : StaticCollectionItemCode
{
    static constexpr std::string_view MONEY1 = "Money1";
    static constexpr std::string_view MONEY2 = "Money2";
    static constexpr std::string_view TRASH = "Trash";
    static constexpr std::string_view NOADS = "noads";
    static constexpr std::string_view CLEANER_PACK = "cleaner_pack";
    static constexpr std::string_view VIP_PACK = "vip_pack";
    static constexpr std::string_view BOOST_CLEANER = "cleaner_boost";
    static constexpr std::string_view BOOST_SPEED = "speed_boost";
    static constexpr std::string_view BOOST_MONEY = "money_boost";
    static constexpr std::string_view BOOST_PREMIUM_VISITOR = "premium_visitor";
    static constexpr std::string_view BOOST_PLUMBER = "plumber_boost";
    static constexpr std::string_view BOOST_ROBOT = "robot_boost";
    static constexpr std::string_view BOOST_SNACK_EMPLOYEE = "snack_employee_boost";
    static constexpr std::string_view BOOST_CLIMATE_EMPLOYEE = "climate_employee_boost";

    /// The codes of the items whose count is the time at which they run out. This game has none.
    static constexpr std::array<std::string_view, 0> TIME_ITEMS{};

    /// For boosters, in seconds: between appearances, on the map, and of play before the first appearance.
    int SpawnTime = 0;
    int LifeTime = 0;
    int RegSpawnTime = 0;

    std::string Type{ItemType::COMMON};

    /// A boost's running time in seconds, or how much of `TimeItem` one of these is worth.
    int Value = 0;
    int NeedLevel = 0;
    std::string IconReplace;
    std::string TimeItemId;
    std::string EternalBoostName;
    int DropId = 0;

    std::string Name() const;
    std::string Description() const;
    std::string ToString() const;
    std::string IconPath() const;
    std::string StraightIconPath() const { return IconPath(); }
    std::string GetProductPath() const { return "Products/" + ModelId; }
    std::string GetProductDefaultPath() const { return GetProductPath(); }

    /// What is rolled and credited in place of this item, if anything.
    const tillwave::Drop* Drop() const;

    /// The item that is really taken when this one is removed.
    bool HasTimeItem() const { return !TimeItemId.empty(); }
    const Item* TimeItem() const;
    const Item* CorrespondingEternalBoost() const;

    /// Whether it is one of the `TIME_ITEMS`, or adds time to one.
    bool IsTimeItem() const { return std::ranges::count(TIME_ITEMS, ModelId) > 0; }
    bool IsEternalBoostAdd() const { return std::ranges::count(TIME_ITEMS, TimeItemId) > 0; }

    /// The boost of which this is the eternal form; null unless `IsEternalBoostAdd`.
    const Item* CorrespondingBoost() const;

    bool IsMoney1() const;
    bool IsBase() const { return IsMoney1(); }
    std::int64_t ValueToTime() const { return Value; }

    /// The player's count, read as Unix seconds, has not passed.
    bool IsTimerActive() const;

    ItemCount CreateItemCount(int count) const { return {this, count}; }

    /// 0 while there is no inventory.
    int UserAmount() const;
    ItemCount UserItemCount() const { return {this, UserAmount()}; }
    const Reactive<int>& UserReactive() const;

    static void Describe(Fields<Item>& fields);
};

/// The item table. Its placeholder for unknown keys looks like the soft money but is another item.
class Items : public StaticCollectionCode<Item>
{
public:
    Items() = default;

    /// Throws when the soft money is not among the rows.
    explicit Items(const StaticRows<Item>& rows);
    explicit Items(const RawJson& table) : Items(ReadTable<StaticRows<Item>>(table)) {}

    const Item* Money1() const { return WellKnown(Item::MONEY1); }
    const Item* Money2() const { return WellKnown(Item::MONEY2); }
    const Item* Trash() const { return WellKnown(Item::TRASH); }
    const Item* CleanerPack() const { return WellKnown(Item::CLEANER_PACK); }
    const Item* VipPack() const { return WellKnown(Item::VIP_PACK); }
    const Item* BoostCleaner() const { return WellKnown(Item::BOOST_CLEANER); }
    const Item* BoostSpeed() const { return WellKnown(Item::BOOST_SPEED); }
    const Item* BoostMoney() const { return WellKnown(Item::BOOST_MONEY); }
    const Item* BoostPremiumVisitor() const { return WellKnown(Item::BOOST_PREMIUM_VISITOR); }
    const Item* BoostPlumber() const { return WellKnown(Item::BOOST_PLUMBER); }
    const Item* BoostRobot() const { return WellKnown(Item::BOOST_ROBOT); }
    const Item* BoostSnackEmployee() const { return WellKnown(Item::BOOST_SNACK_EMPLOYEE); }
    const Item* BoostClimateEmployee() const { return WellKnown(Item::BOOST_CLIMATE_EMPLOYEE); }

    std::vector<const Item*> GetAllByType(std::string_view type) const;

private:
    const Item* WellKnown(std::string_view code) const;

    mutable std::map<std::string_view, const Item*> wellKnown;
};

}
