#pragma once

#include "engine/scene/Template.h"
#include "ui/controls/ButtonsDictionary.h"

#include <vector>

namespace tillwave
{

/// The templates that the code makes copies of.
class BasePrefabs final : public Component
{
public:
    static void Describe(Fields<BasePrefabs>& fields);

    Asset<Template> PreloaderScreen;
    Asset<Template> SimpleLoadingWindow;
    Asset<Template> DropItemCount;
    Asset<Template> PrefabFloatingText;
    Asset<Template> PrefabFloatingTextDark;
    ButtonsDictionary Buttons;

    Asset<Template> PlayerPrefab;
    Asset<Template> BotPorterPrefab;
    std::vector<Asset<Template>> BotCustomerPrefabs;
    Asset<Template> BotCashierPrefab;
    Asset<Template> BotCleanerPrefab;
    Asset<Template> BotPlumberPrefab;
    Asset<Template> BotRobotPrefab;
    Asset<Template> BotSnackEmployeePrefab;
    Asset<Template> BotClimateEmployeePrefab;
    Asset<Template> PremiumVisitor;

    Asset<Template> BoostPlumber;
    Asset<Template> BoostRobot;
    Asset<Template> BoostSnackEmployee;
    Asset<Template> BoostClimateEmployee;
    Asset<Template> BoostCleaner;
    Asset<Template> BoostMoney;
    Asset<Template> BoostSpeed;
    Asset<Template> BoostPremiumVisitor;

    Asset<Template> Arrow;
    Asset<Template> UpgradeBubble;
};

}
