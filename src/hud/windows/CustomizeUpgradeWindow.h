#pragma once

#include "hud/windows/CustomizeSelectType.h"
#include "ui/windows/AbstractWindow.h"

namespace tillwave
{

class CustomizeButtonGroup;
class MapObjectBase;
class Label;
struct CustomizationFactory;

/// Lets the player choose the skin of a map object's next level. Charging and closing are up to the caller.
class CustomizeUpgradeWindow : public AbstractWindow
{
public:
    /// Set by the caller when the choice was not the free one.
    bool ActionPerformed = false;

    static void Describe(Fields<CustomizeUpgradeWindow>& fields);
    static Ref<CustomizeUpgradeWindow> Of(MapObjectBase& mapObject);

    /// Reports every press of a card's button, or (0, Free) at once when there is nothing to choose from.
    void Select(std::function<void(int skin, CustomizeSelectType)> onSelect);

private:
    void Init(MapObjectBase& upgraded);
    void OnDisabled() override;
    void OnAdsStateChanged();

    Ref<Label> titleField;
    std::vector<Ref<CustomizeButtonGroup>> groups;
    Asset<CustomizationFactory> factory;
    Ref<MapObjectBase> mapObject;
    Subscription advertChanges;
};

}
