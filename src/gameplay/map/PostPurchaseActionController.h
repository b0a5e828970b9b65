#pragma once

#include "engine/async/Signal.h"

#include <string>

namespace tillwave
{

class MapBase;
class MapObjectBase;
class MapObjectCashboxPostPurchaseAbstract;

/// Every few sales, picks a cashier, a porter or the next customer to visit one of the machines.
class PostPurchaseActionController : public Lifetime
{
public:
    /// Raised with the upgrade's id when a staff or player upgrade is bought.
    static Signal<const std::string&>& OnUnitUpgrade();

    explicit PostPurchaseActionController(MapBase& map);

    /// The number of sales between two visits, both ends included.
    PostPurchaseActionController& WithMinMax(int min, int max);
    PostPurchaseActionController& WithChances(int cashier, int porter, int customer);

    /// Starts once the location has a cashier and a porter; never in the tutorial shop.
    void TryStart();
    bool IsStarted() const { return isStarted; }

    void CutomerCompletePurchase();
    void ResetCustomerCompleteCount() { completedCustomersCount = 0; }
    void ScheduleNext();

    bool IsCustomerActionReady() const { return needSendCustomer && IsDue(); }
    bool IsPorterActionReady() const { return needSendPorter && IsDue(); }

    /// The machines with room in their queue take turns; empty when none has any.
    Ref<MapObjectCashboxPostPurchaseAbstract> GetNextAction();

    Signal<> OnStart;

    static constexpr int DEFAULT_CASHIER_CHANCE = 10;
    static constexpr int DEFAULT_PORTER_CHANCE = 20;
    static constexpr int DEFAULT_CUSTOMER_CHANCE = 70;

private:
    bool IsDue() const { return completedCustomersCount >= selectedSchedule; }
    bool HasCashierCrew() const;
    void CheckUpgradePorter(const std::string& id);
    void SelectNextCharacterType();

    MapBase& map;
    int scheduleMin = 0;
    int scheduleMax = 0;
    int cashierChance = DEFAULT_CASHIER_CHANCE;
    int porterChance = DEFAULT_PORTER_CHANCE;
    int customerChance = DEFAULT_CUSTOMER_CHANCE;
    bool porterHired = false;
    bool isStarted = false;
    int selectedSchedule = 0;
    int completedCustomersCount = 0;
    std::size_t nextActionId = 0;
    bool needSendCustomer = false;
    bool needSendPorter = false;
};

}
