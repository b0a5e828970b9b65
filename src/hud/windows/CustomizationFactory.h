#pragma once

#include "engine/assets/Assets.h"

namespace tillwave
{

class Sprite;
struct ItemSkin;

/// The cards of one level: a picture for each skin, in the order of the static data.
struct CustomizeLevelTemplate
{
    int Level = 0;
    std::vector<Asset<Sprite>> Skins;

    static void Describe(Fields<CustomizeLevelTemplate>& fields);
};

/// How the skins of one kind of map object are presented.
struct CustomizeInstanceTemplate
{
    /// How a skin's bonus is worked out, and which group of cards shows it.
    enum class ValueType
    {
        Common,
        Percent,
        Income,
        IncomeVIP
    };

    ValueType Type = ValueType::Common;
    std::string Description;

    /// Each "@" stands for the bonus.
    std::string Effect;

    /// Fragments of model ids, separated by commas.
    std::string MapObjectType;
    std::vector<CustomizeLevelTemplate> Levels;

    static void Describe(Fields<CustomizeInstanceTemplate>& fields);

    bool CanHandle(std::string_view modelId, int level) const;

    /// Null when that level has no cards.
    const CustomizeLevelTemplate* GetTemplate(int level) const;

    /// `currentIncome` is what a product sells for at the object's present level; 0 when it has none.
    std::string GetBonusDescription(const ItemSkin& skin, int currentIncome) const;
    int GetEffectValue(const ItemSkin& skin) const;
};

std::vector<std::string_view> EnumNames(CustomizeInstanceTemplate::ValueType);

/// The table of the skin cards.
struct CustomizationFactory
{
    std::vector<CustomizeInstanceTemplate> Templates;

    static void Describe(Fields<CustomizationFactory>& fields);
    static Asset<CustomizationFactory> Load(const std::string& key);

    /// The first that has cards for that object and level, or null.
    const CustomizeInstanceTemplate* Find(std::string_view modelId, int level) const;
};

}
