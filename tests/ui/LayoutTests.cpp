/*
 * Builds small object trees from JSON and compares where layout and scaling components put them
 * with fixed numbers. Canvas bounds are measured from the centre with y pointing up, so a 300 by
 * 200 box spans -150 to 150 and -100 to 100. Each table row gets a fresh canvas, so nothing
 * carries over between cases. The screen tests use a whole engine with a chosen screen size
 * instead, as their results depend on the view.
 */
#include "engine/canvas/Canvas.h"
#include "support/TestCanvas.h"
#include "ui/layout/AutoFlowLayout.h"
#include "ui/layout/RectScalers.h"
#include "ui/layout/ScreenScalers.h"

#include <fmt/core.h>

namespace tillwave
{

TEST(AutoFlowLayout, PlacesTheLastOfFiveChildren)
{
    struct Case
    {
        const char* Size;
        const char* Fields;
        Rect Expected;
    };
    // First case: three cells of 100 fill the width of 300, so the fifth child is second in the
    // second row, at x -50 to 50. With Top and a spacing of 10, that row's two cells are 210 wide
    // together and centred, which puts the fifth at 5 to 105. Forced expansion shares 320 less one
    // gap between them, 155 each, hence 5 to 160.
    const Case cases[] = {{"[300, 200]", R"("align": "TopLeft")", {{-50, -100}, {50, 0}}},
                          {"[200, 300]", R"("align": "TopLeft")", {{-100, -150}, {0, -50}}},
                          {"[340, 230]", R"("align": "Top", "spacing": 10, "padding": 10)", {{5, -105}, {105, -5}}},
                          {"[300, 200]", R"("align": "BottomLeft")", {{-150, 0}, {-50, 100}}},
                          {"[300, 200]", R"("align": "BottomLeft", "invertOrder": true)", {{50, -100}, {150, 0}}},
                          {"[300, 200]", R"("align": "TopLeft", "startAxis": "Vertical")", {{50, 0}, {150, 100}}},
                          {"[300, 200]", R"("expandHorizontalSpacing": true)", {{50, -100}, {150, 0}}},
                          {"[320, 210]", R"("childForceExpandWidth": true, "spacing": 10)", {{5, -105}, {160, -5}}},
                          {"[300, 300]", R"("align": "TopLeft", "constrainChildrenCount": 9)", {{-50, -50}, {50, 50}}},
                          {"[100, 540]", R"("fixedColumns": 1, "spacing": 10)", {{-50, -270}, {50, -170}}},
                          {"[300, 200]", R"("fixedColumns": 0)", {{0, 0}, {0, 0}}}};
    for (const auto& [size, fields, expected] : cases)
    {
        TestCanvas canvas;
        // Doubled braces are fmt escapes. The copies are numbered from 1, so "Cell5" is the last.
        canvas.Add(fmt::format(R"({{"UiRect": {{"size": {}}}, "AutoFlowLayout": {{{}}},
            "children": [{{"name": "Cell${{i}}", "repeat": {{"count": 5}}, "UiRect": {{}}}}]}})",
                               size, fields));
        EXPECT_THAT(canvas.Bounds("Cell5"), IsRect(expected.Min.x, expected.Min.y, expected.Max.x, expected.Max.y))
            << fields;
    }
}

TEST(AutoFlowLayoutStuffer, GivesEachLayoutOneTurn)
{
    TestCanvas canvas;
    auto& stuffer = canvas.Add<AutoFlowLayoutStuffer>(R"({"AutoFlowLayoutStuffer": {"layout": "*"},
        "children": [{"name": "Flow${i}", "repeat": {"count": 2}, "AutoFlowLayout": {}}]})");
    const Asset<Template> cell = Template::Parse(R"({"UiRect": {}})");
    stuffer.Add<UiRect>(*cell);
    // The second cell lands in the second layout; a third finds none left and yields null until
    // ResetOrder starts a new round.
    EXPECT_EQ(stuffer.Add<UiRect>(*cell)->GetObject().Parent()->Name(), "Flow2");
    EXPECT_FALSE(stuffer.Add<UiRect>(*cell));
    stuffer.ResetOrder();
    EXPECT_TRUE(stuffer.Add<UiRect>(*cell));
}

