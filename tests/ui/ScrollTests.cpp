/*
 * Drives scroll lists through taps, drags and direct calls, and checks where the content ends up
 * and which buttons remain visible. Most lists are declared with inertia off, so a drag ends where
 * it is released and positions can be compared with exact numbers. The pager tests share one
 * template, whose item count and step are parameters, and wait after each tap for the movement to
 * finish. The recycling list instead gets its rows as shared data, read by a small view type
 * defined here.
 */
#include "engine/canvas/Label.h"
#include "engine/canvas/ScrollView.h"
#include "support/TestCanvas.h"
#include "ui/scroll/ScrollRectController.h"
#include "ui/scroll/ScrollViewAdvanced.h"
#include "ui/scroll/StickyScrollController.h"

#include <fmt/core.h>

namespace tillwave
{

struct NumberRow : ScrollItemViewContent
{
    // The cast is unchecked, so the list must be filled with shared ints, as the test below does.
    void SetData(const ScrollData& data) override { Number = *std::static_pointer_cast<const int>(data); }

    // No entry has the number -1, so a row that was given no data would stand out.
    int Number = -1;
};

namespace
{

const RegisterComponents<NumberRow> registered;

/// A row of items 100 wide and 10 apart, three of which are in sight, between the buttons "Left" and "Right".
ScrollRectController& AddPager(TestCanvas& canvas, int items, int step = 1)
{
    // The view of 320 holds exactly three items and two gaps. Five items make a row of 540, which
    // leaves 220 to scroll, or two steps of 110. The "if" drops the repeated child when there are
    // no items.
    canvas.AddContent("Pager.json", R"({"params": {"items": 0, "step": 1}, "children": [
        {"UiRect": {"size": [320, 100]}, "Image": {},
         "ScrollView": {"content": "Row", "horizontal": true, "vertical": false, "inertia": false},
         "ScrollRectController": {"scrollRect": ".", "leftBtn": "Left", "rightBtn": "Right", "itemsVisible": 3,
                                  "itemsCountToScroll": "$step"},
         "children": [{"name": "Row", "UiRect": {"anchor": "FillLeft"}, "RowLayout": {"spacing": 10},
                       "SizeFitter": {"width": true},
                       "children": [{"if": "$items", "repeat": {"count": "$items"}, "UiRect": {"size": 100}}]}]},
        {"name": "Left", "UiRect": {"anchor": "Left", "size": 100}, "Image": {}, "BasicButton": {}},
        {"name": "Right", "UiRect": {"anchor": "Right", "size": 100}, "Image": {}, "BasicButton": {}}]})");
    auto& pager = canvas.Add<ScrollRectController>(
        fmt::format(R"({{"template": "Pager", "with": {{"items": {}, "step": {}}}}})", items, step));
    canvas.Frames(2);
    return pager;
}

float Scrolled(const TestCanvas& canvas)
{
    // The row moves left as the list advances, so the sign is turned to make progress positive.
    return -canvas.Find("Row").Get<UiRect>()->AnchoredPosition().x;
}

void TapAndSettle(TestCanvas& canvas, std::string_view button)
{
    canvas.Tap(button);
    canvas.Wait(0.5f);
}

}

TEST(ScrollRectController, PagesToTheEndAndHidesTheButtonThere)
{
    TestCanvas canvas;
    ScrollRectController& pager = AddPager(canvas, 5);
    int completed = 0;
    pager.OnScrollComplete.Add([&] { ++completed; });
    EXPECT_FALSE(canvas.Find("Left").IsActiveSelf());
    TapAndSettle(canvas, "Right");
    EXPECT_NEAR(Scrolled(canvas), 110, 0.01);
    TapAndSettle(canvas, "Right");
    EXPECT_EQ(pager.CurPageIndex(), 3);
    EXPECT_FALSE(canvas.Find("Right").IsActiveSelf());

    TapAndSettle(canvas, "Left");
    EXPECT_NEAR(Scrolled(canvas), 110, 0.01);
    EXPECT_EQ(completed, 3);
}

