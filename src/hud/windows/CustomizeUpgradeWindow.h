#pragma once

#include "engine/assets/Assets.h"
#include "gameplay/map/MapObjectUpgradeController.h"
#include "ui/windows/AbstractWindow.h"

namespace tillwave
{

class CustomizeItemView;
class MapObjectBase;
class Label;
struct CustomizationFactory;
struct CustomizeButtonGroup;
struct CustomizeInstanceTemplate;

/// Lets the player choose the skin of a map object's next level. Charging and closing are up to the caller.
class CustomizeUpgradeWindow : public AbstractWindow
{
public:
    using OnSelect = std::function<void(int skin, CustomizeSelectType)>;

    /// Set by the caller when the choice was not the free one.
    bool ActionPerformed = false;

    static void Describe(Fields<CustomizeUpgradeWindow>& fields);
    static Ref<CustomizeUpgradeWindow> Of(MapObjectBase& mapObject);

    /// Reports every press of a card's button, or (0, Free) at once when there is nothing to choose from.
    void Select(const OnSelect& onSelect);

private:
    void Init(MapObjectBase& upgraded);
    Ref<CustomizeButtonGroup> ShowGroupFor(const CustomizeInstanceTemplate& kind);
    void FillCard(CustomizeItemView& card, const CustomizeInstanceTemplate& kind, int index, const OnSelect& onSelect);

    Ref<Label> titleField;
    std::vector<Ref<CustomizeButtonGroup>> groups;
    Asset<CustomizationFactory> factory;
    Ref<MapObjectBase> mapObject;
};

}