TEST(RectScalers, SizeAWideBoxInASquare)
{
    struct Case
    {
        const char* OnSquare;
        const char* OnBox;
        Rect Expected;
    };
    // Fitting halves the 200 by 100 box to 100 by 50; filling keeps it, since its height already
    // matches the square. The 300 by 125 zone needs a scale of 0.8 to bring 125 down to 100, and
    // the box takes that scale too: 160 by 80.
    const Case cases[] = {
        {"", R"("RectScalerToFit": {"target": ".."},)", {{-50, -25}, {50, 25}}},
        {"", R"("RectScalerToFill": {"target": ".."},)", {{-100, -50}, {100, 50}}},
        {"", R"("RectScalerToFillWithMinZone": {"target": "..", "selfMax": "Max"},)", {{-80, -40}, {80, 40}}},
        {R"("ContentSizeScaler": {"target": "Box", "center": [0.5, 1]},)", "", {{-50, 0}, {50, 50}}},
        {"", R"("TextSmartAnchors": {"parent": "..", "anchorMax": [1, 0.5]},)", {{-50, -50}, {50, 0}}},
        {"",
         R"("NotificationLayout": {"desiredWithd": 1200, "desiredHeight": 60, "xMargins": -20, "yMargins": 5},)",
         {{-480, -25}, {480, 35}}},
        {"",
         R"("SizeFitter": {"width": true, "height": true},
                "LayoutElementWithMaxValuesNew": {"preferred": [500, -1], "maxWidth": 80, "maxHeight": 300},)",
         {{-40, -150}, {40, 150}}}};
    for (const auto& [onSquare, onBox, expected] : cases)
    {
        TestCanvas canvas;
        canvas.Add(fmt::format(R"({{{} "UiRect": {{"size": 100}}, "children": [
            {{{} "name": "Box", "UiRect": {{"size": [200, 100]}}}}, {{"name": "Max", "UiRect": {{"size": [300, 125]}}}}]}})",
                               onSquare, onBox));
        EXPECT_THAT(canvas.Bounds("Box"), IsRect(expected.Min.x, expected.Min.y, expected.Max.x, expected.Max.y))
            << onSquare << onBox;
    }
}

TEST(ImageAnchorsScaler, KeepsAChildInPlaceAndThenStretchesIt)
{
    TestCanvas canvas;
    auto& scaler = canvas.Add<ImageAnchorsScaler>(R"({"UiRect": {"size": 200}, "ImageAnchorsScaler": {},
        "children": [{"name": "Box", "UiRect": {"anchor": "TopLeft", "size": 50, "pos": [10, -10]}}]})");
    scaler.SetupAnchors();
    // SetupAnchors must not move the box. It then spans 5% to 30% of the parent's width, so
    // doubling the parent doubles both offset and size.
    EXPECT_THAT(canvas.Bounds("Box"), IsRect(-90, 40, -40, 90));
    scaler.Get<UiRect>()->SetSize(Vec2(400));
    EXPECT_THAT(canvas.Bounds("Box"), IsRect(-180, 80, -80, 180));
}

TEST(ScreenScalers, CoverOrFitTheViewHoweverOftenTheyRun)
{
    TestEngine engine({.ScreenSize{1600, 900}});
    engine.Spawn(R"({"position": [3, 2, -10], "Camera": {"orthographic": true, "orthographicSize": 4.5}})");
    Object& backdrop = engine.Spawn(R"({"BoxCollider": {"size": [4, 3, 1]}, "ScaleToFitScreen": {"sizeCollider": "."},
        "ScaleToFitScreenAnyCam": {"sizeCollider": ".", "keepAspectRatio": false, "addBorder": 3}})");
    engine.Frames();
    // The view is 16 by 9 units. The border of 3 is added before dividing by the collider's size:
    // 19 / 4 = 4.75 and 12 / 3 = 4.
    EXPECT_THAT(Vec2(backdrop.LocalScale()), IsAt(4.75f, 4));

    ScaleToFitScreen& fitter = *backdrop.Get<ScaleToFitScreen>();
    fitter.OnScreenResize();
    // Covering takes the larger of 16 / 4 and 9 / 3, fitting the smaller. The scale left by the
    // earlier run must not enter into either result.
    EXPECT_THAT(Vec2(backdrop.LocalScale()), IsAt(4, 4));
    EXPECT_THAT(Vec2(backdrop.Position()), IsAt(3, 2));
    fitter.ExpandWithAspect = false;
    fitter.OnScreenResize();
    EXPECT_THAT(Vec2(backdrop.LocalScale()), IsAt(3, 3));
}

TEST(FixedScreenScaler, ScalesWithTheCanvasHeight)
{
    TestEngine engine({.ScreenSize{540, 1200}});
    const Object& canvas =
        engine.Spawn(R"({"Canvas": {}, "CanvasScaler": {}, "children": [{"FixedScreenScaler": {}}]})");
    EXPECT_THAT(Vec2(canvas.Children().front()->LocalScale()), IsAt(1.25f, 1.25f));
}

}
