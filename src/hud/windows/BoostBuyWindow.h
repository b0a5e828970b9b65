#pragma once

#include "player/UserSettings.h"
#include "ui/windows/AbstractWindow.h"

namespace tillwave
{

class BasicButton;
class BoostProgressBar;
class BoostTimerPanel;
class ButtonText;
class ButtonTextIcon;
class ItemCountView;
class MapObjectBoost;
struct ShopItem;
class Label;
struct AdOptions;

/// Sells a booster of the map for gems or for an advert. Adverts fill a bar of steps whose last one pays gems; leaving
/// without buying empties it.
class BoostBuyWindow : public AbstractWindow
{
public:
    /// Whether the boost was bought here.
    bool ActionPerformed = false;

    static void Describe(Fields<BoostBuyWindow>& fields);

    /// The window for that kind of boost; empty for an unknown kind or when the window system refuses. `onBuy` runs
    /// once after a purchase, also when the window has gone by then.
    static Ref<BoostBuyWindow> Of(MapObjectBoost& mapObjectBoost, Action onBuy);

    virtual void Init(MapObjectBoost& mapObjectBoost, Action onBuy);
    void Close() override;

protected:
    /// Takes the gems, or rejects.
    virtual Promise<> BuyItem(const ShopItem& shopItem);

    /// What settles the purchase once its advert has been watched; it must do without the window.
    using AdvertPurchase = Promise<> (*)(const ShopItem&, const AdOptions&);
    virtual AdvertPurchase PurchaseByAdvert() const;

    /// Whether purchases count on the bar of steps.
    virtual bool KeepsProgress() const { return true; }

private:
    void OnMoneyClick();
    void OnAdClick();
    void ResetProgress();
    void FillingNextStep();
    void OnBuy();

    Ref<BasicButton> btnClose;
    Ref<ButtonTextIcon> btnMoney;
    Ref<ButtonText> btnAd;
    Ref<Label> title;
    Ref<Label> boostProgressDescription;
    Ref<BoostProgressBar> boostProgressBar;
    Ref<BoostTimerPanel> boostTimer;
    Ref<Object> cap;

    const ShopItem* adShopItem = nullptr;
    const ShopItem* money2Item = nullptr;
    Action onBuyCallback;
    int boostId = 0;
    int location = 0;
    bool isConfirmed = false;

    /// The wait for the bar, between an advert and the delivery of its boost.
    Subscription filling;
};

class BoostBuyCleanerWindow : public BoostBuyWindow
{
};

class BoostBuySpeedupWindow : public BoostBuyWindow
{
};

class BoostBuyMoneyWindow : public BoostBuyWindow
{
public:
    static void Describe(Fields<BoostBuyMoneyWindow>& fields);

    void Init(MapObjectBoost& mapObjectBoost, Action onBuy) override;

private:
    Ref<ItemCountView> moneyCountView;
};

/// The visitor hands out the money in person, so nothing is bought from the shop table.
class BoostBuyPremiumVisitorWindow : public BoostBuyWindow
{
public:
    static void Describe(Fields<BoostBuyPremiumVisitorWindow>& fields);

    void Init(MapObjectBoost& mapObjectBoost, Action onBuy) override;

private:
    Promise<> BuyItem(const ShopItem& shopItem) override;
    AdvertPurchase PurchaseByAdvert() const override;
    bool KeepsProgress() const override { return false; }

    Ref<Label> description;
};

/// The first repairer of each kind has the tutorial's arrow on it, until its window has been seen.
class BoostBuyStaffWindow : public BoostBuyWindow
{
protected:
    explicit BoostBuyStaffWindow(FirstEvent firstSpawn) : firstSpawn(firstSpawn) {}

private:
    void OnBeforeClose() override;

    FirstEvent firstSpawn;
};

struct BoostBuyPlumberWindow : BoostBuyStaffWindow
{
    BoostBuyPlumberWindow() : BoostBuyStaffWindow(FirstEvent::SpawnPlumber) {}
};

struct BoostBuyRobotWindow : BoostBuyStaffWindow
{
    BoostBuyRobotWindow() : BoostBuyStaffWindow(FirstEvent::SpawnRobot) {}
};

struct BoostBuySnackEmployeeWindow : BoostBuyStaffWindow
{
    BoostBuySnackEmployeeWindow() : BoostBuyStaffWindow(FirstEvent::SpawnSnackEmployee) {}
};

struct BoostBuyClimateEmployeeWindow : BoostBuyStaffWindow
{
    BoostBuyClimateEmployeeWindow() : BoostBuyStaffWindow(FirstEvent::SpawnClimateEmployee) {}
};

}
