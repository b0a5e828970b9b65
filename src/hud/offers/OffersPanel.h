#pragma once

#include "engine/async/Tween.h"
#include "engine/scene/Component.h"
#include "player/IOfferData.h"

namespace tillwave
{

class CanvasGroup;
class IconsGroupBase;
class ScrollRectController;

/// A sorted, scrolling row of offer icons at one place of the HUD. Icons that ask to be out of the row go into its
/// group, once there are two of them.
class OffersPanel : public Component
{
public:
    static void Describe(Fields<OffersPanel>& fields);

    OffersPanelType PanelType() const { return panelType; }
    const Ref<IconsGroupBase>& Group() const { return offersGroup; }

    /// Those that still exist, in order.
    std::vector<Ref<OfferIconBase>> Icons() const;
    Ref<OfferIconBase> GetIconByData(const IOfferData& data) const;

    /// The group counts as one.
    int GetIconsCount() const;

    virtual void Add(OfferIconBase& icon);

    /// Destroys the icon if it is this panel's, or was made for it.
    void OnOfferFinish(OfferIconBase& icon);

    bool AlreadyAddToLoad(const IOfferData& data) const;
    void AddToLoad(IOfferData& data) { toLoadList.emplace_back(data); }

    /// A panel that was hidden with the lock shows again only when asked to unlock.
    void Show(bool needVisibleUnlock);
    void Hide(bool needVisibleLock);

private:
    void OnCreated() override;

    int CountHiddenFromPanel() const;
    void UpdateIconsParent();
    void CheckButtons();

    Ref<Object> scrollContent;
    Ref<CanvasGroup> canvasGroup;
    OffersPanelType panelType = OffersPanelType::NotShow;
    Ref<IconsGroupBase> offersGroup;
    Ref<ScrollRectController> scrollRectController;

    std::vector<Ref<OfferIconBase>> all;
    std::vector<Ref<IOfferData>> toLoadList;
    Tween fade;
    bool visibleLock = false;
    bool buttonsShowed = false;
};

}
