#pragma once

#include "engine/async/Tween.h"
#include "engine/scene/Component.h"
#include "ui/items/IItemDropAnimated.h"

#include <optional>

namespace tillwave
{

class BasicButton;
struct Item;
class Label;

/// The HUD's counter of one currency. A press opens the bank, and a mark tells when an advert pays there.
class ResourcePanel : public Component, public IItemDropAnimated
{
public:
    static void Describe(Fields<ResourcePanel>& fields);

    void OnItemDropArrival() override {}
    Vec3 GetPositionGlobal() const override { return FloatingPosition(); }
    Vec3 FloatingPosition() const { return icon->Position(); }

    /// With `anim`, the icon pulses when the count has risen.
    void SetAmount(int count, bool anim);

    void SetupButtonClicks(Action onClick);
    void SetButtonsNotClickable();
    void UpdateAd();

    /// Grows the icon and the button out of nothing, each from its own start time.
    Tween AppearTween(float iconStart, float iconDuration, float btnStart, float btnDuration);

    /// Draws the panel over the open windows, until `AddBackToHud`.
    void AddToWindow();
    void AddBackToHud();

protected:
    virtual const Item* Currency() const = 0;

private:
    void OnCreated() override;
    void OnStarted() override;

    Ref<Label> amount;
    Ref<BasicButton> btnAdd;
    Ref<Object> icon;
    Ref<Object> adNotify;
    float iconScaleMax = 1.2f;
    float iconScaleMin = 0.8f;
    float iconScaleTime = 0.5f;

    std::optional<int> lastCount;
    Tween iconBlinkTween;
    Tween appearSeq;
};

/// Every reward drop lands here.
class Money1Panel : public ResourcePanel
{
    const Item* Currency() const override;
};

class Money2Panel : public ResourcePanel
{
    const Item* Currency() const override;
};

}
