/*
 * Holds the shared looks and templates as plain public members that Describe binds to named data.
 * There is no logic here: the component is a catalogue that other code reads, and a member added
 * to it stays at its default until Describe in the source gives it a key.
 */
#pragma once

#include "engine/render/DrawList.h"
#include "engine/scene/Template.h"
#include "ui/controls/ButtonsDictionary.h"

#include <vector>

namespace tillwave
{

/// The looks of sprites, images and skeletons that are switched on and off.
struct FlatMaterials
{
    static void Describe(Fields<FlatMaterials>& fields);

    Look DefaultSpriteMaterial;
    Look DefaultSpineMaterial;
    // Fully grey; the variant below is also half transparent, at alpha 0.5. Both are defaults that
    // described data can replace.
    Look DisableMaterial{.Grey = 1};
    Look DisableMaterialAlpha{.Grey = 1, .Alpha = 0.5f};
};

/// The templates that the code makes copies of, and the materials that it hands out.
class BasePrefabs final : public Component
{
public:
    static void Describe(Fields<BasePrefabs>& fields);

    FlatMaterials Materials;

    Asset<Template> PreloaderScreen;
    Asset<Template> SimpleLoadingWindow;
    Asset<Template> DropItemCount;
    Asset<Template> PrefabFloatingText;
    Asset<Template> PrefabFloatingTextDark;
    ButtonsDictionary Buttons;

    Asset<Template> PlayerPrefab;
    Asset<Template> BotPorterPrefab;
    // Holds any number of templates, including none, unlike the single ones around it.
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
