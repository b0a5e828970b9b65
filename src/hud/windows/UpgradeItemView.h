#pragma once

#include "engine/async/Signal.h"
#include "engine/scene/Component.h"
#include "player/static/MapData.h"

namespace tillwave
{

class ButtonText;
class Label;
class MapBase;

/// One pip of an upgrade's level.
class UpgradeProgressItemView : public Component
{
public:
    static void Describe(Fields<UpgradeProgressItemView>& fields);

    void SetEnable(bool lit);

private:
    Ref<Object> enable;
    Ref<Object> disable;
};

/// The row of one upgrade of the current location, whose next level sells for money, gems or an advert.
class UpgradeItemView : public Component
{
public:
    /// After each attempt to buy: whether it was with gems or by a watched advert.
    Signal<bool> ActionPerformed;

    static void Describe(Fields<UpgradeItemView>& fields);

    void Init(std::string upgradeType, std::string id);
    const std::string& UpgradeId() const { return upgradeId; }

private:
    void Redraw();
    void ShowPrices();
    void UpdateAdBtn();
    void Buy(PriceType price);
    void OnAdClick();

    Ref<Label> title;
    std::vector<Ref<UpgradeProgressItemView>> progress;
    Ref<ButtonText> btnMoney1;
    Ref<ButtonText> btnMoney2;
    Ref<ButtonText> btnAd;
    Ref<ButtonText> btnMax;

    Ref<MapBase> map;
    std::string type;
    std::string upgradeId;

    /// Null when there is nothing more to buy.
    const UpgradeData* nextLevel = nullptr;
    bool isFree = false;
};

/// Dims everything but one button, until that is pressed.
class PurchaseFade : public Component
{
public:
    static void Describe(Fields<PurchaseFade>& fields);

    /// Takes effect after a moment. Nothing happens while a button is highlighted or about to be.
    void Fade(ButtonText& fadeButton);

private:
    void OnEnabled() override { background->SetActive(false); }

    Ref<Object> background;
    Ref<ButtonText> highlighted;
    Lifetime highlight;
};

}
