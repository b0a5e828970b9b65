/*
 * Maps window class names to template keys in one table, which PathOf reads and Add extends. The
 * table is filled when it is constructed.
 */
#include "ui/windows/WindowsHolder.h"

#include "engine/base/Process.h"

#include <map>
#include <stdexcept>

#include <fmt/core.h>

namespace tillwave::WindowsHolder
{

namespace
{

/// The windows whose template is named after them.
constexpr const char* NAMESAKES[] = {
    "AddMoneyToUpgradeWindow",
    "BankWindow",
    "BoostBuyCleanerWindow",
    "BoostBuyClimateEmployeeWindow",
    "BoostBuyMoneyWindow",
    "BoostBuyPlumberWindow",
    "BoostBuyPremiumVisitorWindow",
    "BoostBuyRobotWindow",
    "BoostBuySnackEmployeeWindow",
    "BoostBuySpeedupWindow",
    "CleanerPackWindow",
    "ClimateEmployeePackWindow",
    "ComingSoonWindow",
    "DeleteUidConfirmScreen",
    "EventUpdateWindow",
    "FirstBreakdownWindow",
    "ForcedUpdateWindow",
    "HRWindow",
    "IncreaseOfflineRewardWindow",
    "InfoWindow",
    "InfoWindowEditor",
    "InterstitialShowAdWindow",
    "NewStoreWindow",
    "NoAdsWindow",
    "PlumberPackWindow",
    "QuestsWindow",
    "RobotPackWindow",
    "SettingsWindow",
    "SnackEmployeePackWindow",
    "UpgradesWindow",
    "VipPackWindow",
};

struct Table
{
    // The row in the initialiser of Paths is there before this body runs, which then adds the
    // namesakes: "BankWindow" gets "Windows/BankWindow". A window whose template has another name
    // needs a row of its own, as CustomizeUpgradeWindow has.
    Table()
    {
        for (const std::string name : NAMESAKES)
            Paths[name] = "Windows/" + name;
    }

    std::map<std::string, std::string> Paths{{"CustomizeUpgradeWindow", "Windows/CustomizeWindow"}};
};

}

std::string PathOf(const std::string& className)
{
    const auto& paths = Process::Get<Table>().Paths;
    const auto row = paths.find(className);
    // A missing row is an error, not an empty path; the message says in Russian that the window
    // was not found.
    if (row == paths.end())
        throw std::runtime_error(fmt::format("Не найдено окно {}!", className));
    return row->second;
}

void Add(std::string className, std::string path)
{
    // Assignment through the index replaces a row that is already there, so Add can also redirect
    // a known class.
    Process::Get<Table>().Paths[std::move(className)] = std::move(path);
}

}
