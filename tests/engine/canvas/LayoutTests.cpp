/*
 * Checks where canvas elements end up and what is drawn for them. Most tests use a TestCanvas of
 * 1000 by 1000 units centred on the origin, so edges lie at -500 and 500 and expected rectangles
 * can be worked out by hand. Elements come from JSON, and a change to sizes, text or the screen is
 * followed by a frame before bounds are read again.
 */
#include "engine/base/Screen.h"
#include "engine/canvas/Canvas.h"
#include "engine/canvas/Label.h"
#include "engine/render/Stage.h"
#include "support/TestCanvas.h"

#include <fmt/core.h>

namespace tillwave
{

TEST(UiRect, IsPlacedByItsFields)
{
    // Without an anchor or size the rect fills its parent. Margins run left, bottom, right, top:
    // 10, 20, 30, 40 gives -490, -480, 470, 460, and the pivot does not shift a filled rect.
    // FillBottom applies its margin to X alone, while size and pos set Y: -500 + 5 = -495, plus 80
    // is -415. Four anchor numbers are fractions of the parent.
    const std::pair<const char*, Rect> cases[] = {
        {R"({})", {{-500, -500}, {500, 500}}},
        {R"({"size": [200, 100], "pos": [10, 20]})", {{-90, -30}, {110, 70}}},
        {R"({"anchor": "TopRight", "size": 100, "pos": [-10, -20]})", {{390, 380}, {490, 480}}},
        {R"({"margin": [10, 20, 30, 40], "pivot": [0, 1]})", {{-490, -480}, {470, 460}}},
        {R"({"anchor": "FillBottom", "size": 80, "margin": 50, "pos": [0, 5]})", {{-450, -495}, {450, -415}}},
        {R"({"anchor": [0, 0, 0.25, 0.5]})", {{-500, -500}, {-250, 0}}}};
    for (const auto& [fields, expected] : cases)
    {
        TestCanvas canvas;
        // Doubled braces are how fmt writes a literal one; the single pair takes the fields.
        canvas.Add(fmt::format(R"({{"name": "Box", "UiRect": {}}})", fields));
        EXPECT_THAT(canvas.Bounds("Box"), IsRect(expected.Min.x, expected.Min.y, expected.Max.x, expected.Max.y))
            << fields;
    }
}

TEST(UiRect, FollowsTheScreenThroughPlainObjectsAndKeepsAMoveMadeThroughItsObject)
{
    TestCanvas canvas;
    UiRect& box = canvas
                      .Add<UiRect>(R"({"UiRect": {}, "children": [{"children": [
        {"name": "Box", "UiRect": {"anchor": "TopRight", "size": 100}}]}]})")
                      .GetObject()
                      .FindDescendant("Box")
                      ->GetOrAdd<UiRect>();
    // The position is that of the pivot, here the top right corner, so it lies 100 left of the
    // canvas corner at (500, 500). At width 600 the corner moves to X 300 and the box ends at 200.
    box.GetObject().SetPosition({400, 500, 0});
    EXPECT_THAT(box.AnchoredPosition(), IsAt(-100, 0));

    Screen::Get().Width = 600;
    canvas.Frames();
    EXPECT_THAT(canvas.Bounds("Box"), IsRect(100, 400, 200, 500));
}

TEST(UiRect, KeepsItsPlaceOrItsAnchoringWhenReparented)
{
    TestCanvas canvas;
    Object& panel = canvas.Add(R"({"UiRect": {"size": 200, "pos": [100, 100]}})");
    // A keeps its rectangle on the canvas. B keeps its anchoring instead and moves to the left
    // edge of the panel, which spans 0 to 200 both ways: X from 0 to 20, Y centred on 100.
    canvas.Add(R"({"name": "A", "UiRect": {"anchor": "Left", "size": 20}})").SetParent(&panel, Keep::WorldPose);
    canvas.Add(R"({"name": "B", "UiRect": {"anchor": "Left", "size": 20}})").SetParent(&panel, Keep::LocalPose);
    EXPECT_THAT(canvas.Bounds("A"), IsRect(-500, -10, -480, 10));
    EXPECT_THAT(canvas.Bounds("B"), IsRect(0, 90, 20, 110));
}

TEST(CanvasScaler, NeverMakesTheCanvasSmallerThanTheReference)
{
    TestEngine engine({.ScreenSize{540, 1200}});
    const Ref<Canvas> canvas = engine.Spawn(R"({"Canvas": {}, "CanvasScaler": {}})").Get<Canvas>();
    // One pixel covers two units here, so a 1200 pixel height becomes 2400 units. Screen
    // coordinates start at the lower left and canvas coordinates at the centre.
    EXPECT_THAT(canvas->GetRect().Size(), IsAt(1080, 2400));
    EXPECT_THAT(canvas->WorldToScreen({540, 0, 0}), IsAt(540, 600));
    EXPECT_THAT(Vec2(*canvas->ScreenToWorld({0, 0})), IsAt(-540, -1200));
}

