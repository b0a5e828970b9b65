/*
 * Lays out one row of offer icons and fades it in and out. Add and OnOfferFinish change the list;
 * UpdateIconsParent then sorts it and places each icon in the row or the group, and CheckButtons
 * adjusts the group, the scroll room and whether the panel is active. Show and Hide work apart
 * from that, through the canvas group's alpha and a lock.
 */
#include "hud/offers/OffersPanel.h"

#include "core/Game.h"
#include "engine/canvas/Canvas.h"
#include "engine/canvas/ScrollView.h"
#include "engine/canvas/UiTweens.h"
#include "hud/offers/IconsGroups.h"
#include "hud/offers/OfferIcon.h"
#include "ui/scroll/ScrollRectController.h"

#include <algorithm>

namespace tillwave
{

namespace
{

const RegisterComponents<OffersPanel> registered;

constexpr float FADE_TIME = 0.5f;
constexpr float SCROLL_BUTTONS_ROOM = 40;
constexpr float PHONE_ROW_SCALE = 0.9f;
constexpr float TABLET_ROW_SCALE = 0.8f;

bool IsHiddenFromPanel(const Ref<OfferIconBase>& icon)
{
    return icon && icon->Data() && icon->Data()->HideFromPanel();
}

}

void OffersPanel::Describe(Fields<OffersPanel>& fields)
{
    fields.Add("scrollContent", &OffersPanel::scrollContent);
    fields.Add("canvasGroup", &OffersPanel::canvasGroup);
    fields.Add("panelType", &OffersPanel::panelType);
    fields.Add("offersGroup", &OffersPanel::offersGroup);
    fields.Add("scrollRectController", &OffersPanel::scrollRectController);
}

void OffersPanel::OnCreated()
{
    // CheckButtons can activate the panel as soon as it has an icon, but it stays transparent
    // until Show fades it in.
    canvasGroup->Alpha = 0;
    SetActive(false);
}

std::vector<Ref<OfferIconBase>> OffersPanel::Icons() const
{
    std::vector<Ref<OfferIconBase>> live = all;
    std::erase(live, nullptr);
    return live;
}

Ref<OfferIconBase> OffersPanel::GetIconByData(const IOfferData& data) const
{
    // Offers are matched by address, so an equal offer held in another object does not count.
    for (const Ref<OfferIconBase>& icon : all)
        if (icon && icon->Data() == &data)
            return icon;
    return nullptr;
}

int OffersPanel::CountHiddenFromPanel() const
{
    return static_cast<int>(std::ranges::count_if(all, IsHiddenFromPanel));
}

int OffersPanel::GetIconsCount() const
{
    const int hidden = CountHiddenFromPanel();
    // With five icons of which three are hidden, this gives 5 - 3 + 1 = 3. A single hidden icon
    // stays in the row and still counts as one.
    return static_cast<int>(Icons().size()) - hidden + std::min(hidden, 1);
}

void OffersPanel::Add(OfferIconBase& icon)
{
    icon.OnAdd(*this);
    all.emplace_back(icon);
    UpdateIconsParent();
    CheckButtons();
}

void OffersPanel::OnOfferFinish(OfferIconBase& icon)
{
    // An offer can have an icon in several panels, and each of them answers for its own.
    if (icon.Panel() && icon.Panel() != this)
        return;
    // Both erasures run, as the sum does not stop early. An icon that has not joined a panel can
    // still be recognised here by its offer's load mark.
    if (std::erase(all, &icon) + std::erase(toLoadList, icon.Data()) == 0)
        return;
    // The offer and the listeners are told while the icon still exists; after DestroyNow the
    // reference must not be used.
    icon.OnRemove();
    icon.GetObject().DestroyNow();
    CheckButtons();
}

bool OffersPanel::AlreadyAddToLoad(const IOfferData& data) const
{
    return std::find(toLoadList.begin(), toLoadList.end(), &data) != toLoadList.end();
}

void OffersPanel::UpdateIconsParent()
{
    all = SortedByOffer(std::move(all));
    if (!scrollContent)
        return;
    if (panelType == OffersPanelType::Left || panelType == OffersPanelType::Right)
        scrollContent->SetLocalScale(Game::IsTablet() ? TABLET_ROW_SCALE : PHONE_ROW_SCALE);

    // A lone hidden icon stays in the row; the group takes over from the second one on.
    const bool grouped = offersGroup && CountHiddenFromPanel() > 1;
    for (const Ref<OfferIconBase>& icon : Icons())
    {
        Object& object = icon->GetObject();
        if (grouped && IsHiddenFromPanel(icon))
            offersGroup->AddContent(object);
        else
            object.SetParent(scrollContent.Get(), Keep::LocalPose);
        object.SetLocalPosition(Vec3(0));
        object.SetLocalScale(1);
        // Moving each icon to the end in turn makes the sibling order follow the sort. Icons that
        // go first end up reversed: if F and G both ask for it, sorted A, F, B, G becomes G, F, A,
        // B.
        icon->AddAsFirstSibling() ? object.SetSiblingIndex(0) : object.SetAsLastSibling();
    }
}

void OffersPanel::CheckButtons()
{
    if (offersGroup)
    {
        // When a group of two loses one, this brings the one that remains back into the row.
        if (offersGroup->IconsCount() <= 1)
            UpdateIconsParent();
        offersGroup->UpdateVisual();
    }

    const bool needButtons = scrollRectController && GetIconsCount() > scrollRectController->ItemsVisible;
    // The viewport is changed by differences, so this must run only when the state flips. A size
    // delta of 300 goes to 260 with the buttons and back to 300 without them; running it twice
    // would take 40 again.
    if (scrollRectController && needButtons != buttonsShowed)
    {
        buttonsShowed = needButtons;
        const Vec2 room(0, needButtons ? SCROLL_BUTTONS_ROOM : -SCROLL_BUTTONS_ROOM);
        UiRect& viewport = scrollRectController->GetScrollView()->Viewport();
        viewport.SetSizeDelta(viewport.SizeDelta() - room);
        viewport.SetAnchoredPosition(viewport.AnchoredPosition() + room);
    }
    SetActive(!all.empty());
}

void OffersPanel::Show(bool needVisibleUnlock)
{
    if (visibleLock && !needVisibleUnlock)
        return;
    visibleLock = false;
    SetActive(true);
    for (const Ref<OfferIconBase>& icon : Icons())
        icon->OnPanelShow();
    fade.Replace(Tweens::Fade(*canvasGroup, 1, FADE_TIME));
}

void OffersPanel::Hide(bool needVisibleLock)
{
    // The lock is only added here: Hide(false) after Hide(true) keeps it, and Show(true) is what
    // clears it.
    visibleLock |= needVisibleLock;
    for (const Ref<OfferIconBase>& icon : Icons())
        icon->OnPanelHide();
    // The panel is switched off only when the fade ends, so the icons stay visible while they
    // fade.
    fade.Replace(Tweens::Fade(*canvasGroup, 0, FADE_TIME).OnComplete(Owner(this).Bind([this] { SetActive(false); })));
}

}