TEST(ScrollRectController, GoesToTheNearestPageStartFromBetweenTwo)
{
    for (const auto& [button, expected] : {std::pair("Right", 440), {"Left", 220}})
    {
        TestCanvas canvas;
        const ScrollRectController& pager = AddPager(canvas, 10, 2);
        // The drag covers 330, three items of 110, which stops between page starts, as these are
        // the even items. Right must then go to item 4 at 440 and Left to item 2 at 220, rather
        // than two items on from item 3.
        canvas.Drag({150, 0}, {-180, 0});
        canvas.Release();
        ASSERT_EQ(pager.CurItemIndex(), 3);
        TapAndSettle(canvas, button);
        EXPECT_NEAR(Scrolled(canvas), expected, 0.01);
    }
}

TEST(ScrollRectController, AnEmptyOrShortListStaysAtItsStart)
{
    for (const int items : {0, 1})
    {
        TestCanvas canvas;
        ScrollRectController& pager = AddPager(canvas, items);
        pager.NextPage();
        pager.SnapToCoord(50);
        // Item 4 does not exist in either list, yet the promise has to resolve, or a caller
        // waiting for the move would hang.
        const Promise<> moved = pager.SnapToItem(4);
        canvas.Wait(0.5f);
        EXPECT_TRUE(moved.IsResolved());
        EXPECT_EQ(Scrolled(canvas), 0);
        EXPECT_EQ(pager.CurPageIndex(), 0);
        EXPECT_EQ(pager.MaxPageIndex(), 0);
        EXPECT_FALSE(canvas.Find("Right").IsActiveSelf());
    }
}

TEST(ScrollRectController, CountsAGridInRowsRoundedHalfToEven)
{
    // Seven children in two columns make 3.5 rows, rounded to 4, and five make 2.5, rounded to 2.
    // The last page index follows from the rounded count.
    for (const auto& [children, lastPage] : {std::pair(7, 7), {5, 3}})
    {
        TestCanvas canvas;
        const auto& pager = canvas.Add<ScrollRectController>(fmt::format(
            R"({{"ScrollView": {{"content": "Grid"}}, "ScrollRectController": {{"scrollRect": "."}}, "children": [
                {{"name": "Grid", "UiRect": {{}}, "GridLayout": {{"columns": 2}},
                  "children": [{{"repeat": {{"count": {}}}}}]}}]}})",
            children));
        EXPECT_EQ(pager.MaxPageIndex(), lastPage);
    }
}

TEST(ScrollBtnsController, StepsWithinTheContentAndHidesWithNothingToScroll)
{
    TestCanvas canvas;
    canvas
        .Add<ScrollBtnsController>(R"({"UiRect": {"size": [400, 100]}, "ScrollView": {"content": "Row"},
        "ScrollBtnsController": {"scrollRect": ".", "btnLeft": "Left", "btnRight": "Right"}, "children": [
        {"name": "Row", "UiRect": {"anchor": [0, 0.5], "size": [1000, 100]}},
        {"name": "Left", "UiRect": {"anchor": "Left", "size": 50}, "Image": {}, "Button": {}},
        {"name": "Right", "UiRect": {"anchor": "Right", "size": 50}, "Image": {}, "Button": {}}]})")
        .UpdateButtons(true);
    EXPECT_FALSE(canvas.Find("Left").IsActiveSelf());
    TapAndSettle(canvas, "Right");
    // The row overhangs the view by 600. The first tap leaves its left edge 400 beyond the view's
    // edge at -200; the second covers only the remaining 200 and stops with the right edge at 200.
    EXPECT_THAT(canvas.Bounds("Row"), IsRect(-600, -50, 400, 50));
    TapAndSettle(canvas, "Right");
    EXPECT_THAT(canvas.Bounds("Row"), IsRect(-800, -50, 200, 50));
    EXPECT_FALSE(canvas.Find("Right").IsActiveSelf());

    // At 300 the row is narrower than the view of 400, so the button that was still showing has to
    // go too.
    canvas.Find("Row").Get<UiRect>()->SetSize(HORIZONTAL, 300);
    canvas.Frames(2);
    EXPECT_FALSE(canvas.Find("Left").IsActiveSelf());
}

