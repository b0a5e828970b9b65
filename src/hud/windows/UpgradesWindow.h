#pragma once

#include "ui/windows/AbstractWindow.h"

namespace tillwave
{

class Label;
class UpgradeItemView;

/// A window of upgrade rows.
class UpgradeListWindow : public AbstractWindow
{
public:
    /// Whether gems or an advert were spent here.
    bool ActionPerformed = false;

    static void Describe(Fields<UpgradeListWindow>& fields);

protected:
    void InitRow(UpgradeItemView& row, const std::string& type, const std::string& upgradeId);

    Ref<Label> title;
    Ref<UpgradeItemView> capacityItem;
    Ref<UpgradeItemView> speedItem;
};

/// Sells the player's own carrying capacity and speed.
class UpgradesWindow : public UpgradeListWindow
{
public:
    static Ref<UpgradesWindow> Of();

private:
    void Init();
};

/// Hires porters, and sells their capacity and speed.
class HRWindow : public UpgradeListWindow
{
public:
    static void Describe(Fields<HRWindow>& fields);
    static Ref<HRWindow> Of();

private:
    void Init();

    Ref<UpgradeItemView> employeeItem;
};

}
