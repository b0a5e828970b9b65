#pragma once

#include "engine/async/Tween.h"
#include "engine/scene/Template.h"
#include "player/IOfferData.h"
#include "ui/items/IItemDropAnimated.h"

namespace tillwave
{

class BasicButton;
class CanvasGroup;
class Image;
class OffersPanel;
class Label;

/// Marks an icon whose offer multiplies a reward.
struct IMultipliedReward
{
    virtual ~IMultipliedReward() = default;
};

/// The button that stands for one offer in a panel, with its time left and an alarm mark.
class OfferIconBase : public Component, public IItemDropAnimated
{
public:
    using DropSetup = std::function<void(Object&)>;

    static void Describe(Fields<OfferIconBase>& fields);

    void OnItemDropArrival() override {}
    Vec3 GetPositionGlobal() const override { return Position(); }

    virtual bool NeedShowAlarm() const = 0;
    virtual bool AddAsFirstSibling() const { return false; }

    const Ref<IOfferData>& Data() const { return data; }
    virtual void SetData(IOfferData& offer);

    const Ref<OffersPanel>& Panel() const { return panel; }
    const Ref<BasicButton>& IconButton() const { return button; }
    const Ref<Image>& GetImage() const { return image; }

    virtual void OnTimer();
    virtual void UpdateAlarm();
    void OnClick();

    void OnAdd(OffersPanel& newPanel);
    void OnRemove();
    virtual void OnPanelShow() {}
    virtual void OnPanelHide() {}

    /// Flies `count` drops into the icon, one after another; `initAction`, if any, sets each one up.
    virtual Promise<> ShowDrop(int count, DropSetup initAction);
    virtual Promise<> CreateAndShowDrop(const DropSetup& initAction);
    virtual Promise<> AfterDrop() { return Promise<>::Resolved(); }
    virtual Promise<> ShakeAnimation();

protected:
    virtual void AddListeners() {}
    virtual void RemoveListeners() {}
    void OnDestroyed() override { RemoveListeners(); }

    Ref<Label> timeText;

private:
    Ref<BasicButton> button;
    Ref<Image> image;
    Ref<Object> alarmPanel;
    Asset<Template> dropPrefab;
    Asset<Template> copyPrefab; ///< The icon's own template; needed with a `dropPrefab`.
    Ref<CanvasGroup> canvasGroup;
    Vec3 dropStart{0};

    Ref<IOfferData> data;
    Ref<OffersPanel> panel;
    Tween shakeTween;
};

class OfferIcon : public OfferIconBase
{
public:
    bool NeedShowAlarm() const override { return false; }
};

class EventIcon : public OfferIcon
{
};

/// Reads "update" where other icons count down.
class SoftUpdateIcon : public OfferIconBase
{
public:
    bool NeedShowAlarm() const override { return false; }
    void SetData(IOfferData& offer) override;
    void OnTimer() override {}
};

/// By their offers' sort index; a destroyed icon, or one without an offer, counts as 0.
std::vector<Ref<OfferIconBase>> SortedByOffer(std::vector<Ref<OfferIconBase>> icons);

}
