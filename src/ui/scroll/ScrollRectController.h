#pragma once

#include "engine/async/Tween.h"
#include "engine/canvas/EventSystem.h"

namespace tillwave
{

class BasicButton;
class Button;
class ScrollView;

/// Pages a scroll view by whole items, with a button for each direction. The content's layout group gives the axis.
class ScrollRectController : public UiComponent, public DragHandler
{
public:
    static void Describe(Fields<ScrollRectController>& fields);

    const Ref<ScrollView>& GetScrollView() const { return scrollRect; }

    int CurPageIndex() const { return curPageIndex; }
    int MaxPageIndex() const { return maxPageIndex; }
    int CurItemIndex() const { return curItemIndex; }

    // Each resolves when the move ends, and is rejected when another takes its place.
    Promise<> SnapToPage(int page, bool immediately = false, bool needEvents = true);
    Promise<> SnapToItem(int itemIndex, bool immediately = false, bool needEvents = true);

    /// `coord` is the distance scrolled from the start.
    Promise<> SnapToCoord(float coord, bool immediately = false, bool needEvents = true);
    Promise<> ScrollToPage(int page, bool immediately = false, bool needEvents = true);
    Promise<> ScrollToItemIndex(int itemIndex, bool immediately = false, bool needEvents = true);
    Promise<> ScrollToItemIndexPage(int itemIndex, bool immediately = false, bool needEvents = true);

    void PrevPage();
    void NextPage();

    /// Works out the page and the buttons from where the content is.
    void ShowPages(Vec2 position);
    void UpdateScrollBtns();

    void OnBeginDrag(const PointerEvent&) override { OnScrollStart.Emit(); }
    void OnEndDrag(const PointerEvent&) override { OnScrollComplete.Emit(); }

    int ItemsCountToScroll = 1;
    int ItemsVisible = 1;
    float Duration = 0.3f;

    /// Only while the buttons hide at the ends.
    Signal<Vec2> OnValueChanged;
    Signal<> OnScrollStart;
    Signal<> OnScrollComplete;

private:
    void OnCreated() override;
    void OnDestroyed() override { move.Kill(); }

    bool HasContent() const;
    int ItemCount(Inactive inactive) const;
    int Step() const { return std::max(ItemsCountToScroll, 1); }
    float Spacing() const;
    void Settle();
    Promise<> MoveToItem(int itemIndex, bool immediately, bool needEvents);
    Promise<> MoveTo(float distance, bool immediately, bool needEvents);

    Ref<ScrollView> scrollRect;
    Ref<BasicButton> leftBtn;
    Ref<BasicButton> rightBtn;
    bool hideBtn = true;

    Axis axis = HORIZONTAL;
    int curPageIndex = 0;
    int maxPageIndex = 0;
    int curItemIndex = 0;
    Tween move;
};

/// Steps a horizontal scroll view by a fixed distance. Its content is anchored at the left and pivots in the middle.
class ScrollBtnsController : public Component
{
public:
    static void Describe(Fields<ScrollBtnsController>& fields);

    /// With `isInit` it also goes to the start.
    void UpdateButtons(bool isInit);
    void OnLeftBtnClick() { MoveBy(offsetX); }
    void OnRightBtnClick() { MoveBy(-offsetX); }

private:
    void OnCreated() override;
    void MoveBy(float distance);

    Ref<ScrollView> scrollRect;
    Ref<Button> btnLeft;
    Ref<Button> btnRight;
    float offsetX = 400;
    Tween move;
};

}
