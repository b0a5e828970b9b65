/*
 * Counts completed sales and, once a randomly drawn number is reached, draws by weight whether a
 * cashier, a porter or a customer takes the next break. Counting begins only after `TryStart` has
 * found both a cashier crew and a porter; an employee upgrade triggers that test again. A cashier
 * or a free porter is sent off at once, while the other outcomes only set a flag that callers read
 * through the two ready tests.
 */
#include "gameplay/map/PostPurchaseActionController.h"

#include "foundation/Collections.h"
#include "gameplay/characters/BotComponentStaff.h"
#include "gameplay/map/MapBase.h"
#include "gameplay/map/UserProgress.h"
#include "gameplay/mapobjects/desks/MapObjectCashbox.h"
#include "gameplay/mapobjects/desks/MapObjectQueue.h"
#include "gameplay/mapobjects/goods/MapObjectSlot.h"
#include "gameplay/mapobjects/machines/MapObjectMachines.h"
#include "player/UserMap.h"

#include <algorithm>

namespace tillwave
{

namespace
{

struct UnitUpgrades
{
    Signal<const std::string&> Bought;
};

/// One of the staff goes only when another stays.
constexpr std::size_t LEAST_AT_WORK = 2;

}

Signal<const std::string&>& PostPurchaseActionController::OnUnitUpgrade()
{
    return Process::Get<UnitUpgrades>().Bought;
}

PostPurchaseActionController::PostPurchaseActionController(MapBase& map) : map(map)
{
    OnUnitUpgrade().Add(this, [this](const std::string& id) { CheckUpgradePorter(id); });
}

PostPurchaseActionController& PostPurchaseActionController::WithMinMax(int min, int max)
{
    scheduleMin = min;
    scheduleMax = max;
    return *this;
}

PostPurchaseActionController& PostPurchaseActionController::WithChances(int cashier, int porter, int customer)
{
    cashierChance = cashier;
    porterChance = porter;
    customerChance = customer;
    return *this;
}

void PostPurchaseActionController::TryStart()
{
    if (isStarted || map.LocationId() == TUTORIAL_LOCATION)
        return;
    // Either sign of a porter will do: one on the map, or an employee upgrade announced since this
    // controller was created.
    if (!HasCashierCrew() || (!porterHired && map.Porters.empty()))
        return;
    // Set before `OnStart` goes out, so a listener that calls `TryStart` again returns at once.
    isStarted = true;
    ScheduleNext();
    OnStart.Emit();
}

bool PostPurchaseActionController::HasCashierCrew() const
{
    return std::ranges::any_of(map.UserMap().MapObjects(), [](const auto& object) {
        return object->Level() && Strings::Contains(object->Id(), "CashierCrew");
    });
}

void PostPurchaseActionController::CheckUpgradePorter(const std::string& id)
{
    // The signal also carries upgrades that are not for employees; those are passed over.
    if (!Strings::Contains(id, MapData::EMPLOYEE))
        return;
    porterHired = true;
    TryStart();
}

void PostPurchaseActionController::ScheduleNext()
{
    // The upper end of the range is left out, hence the + 1: for 3 and 5 this draws 3, 4 or 5.
    selectedSchedule = Random::Range(scheduleMin, scheduleMax + 1);
}

void PostPurchaseActionController::CutomerCompletePurchase()
{
    if (!isStarted)
        return;
    // Drawing a new number does not clear the count; that is left to `ResetCustomerCompleteCount`.
    ++completedCustomersCount;
    if (!IsDue())
        return;
    SelectNextCharacterType();
    ScheduleNext();
}

void PostPurchaseActionController::SelectNextCharacterType()
{
    auto desks = map.GetMapObjects<MapObjectCashbox>();
    std::erase_if(desks, [](const auto& desk) { return !desk->Cashier(); });
    // This is a copy, so the erasure below leaves the map's own list whole.
    auto porters = map.Porters;
    std::erase_if(porters, [](const auto& porter) { return !porter->IsWorking(); });

    // A group with fewer than two at work gets weight 0. With the default chances 10, 20 and 70,
    // draws 0 to 9 mean a cashier, 10 to 29 a porter and 30 to 99 a customer. With a single
    // cashier, 0 to 19 mean a porter and 20 to 89 a customer.
    const int cashierWeight = desks.size() >= LEAST_AT_WORK ? cashierChance : 0;
    const int porterWeight = porters.size() >= LEAST_AT_WORK ? porterChance : 0;
    const int draw = Random::Range(0, cashierWeight + porterWeight + customerChance);

    needSendCustomer = draw >= cashierWeight + porterWeight;
    needSendPorter = false;
    if (draw < cashierWeight)
    {
        // The desk is given up only if its cashier really sets off; otherwise it stays staffed.
        if (const auto desk = Random::Pick(desks); desk->Cashier()->MoveToToilet())
            desk->SetCashier(nullptr);
    }
    else if (!needSendCustomer)
    {
        const auto idle = std::ranges::find_if(
            porters, [](const auto& porter) { return !porter->Character().Slots()->HasProductSlots(); });
        // When no porter passes the test above, the visit is left open for `IsPorterActionReady`
        // to report.
        needSendPorter = idle == porters.end();
        if (!needSendPorter)
            (*idle)->MoveToToilet();
    }
}

Ref<MapObjectCashboxPostPurchaseAbstract> PostPurchaseActionController::GetNextAction()
{
    auto machines = map.GetMapObjects<MapObjectCashboxPostPurchaseAbstract>();
    std::erase_if(machines, [](const auto& machine) { return !machine->Queue().StayPoints().HasEmptyStayPoint(); });
    if (machines.empty())
        return nullptr;
    // The list is built anew on each call and may have shrunk, so the index is checked before use.
    // With three free machines the turns go 0, 1, 2, 0.
    if (nextActionId >= machines.size())
        nextActionId = 0;
    return machines[nextActionId++];
}

}