TEST(ScrollViewAdvanced, ShowsAHundredElementsWithAHandfulOfViews)
{
    TestCanvas canvas;
    canvas.AddContent("Slot.json", R"({"UiRect": {"size": 100}, "ScrollItemViewAdvanced": {}})");
    canvas.AddContent("Row.json", R"({"UiRect": {}, "NumberRow": {}})");
    auto& list = canvas.Add<ScrollViewAdvanced>(R"({"UiRect": {"size": 500}, "Image": {},
        "ScrollView": {"content": "Rows", "inertia": false},
        "ScrollViewAdvanced": {"scrollContent": "Rows", "containerTemplate": "Slot", "contentTemplate": "Row"},
        "children": [{"name": "Rows", "UiRect": {"anchor": "FillTop"}, "ColumnLayout": {}, "SizeFitter": {"height": true}}]})");
    std::vector<Ref<ScrollItemViewContent>> views;
    // Subscribed before Init, so that views created while the list fills are counted as well.
    list.OnCreate.Add([&](ScrollItemViewContent& view) { views.emplace_back(view); });
    std::vector<ScrollData> numbers;
    for (int number = 0; number < 100; ++number)
        numbers.push_back(std::make_shared<int>(number));
    list.Init(numbers);

    for (int stroke = 0; stroke < 10; ++stroke)
    {
        canvas.Drag({0, -200}, {0, 200});
        canvas.Release();
    }
    std::vector<int> shown;
    for (const Ref<NumberRow>& row : list.GetAllInChildren<NumberRow>())
        shown.push_back(row->Number);
    // Ten strokes of 400 move the list by 4000, or 40 rows of 100, and five rows fit the view of
    // 500. Only six views were created on the way, so rows are reused rather than made per
    // element.
    EXPECT_THAT(shown, testing::ElementsAre(40, 41, 42, 43, 44));
    EXPECT_EQ(views.size(), 6u);

    list.ScrollToItem(70);
    canvas.Frames();
    // The view's top edge is at 250, so the requested item is the first in sight.
    EXPECT_NEAR(list.Items()[70]->Content()->Position().y, 250, 0.01);

    list.GetObject().DestroyNow();
    // The list must take all its views with it, including the sixth, which is not among the five
    // shown.
    EXPECT_THAT(views, testing::Each(testing::IsFalse()));
}

TEST(StickyScrollController, PinsACopyWhileTheElementIsOutOfSight)
{
    TestCanvas canvas;
    Object& list = canvas.Spawn(R"({"UiRect": {"size": 400}, "Image": {},
        "ScrollView": {"content": "Rows", "inertia": false}, "StickyScrollController": {"ignoreSides": {"top": true}},
        "children": [{"name": "Rows", "UiRect": {"anchor": "FillTop", "size": 2000}, "children": [
            {"name": "Mine", "UiRect": {"anchor": "TopLeft", "size": [200, 50], "pos": [20, -500]}, "Label": {},
             "StickyScrollElement": {}}]}]})",
                                &canvas.Root);
    const auto element = list.GetInChildren<StickyScrollElement>();
    element->Get<Label>()->SetText("You");
    canvas.Frames(2);
    const Object& copy = *list.Children().back();
    // The element itself lies at -350 to -300, below the view's edge at -200, so these bounds are
    // those of the copy, held against that edge.
    EXPECT_THAT(canvas.Bounds("Mine"), IsRect(-180, -200, 20, -150));
    EXPECT_EQ(copy.Get<Label>()->Text(), "You");
    EXPECT_EQ(element->Alpha(), 0);

    for (const char* where : {"in sight", "beyond the ignored side"})
    {
        // Each drag lifts the content by 380. The element's top goes from -300 to 80, in sight,
        // and then to 460, above the view's edge at 200, where "ignoreSides" rules out a copy.
        canvas.Drag({0, -190}, {0, 190});
        canvas.Release();
        EXPECT_FALSE(copy.IsActiveSelf()) << where;
        EXPECT_EQ(element->Alpha(), 1) << where;
    }
}

}
