/*
 * Ties the keys of described data to the members of BasePrefabs and FlatMaterials. The
 * registration object makes the component known when the program starts, and the two Describe
 * functions list which key fills which member. Materials is a described type of its own, so the
 * entry "materials" leads on to FlatMaterials::Describe.
 */
#include "core/BasePrefabs.h"

namespace tillwave
{
namespace
{

// Constructed during static initialisation for its effect alone; nothing refers to it by name.
const RegisterComponents<BasePrefabs> registered;

}

// The keys are the data's names and need not match the members': "defaultSkeleton" fills
// DefaultSpineMaterial. A member can be renamed freely, but a renamed key needs the data changed
// too.
void FlatMaterials::Describe(Fields<FlatMaterials>& fields)
{
    fields.Add("defaultSprite", &FlatMaterials::DefaultSpriteMaterial);
    fields.Add("defaultSkeleton", &FlatMaterials::DefaultSpineMaterial);
    fields.Add("disabled", &FlatMaterials::DisableMaterial);
    fields.Add("disabledAlpha", &FlatMaterials::DisableMaterialAlpha);
}

void BasePrefabs::Describe(Fields<BasePrefabs>& fields)
{
    fields.Add("materials", &BasePrefabs::Materials);
    fields.Add("preloaderScreen", &BasePrefabs::PreloaderScreen);
    fields.Add("simpleLoadingWindow", &BasePrefabs::SimpleLoadingWindow);
    fields.Add("dropItemCount", &BasePrefabs::DropItemCount);
    fields.Add("prefabFloatingText", &BasePrefabs::PrefabFloatingText);
    fields.Add("prefabFloatingTextDark", &BasePrefabs::PrefabFloatingTextDark);
    fields.Add("buttons", &BasePrefabs::Buttons);
    fields.Add("playerPrefab", &BasePrefabs::PlayerPrefab);
    fields.Add("botPorterPrefab", &BasePrefabs::BotPorterPrefab);
    // The only entry here that is bound to a vector of templates.
    fields.Add("botCustomerPrefabs", &BasePrefabs::BotCustomerPrefabs);
    fields.Add("botCashierPrefab", &BasePrefabs::BotCashierPrefab);
    fields.Add("botCleanerPrefab", &BasePrefabs::BotCleanerPrefab);
    fields.Add("botPlumberPrefab", &BasePrefabs::BotPlumberPrefab);
    fields.Add("botRobotPrefab", &BasePrefabs::BotRobotPrefab);
    fields.Add("botSnackEmployeePrefab", &BasePrefabs::BotSnackEmployeePrefab);
    fields.Add("botClimateEmployeePrefab", &BasePrefabs::BotClimateEmployeePrefab);
    fields.Add("premiumVisitor", &BasePrefabs::PremiumVisitor);
    fields.Add("boostPlumber", &BasePrefabs::BoostPlumber);
    fields.Add("boostRobot", &BasePrefabs::BoostRobot);
    fields.Add("boostSnackEmployee", &BasePrefabs::BoostSnackEmployee);
    fields.Add("boostClimateEmployee", &BasePrefabs::BoostClimateEmployee);
    fields.Add("boostCleaner", &BasePrefabs::BoostCleaner);
    fields.Add("boostMoney", &BasePrefabs::BoostMoney);
    fields.Add("boostSpeed", &BasePrefabs::BoostSpeed);
    fields.Add("boostPremiumVisitor", &BasePrefabs::BoostPremiumVisitor);
    fields.Add("arrow", &BasePrefabs::Arrow);
    fields.Add("upgradeBubble", &BasePrefabs::UpgradeBubble);
}

}
