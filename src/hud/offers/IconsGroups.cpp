/*
 * Gathers offer icons into groups and lets the player browse them. The base shows a group only
 * while it has active icons and rechecks its alarm on the game timer. One kind of group slides
 * open in place; the other is a button that opens a screen of pages. That screen shows an offer by
 * closing the open windows, triggering the offer's icon click and moving the resulting window into
 * its own holder. UpdateVisual has to run when icons come or go, as it sets the visibility and
 * then calls OnIconsChanged.
 */
#include "hud/offers/IconsGroups.h"

#include "core/Game.h"
#include "engine/async/Schedule.h"
#include "engine/canvas/Button.h"
#include "engine/canvas/Label.h"
#include "engine/canvas/Layout.h"
#include "engine/canvas/UiTweens.h"
#include "engine/scene/Tweens.h"
#include "foundation/GameTime.h"
#include "foundation/ObservableUtils.h"
#include "foundation/Util.h"
#include "hud/HUDController.h"
#include "hud/offers/OfferIcon.h"
#include "hud/offers/OffersController.h"
#include "hud/offers/OffersPanel.h"
#include "ui/controls/BasicButton.h"
#include "ui/windows/WindowsController.h"

#include <algorithm>

namespace tillwave
{

namespace
{

const RegisterComponents<OffersGroup, ActionsGroup, ActionsGroupScreen> registered;

bool AnyAlarm(const std::vector<Ref<OfferIconBase>>& icons)
{
    return std::ranges::any_of(icons, [](const Ref<OfferIconBase>& icon) { return icon->NeedShowAlarm(); });
}

}

std::vector<std::string_view> EnumNames(IconsGroupBase::Position)
{
    // One name per enumerator, in the order of declaration.
    return {"AlwaysTop", "AlwaysBottom"};
}

void IconsGroupBase::Describe(Fields<IconsGroupBase>& fields)
{
    fields.Add("panelContent", &IconsGroupBase::panelContent);
    fields.Add("alarmPanel", &IconsGroupBase::alarmPanel);
    fields.Add("position", &IconsGroupBase::position);
}

void IconsGroupBase::OnStarted()
{
    UpdateVisual();
    GameTime::Subscribe(this, [this] {
        // The subscription stays while the group is hidden, so ticks that arrive then are dropped
        // here.
        if (!GetObject().IsActiveSelf())
            return;
        CheckAlarm();
        OnTimer();
    });
}

std::vector<Ref<OfferIconBase>> IconsGroupBase::Icons() const
{
    // Judged by their own flags, or a hidden group could never find that it has icons again.
    std::vector<Ref<OfferIconBase>> icons = panelContent->GetAllInChildren<OfferIconBase>(Inactive::Include);
    std::erase_if(icons, [](const Ref<OfferIconBase>& icon) { return !icon->GetObject().IsActiveSelf(); });
    return icons;
}

void IconsGroupBase::AddContent(Object& content)
{
    content.SetParent(&panelContent->GetObject(), Keep::LocalPose);
    UpdateVisual();
}

void IconsGroupBase::UpdateVisual()
{
    const bool shown = IconsCount() > 0;
    SetActive(shown);
    if (!shown)
        return;
    // Repeated at each update, because siblings added since the last one would otherwise stand
    // below the group. AlwaysTop moves nothing.
    if (position == Position::AlwaysBottom)
        GetObject().SetAsLastSibling();
    CheckAlarm();
    OnIconsChanged();
}

void IconsGroupBase::CheckAlarm()
{
    Util::SetActive(alarmPanel, NeedShowAlarm());
}

void OffersGroup::Describe(Fields<OffersGroup>& fields)
{
    fields.Inherit<IconsGroupBase>();
    fields.Add("panelLeft", &OffersGroup::panelLeft);
    fields.Add("panelRight", &OffersGroup::panelRight);
    fields.Add("buttonLeft", &OffersGroup::buttonLeft);
    fields.Add("buttonRight", &OffersGroup::buttonRight);
    fields.Add("fadeDuration", &OffersGroup::fadeDuration);
}

void OffersGroup::OnStarted()
{
    // Has to be read before Collapse, which shrinks the left panel to zero; Expand slides it back
    // to this size.
    btnDefaultSize = panelLeft->SizeDelta();
    buttonLeft->SetOnClick(this, [this] { Collapse(false); });
    buttonRight->SetOnClick(this, [this] { Expand(false); });
    Collapse(true);
    IconsGroupBase::OnStarted();
}

void OffersGroup::Collapse(bool force)
{
    clickOut.Dispose();
    isExpanded = false;
    // The height also serves as the width, so a size delta of 120 in height collapses to 120 by
    // 120.
    Slide(Vec2(0), 1, panelContent->SizeDelta().y, force);
}

void OffersGroup::Expand(bool force)
{
    isExpanded = true;
    Object& content = panelContent->GetObject();
    // The width is measured at the time of the call, so an expanded strip must be expanded again
    // when its icons change.
    Slide(btnDefaultSize, 0, Layout::Measure(content, HORIZONTAL).Preferred, force);
    clickOut.Replace(
        ObservableUtils::DoWhenMouseClickOutsideOfRectOrNotOverUI(this, content, [this](float) { Collapse(false); }));
}

void OffersGroup::Slide(Vec2 leftSize, float rightScale, float width, bool force)
{
    const float duration = force ? 0 : fadeDuration;
    // Replacing the tween keeps a slide that is still running from working against the new one.
    // The three parts run side by side, and the content keeps its height.
    slide.Replace(Tween::Sequence(this)
                      .Append(Tweens::SizeDelta(*panelLeft, leftSize, duration))
                      .Join(Tweens::Scale(*panelRight, rightScale, duration))
                      .Join(Tweens::SizeDelta(*panelContent, {width, panelContent->SizeDelta().y}, duration)));
}

void OffersGroup::OnIconsChanged()
{
    // The measuring waits a frame for the changed icons to be laid out. The flag is tested again
    // because the strip may have collapsed meanwhile.
    if (isExpanded)
        Schedule::AfterFrames(this, 1, [this] {
            if (isExpanded)
                Expand(false);
        });
    SortIcons();
}

std::vector<Ref<OfferIconBase>> OffersGroup::HiddenIcons() const
{
    std::vector<Ref<OfferIconBase>> icons = Icons();
    // Erasing the first element of an empty vector would be undefined.
    if (!icons.empty())
        icons.erase(icons.begin());
    return icons;
}

std::vector<Ref<OfferIconBase>> OffersGroup::GetSortedOfferIcons() const
{
    return SortedByOffer(Icons());
}

void OffersGroup::SortIcons()
{
    // Sending A, B and C to the end in turn leaves them in the order A, B, C.
    for (const Ref<OfferIconBase>& icon : GetSortedOfferIcons())
        icon->GetObject().SetAsLastSibling();
}

bool OffersGroup::NeedShowAlarm() const
{
    // The order of the tests matters: an alarm among the hidden icons proves that there are at
    // least two, so front() is valid.
    return AnyAlarm(HiddenIcons()) && !Icons().front()->NeedShowAlarm();
}

void ActionsGroup::Describe(Fields<ActionsGroup>& fields)
{
    fields.Inherit<IconsGroupBase>();
    fields.Add("timer", &ActionsGroup::timer);
    fields.Add("button", &ActionsGroup::button);
    fields.Add("groupScreenPrefab", &ActionsGroup::groupScreenPrefab);
}

void ActionsGroup::OnStarted()
{
    IconsGroupBase::OnStarted();
    button->SetOnClick(this, [this] { OnClick(nullptr); });
}

bool ActionsGroup::NeedShowAlarm() const
{
    return AnyAlarm(Icons());
}

void ActionsGroup::OnTimer()
{
    const std::vector<Ref<OfferIconBase>> icons = Icons();
    // With 300, 45 and 120 seconds left, the offer with 45 is chosen. Without icons the result is
    // end(), and the label is cleared.
    const auto soonest = std::ranges::min_element(
        icons, {}, [](const Ref<OfferIconBase>& icon) { return icon->Data() ? icon->Data()->TimeLeft() : -1; });
    const Ref<IOfferData> offer = soonest != icons.end() ? (*soonest)->Data() : nullptr;
    timer->SetText(offer ? offer->TimeLeftString() : "");
}

std::vector<Ref<OfferIconBase>> ActionsGroup::GetOfferIcons()
{
    const Ref<OffersController> controller = Game::HUD().OffersController();
    // Either the controller or the panel can be absent; the list is then empty and OnClick opens
    // nothing.
    const Ref<OffersPanel> panel = controller ? controller->GetPanelByType(OffersPanelType::Right) : nullptr;
    if (!panel)
        return {};
    std::vector<Ref<OfferIconBase>> icons = panel->Icons();
    // Testing Data() here also lets ShowWindow count on an offer behind each page's icon.
    std::erase_if(icons, [](const Ref<OfferIconBase>& icon) { return !icon->Data() || !icon->Data()->IsGroup(); });
    return icons;
}

std::vector<Ref<OfferIconBase>> ActionsGroup::GetSortedOfferIcons()
{
    return SortedByOffer(GetOfferIcons());
}

void ActionsGroup::OnClick(const Ref<OfferIconBase>& icon)
{
    // Without a page the screen would cover the game, with no window to close it by.
    if (const std::vector<Ref<OfferIconBase>> icons = GetSortedOfferIcons(); !icons.empty())
        groupScreenPrefab->Instantiate<ActionsGroupScreen>(&Game::Windows().Holder())->Init(icons, icon);
}

void ActionsGroupScreen::Describe(Fields<ActionsGroupScreen>& fields)
{
    fields.Add("left", &ActionsGroupScreen::left);
    fields.Add("right", &ActionsGroupScreen::right);
    fields.Add("indicatorPanel", &ActionsGroupScreen::indicatorPanel);
    fields.Add("indicatorPrefab", &ActionsGroupScreen::indicatorPrefab);
    fields.Add("holder", &ActionsGroupScreen::holder);
    fields.Add("uiBlockCloser", &ActionsGroupScreen::uiBlockCloser);
}

void ActionsGroupScreen::OnStarted()
{
    Game::Windows().WindowClosedAllEvent.Add(this, [this](const Ref<AbstractWindow>& window) {
        // Turning a page closes windows too. The flag tells that from a close by the player;
        // without it the first turn would destroy the screen.
        if (!window || isWindowLoad)
            return;
        Game::Windows().CloseAllScreensPromise({}, true);
        GetObject().Destroy();
    });
    uiBlockCloser->Clicked.Add(this, [this] { CloseClick(); });
}

void ActionsGroupScreen::Init(const std::vector<Ref<OfferIconBase>>& icons, const Ref<OfferIconBase>& selectedIcon)
{
    left->SetOnClick(this, [this] { Prev(); });
    right->SetOnClick(this, [this] { Next(); });
    for (const Ref<OfferIconBase>& icon : icons)
    {
        // The size before the push is the index that this page will get. A null or unlisted icon
        // leaves the index at 0.
        if (icon == selectedIcon)
            currentIndex = static_cast<int>(pages.size());
        pages.push_back({icon, indicatorPrefab->Instantiate<Toggle>(indicatorPanel.Get())});
    }
    ShowWindow();
}

void ActionsGroupScreen::TurnBy(int step)
{
    // Adding the count keeps the dividend from going negative: from page 0 of 3, a step of -1
    // gives (0 - 1 + 3) % 3 = 2. The condition also avoids a remainder by zero.
    if (const int count = static_cast<int>(pages.size()))
        currentIndex = (currentIndex + step + count) % count;
    ShowWindow();
}

void ActionsGroupScreen::ShowWindow()
{
    // An icon can disappear after its page was made. Returning before the flag is set keeps the
    // screen closable.
    if (pages.empty() || !pages[currentIndex].Icon)
        return;
    const Page& page = pages[currentIndex];
    isWindowLoad = true;
    page.Indicator->SetOn(true);
    // The offer is fetched now, as the icon may be gone by the time the windows have closed.
    Game::Windows().CloseAllScreensPromise({}, true).Then(this, [this, offer = page.Icon->Data()] {
        OffersController::OnIconClick(offer, false);
        // Takes whatever window is current right after the click, so the offer's window has to be
        // open by then.
        AdoptCurrentWindow();
        isWindowLoad = false;
    });
}

void ActionsGroupScreen::AdoptCurrentWindow()
{
    const Ref<AbstractWindow> window = Game::Windows().CurrentScreen().Value();
    if (!window)
        return;

    UiRect& rect = UiRect::Of(window->GetObject());
    // The size is read before the move and set again last, because a window with stretched anchors
    // takes its size from its parent.
    const Vec2 size = rect.Size();
    window->GetObject().SetParent(holder.Get(), Keep::LocalPose);
    rect.SetAnchors(Vec2(0.5f), Vec2(0.5f));
    rect.SetAnchoredPosition(Vec2(0));
    rect.SetSize(size);

    // The window's own closer gives way to the screen's, which is shown only for windows that had
    // one.
    const Ref<Object> ownCloser = window->GetObject().Find("UIBlockCloser");
    Util::SetActive(ownCloser, false);
    uiBlockCloser->SetActive(ownCloser != nullptr);
}

void ActionsGroupScreen::CloseClick()
{
    // The screen is not destroyed here; that is left to the handler added in OnStarted, when it
    // hears of the closing.
    if (const Ref<AbstractWindow> window = Game::Windows().CurrentScreen().Value())
        window->Close();
}

}
