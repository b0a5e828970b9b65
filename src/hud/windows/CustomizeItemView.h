#pragma once

#include "engine/async/Tween.h"
#include "engine/canvas/EventSystem.h"
#include "gameplay/map/MapObjectUpgradeController.h"
#include "hud/windows/CustomizationFactory.h"

namespace tillwave
{

class ButtonText;
class Image;
class Label;
class ValueField;

/// One skin's card. Its template decides which of the three ways to get the skin it has buttons for.
class CustomizeItemView : public Component, public PointerHandler
{
public:
    static void Describe(Fields<CustomizeItemView>& fields);

    void SetItem(Asset<Sprite> picture, std::string text, std::string effect, int unlockValue, int skinAdPoint,
                 const std::function<void(CustomizeSelectType)>& onSelect);
    void SetIncome(int income);
    bool UsingZoom() const { return zoomIcon->IsActiveSelf(); }
    void SetUsingZoom(bool shown) { zoomIcon->SetActive(shown); }

    /// Hears true when the card is pressed, and false when it is released.
    void AddListener(std::function<void(bool)> action) { onHold = std::move(action); }

    void UpdateAdsState();

    void OnPointerDown(const PointerEvent& event) override;
    void OnPointerUp(const PointerEvent& event) override;

private:
    Ref<Image> icon;
    Ref<Object> zoomIcon;
    Ref<Label> description;
    bool doesntUpdateDescription = false;
    Ref<ValueField> valueRatio;
    Ref<Label> incomeValue;
    Ref<ButtonText> selectFree;
    Ref<ButtonText> selectMoney2;
    Ref<ButtonText> selectAdvert;

    int adPoint = 0;
    std::function<void(bool)> onHold;
    Tween punch;
};

/// The cards that are laid out for one type of bonus.
struct CustomizeButtonGroup : Component
{
    CustomizeInstanceTemplate::ValueType Type{};
    std::vector<Ref<CustomizeItemView>> Buttons;

    static void Describe(Fields<CustomizeButtonGroup>& fields);
};

}
