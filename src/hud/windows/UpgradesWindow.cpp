/*
 * Sets up two windows of upgrade rows that share a base. Each window's Init chooses the upgrade
 * type and id for its rows, and InitRow passes them on and gathers the rows' purchase signals into
 * one flag on the window.
 */
#include "hud/windows/UpgradesWindow.h"

#include "core/Game.h"
#include "engine/canvas/Label.h"
#include "foundation/Utils.h"
#include "hud/windows/UpgradeItemView.h"
#include "ui/windows/WindowsController.h"

namespace tillwave
{

namespace
{

const RegisterComponents<UpgradesWindow, HRWindow> registered;

}

void UpgradeListWindow::Describe(Fields<UpgradeListWindow>& fields)
{
    fields.Inherit<AbstractWindow>();
    fields.Add("title", &UpgradeListWindow::title);
    fields.Add("capacityItem", &UpgradeListWindow::capacityItem);
    fields.Add("speedItem", &UpgradeListWindow::speedItem);
}

void UpgradeListWindow::InitRow(UpgradeItemView& row, const std::string& type, const std::string& upgradeId)
{
    row.Init(type, upgradeId);
    // Once true, the flag stays true: a purchase with gems followed by one with money gives true |
    // false, which is still true.
    row.ActionPerformed.Add(this, [this](bool premium) { ActionPerformed |= premium; });
}

Ref<UpgradesWindow> UpgradesWindow::Of()
{
    return Game::Windows().ScreenChange<UpgradesWindow>(true, &UpgradesWindow::Init);
}

// Uses the same two row fields as HRWindow, but with PLAYER_UPGRADES, so the type passed here
// decides whose capacity and speed are sold.
void UpgradesWindow::Init()
{
    title->SetText(Utils::Localize("upgrades_title"));
    InitRow(*capacityItem, MapData::PLAYER_UPGRADES, MapData::CAPACITY);
    InitRow(*speedItem, MapData::PLAYER_UPGRADES, MapData::SPEED);
}

void HRWindow::Describe(Fields<HRWindow>& fields)
{
    // Brings in the base's title and two shared rows; without it only employeeItem would be
    // listed.
    fields.Inherit<UpgradeListWindow>();
    fields.Add("employeeItem", &HRWindow::employeeItem);
}

Ref<HRWindow> HRWindow::Of()
{
    return Game::Windows().ScreenChange<HRWindow>(true, &HRWindow::Init);
}

void HRWindow::Init()
{
    title->SetText(Utils::Localize("hr_title"));
    InitRow(*employeeItem, MapData::HR_UPGRADES, MapData::EMPLOYEE);
    InitRow(*capacityItem, MapData::HR_UPGRADES, MapData::CAPACITY);
    InitRow(*speedItem, MapData::HR_UPGRADES, MapData::SPEED);
}

}
