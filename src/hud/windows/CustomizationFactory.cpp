/*
 * Reads the table of skin cards from JSON and finds the entry that suits a map object and a level.
 * Find goes through the entries in order and asks each whether it matches the model id and has
 * pictures for the level. The entry found then works out the bonus and income values for its
 * cards.
 */
#include "hud/windows/CustomizationFactory.h"

#include "engine/render/Sprite.h"
#include "player/static/Entity.h"

#include <algorithm>

namespace tillwave
{

// Listed in the order of the enumerators; keep the two in step.
std::vector<std::string_view> EnumNames(CustomizeInstanceTemplate::ValueType)
{
    return {"Common", "Percent", "Income", "IncomeVIP"};
}

void CustomizeLevelTemplate::Describe(Fields<CustomizeLevelTemplate>& fields)
{
    fields.Add("level", &CustomizeLevelTemplate::Level);
    fields.Add("skins", &CustomizeLevelTemplate::Skins);
}

void CustomizeInstanceTemplate::Describe(Fields<CustomizeInstanceTemplate>& fields)
{
    fields.Add("type", &CustomizeInstanceTemplate::Type);
    fields.Add("description", &CustomizeInstanceTemplate::Description);
    fields.Add("effect", &CustomizeInstanceTemplate::Effect);
    fields.Add("mapObjectType", &CustomizeInstanceTemplate::MapObjectType);
    fields.Add("levels", &CustomizeInstanceTemplate::Levels);
}

// Fragments match anywhere in the id: "shelf,fridge" accepts "big_fridge_2".
bool CustomizeInstanceTemplate::CanHandle(std::string_view modelId, int level) const
{
    return GetTemplate(level) && std::ranges::any_of(Strings::Split(MapObjectType, ','), [&](const auto& fragment) {
               return Strings::Contains(modelId, fragment);
           });
}

// A level listed without pictures counts as missing, so a later entry for the same level can still
// be found.
const CustomizeLevelTemplate* CustomizeInstanceTemplate::GetTemplate(int level) const
{
    for (const CustomizeLevelTemplate& cards : Levels)
        if (cards.Level == level && !cards.Skins.empty())
            return &cards;
    return nullptr;
}

// A Percent value of 125 gives "25", and an IncomeVIP value of 250 gives "2", as the division
// drops the remainder. Income compares sale prices: 120 against 80 gives 40 * 100 / 80 = "50", and
// a lower price gives a negative number.
std::string CustomizeInstanceTemplate::GetBonusDescription(const ItemSkin& skin, int currentIncome) const
{
    switch (Type)
    {
    case ValueType::Percent: return std::to_string(skin.Value - 100);
    case ValueType::Income: {
        // Widened to 64 bits so that the multiplication by 100 cannot overflow an int.
        const std::int64_t gain = std::int64_t{skin.ProductMoney.Count} - currentIncome;
        return std::to_string(currentIncome != 0 ? gain * 100 / currentIncome : 0);
    }
    case ValueType::IncomeVIP: return std::to_string(skin.Value / 100);
    case ValueType::Common: break;
    }
    return "Ordinal";
}

int CustomizeInstanceTemplate::GetEffectValue(const ItemSkin& skin) const
{
    return Type == ValueType::Income ? skin.ProductMoney.Count : 0;
}

void CustomizationFactory::Describe(Fields<CustomizationFactory>& fields)
{
    fields.Add("templates", &CustomizationFactory::Templates);
}

Asset<CustomizationFactory> CustomizationFactory::Load(const std::string& key)
{
    const std::string file = key + ".json";
    // A missing file yields null instead of reaching the reader.
    if (!Content::Find(file))
        return nullptr;
    return std::make_shared<CustomizationFactory>(Content::ReadRecord<CustomizationFactory>(file));
}

// When several entries match, the earlier one wins, so their order in the file matters.
const CustomizeInstanceTemplate* CustomizationFactory::Find(std::string_view modelId, int level) const
{
    for (const CustomizeInstanceTemplate& kind : Templates)
        if (kind.CanHandle(modelId, level))
            return &kind;
    return nullptr;
}

}