TEST(Layout, SharesARowByMinimumPreferredAndFlexibleSizes)
{
    TestCanvas canvas;
    UiRect& row = canvas.Add<UiRect>(R"({"UiRect": {"anchor": "Left", "size": [430, 100]},
        "RowLayout": {"controlWidth": true, "spacing": 10, "padding": 10}, "children": [
        {"name": "A", "LayoutElement": {"min": 50, "preferred": 100}},
        {"name": "Hidden", "active": false, "LayoutElement": {"preferred": 100}},
        {"name": "B", "LayoutElement": {"min": 50, "preferred": 200, "flexible": 1}}]})");
    // Padding and one gap leave 430 - 20 - 10 = 400; the hidden child takes neither room nor gap.
    // Preferred sizes use 300, and the spare 100 goes to B, the flexible one, making it 300 wide.
    EXPECT_THAT(canvas.Bounds("A"), IsRect(-490, -50, -390, 50));
    EXPECT_THAT(canvas.Bounds("B"), IsRect(-380, -50, -80, 50));

    // Now 200 is left, between the minimum total of 100 and the preferred 300. Each child gets
    // half of the way from its minimum to its preferred size: A 50 + 25 = 75, B 50 + 75 = 125.
    row.SetSize(HORIZONTAL, 230);
    canvas.Frames();
    EXPECT_THAT(canvas.Bounds("A"), IsRect(-490, -50, -415, 50));
    EXPECT_THAT(canvas.Bounds("B"), IsRect(-405, -50, -280, 50));
}

TEST(Layout, GrowsNestedPanelsWithWrappedTextAndClosesUpBehindWhatIsHidden)
{
    TestCanvas canvas;
    Label& label = canvas.Add<Label>(R"({"name": "Panel", "UiRect": {"size": [300, 0]}, "SizeFitter": {"height": true},
        "ColumnLayout": {"controlWidth": true, "controlHeight": true}, "children": [
        {"name": "Text", "Label": {"text": "one", "wrap": true}},
        {"name": "Grid", "GridLayout": {"cell": 50, "columns": 2}, "children": [
            {"name": "Cell${i}", "UiRect": {}, "repeat": {"count": 3}}]}]})");
    // Measured from one line of real text, so the expectations do not depend on the font's
    // metrics.
    const float line = canvas.Bounds("Text").Height();
    EXPECT_FLOAT_EQ(canvas.Bounds("Panel").Height(), line + 100);
    // Three cells in two columns make two rows of 50, and Cell3 opens the second row at the
    // panel's bottom.
    EXPECT_THAT(canvas.Bounds("Cell3").Min, IsAt(-50, canvas.Bounds("Panel").Min.y));

    label.SetText("wrapping wrapping wrapping");
    canvas.Find("Cell1").SetActive(false);
    canvas.Frames();
    // The text now takes three lines, and two visible cells fit in one row, so the grid drops to
    // 50.
    EXPECT_NEAR(canvas.Bounds("Panel").Height(), 3 * line + 50, 0.01);
}

TEST(Label, ReadsTagsAndLeavesOtherBracketsAlone)
{
    // Known tags vanish from the text, and so does the closing tag without an opener. An unknown
    // tag and a lone bracket stay as typed.
    const auto characters = ParseRichText("a<color=#ff0000><size=50%>b</size></color><br>1<2 <x></color>");
    std::u32string text;
    for (const StyledCharacter& character : characters)
        text += character.Code;
    EXPECT_EQ(text, U"ab\n1<2 <x>");
    EXPECT_EQ(characters[1].Tint, (Color{1, 0, 0, 1}));
    EXPECT_EQ(characters[1].Scale, 0.5f);
    // Index 3 is the "1" after the line break, where the colour has been closed again.
    EXPECT_FALSE(characters[3].Tint);
}

TEST(Label, ShrinksUntilItsLongestWordFits)
{
    TestCanvas canvas;
    Label& label = canvas.Add<Label>(R"({"UiRect": {"size": [200, 400]},
        "Label": {"text": "a considerable word", "size": 80, "minSize": 10, "wrap": true}})");
    // The lower bound catches shrinking further than needed: the widest line must nearly fill the
    // 200 units.
    EXPECT_THAT(label.TextSize().x, testing::AllOf(testing::Gt(180), testing::Le(200.5)));
    // Quads 2 and 13 are the first and last letters of "considerable"; a shared baseline means the
    // word was not broken.
    EXPECT_EQ(label.Quads()[2].Baseline, label.Quads()[13].Baseline);
}

TEST(Canvas, DrawsInOrderWithinMasksAndUnderGroups)
{
    TestCanvas canvas;
    canvas.Add(R"({"children": [
        {"Canvas": {"overrideSorting": true, "order": 1}, "Image": {"color": "#0000ff"}},
        {"CanvasGroup": {"alpha": 0}, "Image": {}},
        {"UiRect": {"size": 100}, "RectMask": {}, "children": [
            {"UiRect": {"size": 400}, "Image": {"color": "#ff0000"}}]}]})");
    DrawList list;
    list.Begin(Screen::Get().Size());
    Stage::Get().Overlay.Emit(list);

    // Two quads of four vertices: the image under the zero-alpha group emits nothing.
    ASSERT_EQ(list.Vertices().size(), 8u);
    // Red comes first although blue stands earlier in the tree, because the overriding canvas has
    // the higher order.
    EXPECT_EQ(list.Vertices().front().Tint, Pixel(255, 0, 0, 255));
    EXPECT_EQ(list.Vertices().back().Tint, Pixel(0, 0, 255, 255));
    // The mask is 100 wide at the centre of a 1000 pixel screen, so it clips from 450 to 550 in
    // screen coordinates.
    EXPECT_THAT(list.Batches().front().Settings.Clip, IsRect(450, 450, 550, 550));
}

}
