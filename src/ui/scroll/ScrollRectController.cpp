/*
 * Moves the content of scroll views with buttons and from code. In `ScrollRectController`,
 * requests for a page or an item become a distance along the axis, which `MoveTo` tweens to; in
 * return `ShowPages` derives the item, the page and the buttons from where the content lies. Both
 * directions must therefore use the same measure of an item. `ScrollBtnsController` knows no
 * items: it shifts the content by a distance and keeps it between two limits.
 */
#include "ui/scroll/ScrollRectController.h"

#include "engine/async/Schedule.h"
#include "engine/canvas/Button.h"
#include "engine/canvas/LayoutGroups.h"
#include "engine/canvas/ScrollView.h"
#include "engine/canvas/UiTweens.h"
#include "foundation/Util.h"
#include "ui/controls/BasicButton.h"

#include <algorithm>

namespace tillwave
{

namespace
{

const RegisterComponents<ScrollRectController, ScrollBtnsController> registered;

constexpr float STEP_TIME = 0.3f;

/// The anchored x of content that pivots in the middle: at its start, and at its end.
std::pair<float, float> HorizontalLimits(const ScrollView& view)
{
    // Content 1000 wide in a viewport of 400 starts at 500 and ends at -100. Where it fits, both
    // limits are the same.
    const float width = view.Content()->Size().x;
    const auto start = static_cast<float>(RoundToInt(width / 2));
    return {start, start - std::max(width - view.Viewport().Size().x, 0.f)};
}

}

void ScrollRectController::Describe(Fields<ScrollRectController>& fields)
{
    fields.Add("scrollRect", &ScrollRectController::scrollRect);
    fields.Add("leftBtn", &ScrollRectController::leftBtn);
    fields.Add("rightBtn", &ScrollRectController::rightBtn);
    fields.Add("itemsCountToScroll", &ScrollRectController::ItemsCountToScroll);
    fields.Add("itemsVisible", &ScrollRectController::ItemsVisible);
    fields.Add("duration", &ScrollRectController::Duration);
    fields.Add("hideBtn", &ScrollRectController::hideBtn);
}

void ScrollRectController::OnCreated()
{
    if (HasContent())
    {
        // The axis must be known before `UpdateScrollBtns` below, which measures along it. It
        // stays horizontal for content with neither of these layouts.
        const Ref<GridLayout> grid = scrollRect->Content()->Get<GridLayout>();
        if (scrollRect->Content()->Get<ColumnLayout>() || (grid && grid->FixedColumns() > 0))
            axis = VERTICAL;
    }
    Schedule::AfterFrames(this, 1, [this] {
        if (leftBtn)
            leftBtn->SetOnClick(this, [this] { PrevPage(); });
        if (rightBtn)
            rightBtn->SetOnClick(this, [this] { NextPage(); });
    });
    if (scrollRect)
        scrollRect->ValueChanged.Add(this, [this](Vec2 position) { ShowPages(position); });
    UpdateScrollBtns();
}

// `ItemCount`, `Spacing`, `Settle` and the moves use the content unchecked, so their callers ask
// this first.
bool ScrollRectController::HasContent() const
{
    return scrollRect && scrollRect->Content();
}

/// In whole rows or columns of a grid.
int ScrollRectController::ItemCount(Inactive inactive) const
{
    const Object& content = scrollRect->Content()->GetObject();
    const auto children = std::ranges::count_if(content.Children(), [&](const Object* child) {
        return inactive == Inactive::Include || child->IsActiveSelf();
    });
    const Ref<GridLayout> grid = content.Get<GridLayout>();
    // Whichever count is fixed gives the items across, and the 1 keeps the division valid when
    // neither is. With 3 columns, 8 children make 2.67 rows, rounded to 3, and count as 9.
    const int across = grid ? std::max({grid->FixedColumns(), grid->FixedRows(), 1}) : 1;
    return RoundToInt(static_cast<double>(children) / across) * across;
}

float ScrollRectController::Spacing() const
{
    if (const Ref<LineLayout> line = scrollRect->Content()->Get<LineLayout>())
        return line->Spacing();
    const Ref<GridLayout> grid = scrollRect->Content()->Get<GridLayout>();
    return grid ? grid->Spacing()[axis] : 0;
}

void ScrollRectController::UpdateScrollBtns()
{
    if (HasContent())
        ShowPages(scrollRect->NormalizedPosition());
}

void ScrollRectController::ShowPages(Vec2 position)
{
    if (!HasContent())
        return;
    const UiRect& content = *scrollRect->Content();
    const int count = ItemCount(Inactive::Skip);
    // There is one gap fewer than there are items, so adding one gives each an equal share: 10
    // items of 90 with gaps of 10 measure 990, and 1000 makes 100 apiece.
    const float length = Spacing() + content.SizeDelta()[axis];
    // Scrolling on moves the content up, or to the left, so x changes sign to make this grow from
    // the start on either axis.
    const float scrolled = axis == VERTICAL ? content.AnchoredPosition().y : -content.AnchoredPosition().x;

    // Division rounded up: 10 items with a step and a view of 3 give (10 - 3 + 2) / 3 = 3, so the
    // pages are 0 to 3.
    maxPageIndex = std::max((count - (Step() + ItemsVisible) / 2 + Step() - 1) / Step(), 0);
    curItemIndex = length > 0 ? RoundToInt(static_cast<float>(count) * scrolled / length) : 0;
    // Once the last item is in view this is the last page, even where the division says otherwise:
    // item 7 of those 10 is on page 3, though 7 / 3 is 2.
    curPageIndex =
        count <= curItemIndex + ItemsVisible ? maxPageIndex : std::clamp(curItemIndex / Step(), 0, maxPageIndex);
    if (!hideBtn)
        return;
    Util::SetActive(rightBtn, curPageIndex < maxPageIndex);
    // Goes by the item and not the page, so that a scroll of less than a page can still be taken
    // back.
    Util::SetActive(leftBtn, curItemIndex > 0);
    OnValueChanged.Emit(position);
}

void ScrollRectController::NextPage()
{
    // Between two page starts it goes to the next start and not a full page on: from item 4 with a
    // step of 3 to page 2, which is item 6. `PrevPage` goes from there to page 1, item 3.
    const int page = curItemIndex % Step() > 0 ? curItemIndex / Step() + 1 : curPageIndex + 1;
    SnapToPage(std::min(page, maxPageIndex));
}

void ScrollRectController::PrevPage()
{
    const int page = curItemIndex % Step() > 0 ? curItemIndex / Step() : curPageIndex - 1;
    SnapToPage(std::max(page, 0));
}

Promise<> ScrollRectController::SnapToPage(int page, bool immediately, bool needEvents)
{
    if (!HasContent())
        return Promise<>::Resolved();
    // Pulls the last page back so that it ends with the last item: page 3 of 10 items, 3 at a
    // time, starts at 7 and not 9. With fewer items than fit this is negative, and `MoveTo` takes
    // that as the start.
    int target = std::min(page * Step(), ItemCount(Inactive::Include) - ItemsVisible);

    // The neighbouring page shows the same items, so the step goes one further.
    if (target >= 1 && target == curItemIndex)
    {
        if (std::abs(page - curPageIndex) == 1)
            page += page - curPageIndex;
        target = page * Step();
    }
    curPageIndex = page;
    return MoveToItem(target, immediately, needEvents);
}

Promise<> ScrollRectController::SnapToItem(int itemIndex, bool immediately, bool needEvents)
{
    if (!HasContent())
        return Promise<>::Resolved();
    return MoveToItem(std::min(itemIndex, ItemCount(Inactive::Include) - ItemsVisible), immediately, needEvents);
}

Promise<> ScrollRectController::SnapToCoord(float coord, bool immediately, bool needEvents)
{
    if (!HasContent())
        return Promise<>::Resolved();
    // Comes before the sizes are read, since rebuilding the layout can change them.
    Settle();
    const float hidden = scrollRect->Content()->Size()[axis] - scrollRect->Viewport().Size()[axis];
    return MoveTo(std::min(coord, hidden), immediately, needEvents);
}

Promise<> ScrollRectController::ScrollToPage(int page, bool immediately, bool needEvents)
{
    return SnapToPage(page, immediately, needEvents);
}

Promise<> ScrollRectController::ScrollToItemIndex(int itemIndex, bool immediately, bool needEvents)
{
    return SnapToItem(itemIndex, immediately, needEvents);
}

Promise<> ScrollRectController::ScrollToItemIndexPage(int itemIndex, bool immediately, bool needEvents)
{
    return SnapToPage(itemIndex / Step(), immediately, needEvents);
}

// Stops the earlier tween and the view's own movement, which would otherwise compete with the new
// move for the position, and brings the layout up to date for the measuring that follows.
void ScrollRectController::Settle()
{
    move.Kill();
    scrollRect->StopMovement();
    Layout::Rebuild(scrollRect->Content()->GetObject());
}

Promise<> ScrollRectController::MoveToItem(int itemIndex, bool immediately, bool needEvents)
{
    Settle();
    const int count = ItemCount(Inactive::Include);
    const float share = count > 0 ? static_cast<float>(itemIndex) / static_cast<float>(count) : 0;
    const float length = scrollRect->Content()->SizeDelta()[axis];
    // The reverse of the sum in `ShowPages`: item 3 of 10 with a length of 990 and gaps of 10 lies
    // at 1000 * 0.3 = 300.
    return MoveTo(std::min((Spacing() + length) * share, length), immediately, needEvents);
}

Promise<> ScrollRectController::MoveTo(float distance, bool immediately, bool needEvents)
{
    if (needEvents)
        OnScrollStart.Emit();
    // Held at the start before the sign is applied, so a negative distance cannot pull the content
    // past it on either axis.
    const float position = std::max(distance, 0.f) * (axis == VERTICAL ? 1.f : -1.f);
    move = Tweens::MoveAnchored(*scrollRect->Content(), axis, position, immediately ? 0 : Duration);
    if (needEvents)
        move.OnComplete(Owner(this).Bind([this] { OnScrollComplete.Emit(); }));
    return move.ToPromise();
}

void ScrollBtnsController::Describe(Fields<ScrollBtnsController>& fields)
{
    fields.Add("scrollRect", &ScrollBtnsController::scrollRect);
    fields.Add("btnLeft", &ScrollBtnsController::btnLeft);
    fields.Add("btnRight", &ScrollBtnsController::btnRight);
    fields.Add("offsetX", &ScrollBtnsController::offsetX);
}

// Leaves the buttons as they are until the view first changes or `UpdateButtons` is called. The
// scroll view must be set.
void ScrollBtnsController::OnCreated()
{
    scrollRect->ValueChanged.Add(this, [this](Vec2) { UpdateButtons(false); });
    if (btnLeft)
        btnLeft->Clicked.Add(this, [this] { OnLeftBtnClick(); });
    if (btnRight)
        btnRight->Clicked.Add(this, [this] { OnRightBtnClick(); });
}

void ScrollBtnsController::UpdateButtons(bool isInit)
{
    UiRect& content = *scrollRect->Content();
    const auto [start, end] = HorizontalLimits(*scrollRect);
    scrollRect->Horizontal = end < start;
    if (isInit || !scrollRect->Horizontal)
        content.SetAnchoredPosition({start, content.AnchoredPosition().y});

    // Compared as whole numbers, so that a fraction left by a tween does not keep a button
    // showing: 499.7 counts as a start of 500.
    const int x = RoundToInt(content.AnchoredPosition().x);
    Util::SetActive(btnLeft, x < RoundToInt(start));
    Util::SetActive(btnRight, x > RoundToInt(end));
}

void ScrollBtnsController::MoveBy(float distance)
{
    UiRect& content = *scrollRect->Content();
    const auto [start, end] = HorizontalLimits(*scrollRect);
    // Counts from where the content is now, even in the middle of a move. With limits of 500 and
    // -100 and steps of 400, the right button leads to 100 and then to -100.
    const float x = std::clamp(content.AnchoredPosition().x + distance, end, start);
    move.Replace(Tweens::MoveAnchored(content, HORIZONTAL, x, STEP_TIME));
}

}
