/*
 * Drives pointer and key input through a TestCanvas and checks which element reacts. Positions are
 * offsets from the canvas centre, so {0, 0} hits whatever lies in the middle. The first tests fix
 * how a press finds its target and which events follow; the rest check that scroll views, sliders,
 * toggles, text fields and joysticks turn the same input into their own state.
 */
#include "engine/canvas/Button.h"
#include "engine/canvas/Canvas.h"
#include "engine/canvas/Joystick.h"
#include "engine/canvas/ScrollView.h"
#include "engine/canvas/Slider.h"
#include "engine/canvas/TextInput.h"
#include "engine/render/Camera.h"
#include "support/TestCanvas.h"

namespace tillwave
{

namespace
{

using testing::ElementsAre;

struct Recorder : Component, PointerHandler
{
    void OnPointerDown(const PointerEvent&) override { Heard.push_back("down"); }
    // Keeps apart a release that ended a drag from a plain one, so a test can tell whether a drag
    // was under way.
    void OnPointerUp(const PointerEvent& event) override { Heard.push_back(event.Dragging ? "dragged" : "up"); }
    void OnPointerClick(const PointerEvent&) override { Heard.push_back("click"); }
    void OnPointerEnter(const PointerEvent&) override { Heard.push_back("enter"); }
    void OnPointerExit(const PointerEvent&) override { Heard.push_back("exit"); }

    std::vector<std::string> Heard;
};

// Content of 1000 in a view of 400 leaves 600 units of travel, the end position the scroll tests
// expect.
constexpr const char* LIST = R"({"UiRect": {"size": 400}, "RectMask": {}, "ScrollView": {"content": "Rows"},
    "children": [{"name": "Rows", "UiRect": {"anchor": "FillTop", "size": 1000}, "Image": {}}]})";

}

TEST(EventSystem, SendsTheReleaseToThePressedObjectAndClicksOnlyOverIt)
{
    TestCanvas canvas;
    // The recorder sits on the parent while the image is on the child, so events have to reach it
    // from below.
    auto& heard = canvas.Add(R"({"children": [{"UiRect": {"size": 100}, "Image": {}}]})").Add<Recorder>().Heard;
    canvas.Drag({0, 0}, {300, 0});
    canvas.Move({10, 0});
    canvas.Release();
    // The box reaches 50 units from the centre: 300 is outside and 10 is inside. Coming back
    // before the release still counts as a click, and the exit follows once the finger is up.
    EXPECT_THAT(std::exchange(heard, {}), ElementsAre("enter", "down", "exit", "enter", "up", "click", "exit"));

    canvas.Drag({0, 0}, {300, 0});
    canvas.Release();
    // The release outside still goes to the pressed object, but without a click.
    EXPECT_THAT(heard, ElementsAre("enter", "down", "exit", "up"));
}

TEST(EventSystem, AButtonIsReachedUnlessSomethingTakesTheHit)
{
    // Each cover is added after the button and so lies over it. Zero alpha still takes the hit,
    // and so does a zero Z scale, as the area on screen remains; a scale of 0 leaves no area.
    // Order -1 puts the cover beneath the button. Padding of 600 on one side of the 1000 unit
    // canvas moves the mask's opening off the centre.
    const std::pair<const char*, bool> covers[] = {
        {R"({"Image": {}})", false},
        {R"({"Image": {}, "CanvasGroup": {"alpha": 0}})", false},
        {R"({"Image": {}, "CanvasGroup": {"blocksInput": false}})", true},
        {R"({"Image": {"hits": false}})", true},
        {R"({"Image": {}, "scale": 0})", true},
        {R"({"Image": {}, "scale": [1, 1, 0]})", false},
        {R"({"Image": {}, "Canvas": {"overrideSorting": true, "order": -1}})", true},
        {R"({"RectMask": {"padding": [600, 0, 0, 0]}, "children": [{"Image": {}}]})", true}};
    for (const auto& [cover, reached] : covers)
    {
        TestCanvas canvas;
        bool clicked = false;
        canvas.Add<Button>(R"({"UiRect": {"size": 100}, "Image": {}, "Button": {}})").Clicked.Add([&] {
            clicked = true;
        });
        canvas.Add(cover);
        canvas.TapAt({0, 0});
        EXPECT_EQ(clicked, reached) << cover;
        // The list of pressable objects must agree with what a real tap reaches.
        EXPECT_EQ(EventSystem::Pressables().size(), reached ? 1u : 0u) << cover;
    }
}

TEST(EventSystem, FindsThePartOfABackdropThatIsNotCovered)
{
    TestCanvas canvas;
    const Object& backdrop = canvas.Add(R"({"Image": {}, "Button": {}, "children": [
        {"name": "Panel", "UiRect": {"margin": 60}, "Image": {}, "PointerEvents": {}}]})");
    // The panel covers the middle, leaving a rim of 60 units, so the backdrop's centre would be a
    // wrong answer.
    const std::optional<Vec2> point = EventSystem::FindPressPoint(backdrop);
    ASSERT_TRUE(point);
    EXPECT_FALSE(canvas.Find("Panel").Get<UiRect>()->ContainsScreenPoint(*point));
}

TEST(EventSystem, HitsAWorldCanvasThroughTheCamera)
{
    TestCanvas canvas;
    const auto camera =
        canvas.Spawn(R"({"position": [0, 10, -10], "rotation": [45, 0, 0], "Camera": {}})").Get<Camera>();
    const Object& bubble = canvas.Spawn(R"({"position": [2, 0, 1], "scale": 0.01, "UiRect": {"size": 100},
        "Canvas": {"world": true, "billboard": true}, "Image": {}, "Button": {}})");
    int clicks = 0;
    bubble.Get<Button>()->Clicked.Add([&] { ++clicks; });

    // The camera gives pixels from the screen's corner, while taps count from its centre.
    const Vec2 seenAt = Vec2(camera->WorldToScreen({2, 0, 1})) - TestCanvas::SIZE / 2.f;
    // The bubble is 100 * 0.01 = 1 world unit high, and half of that must show as more than 25 but
    // less than 35 pixels. Facing the camera matters: an upright square seen from above would look
    // shorter.
    canvas.TapAt(seenAt + Vec2(0, 25));
    canvas.TapAt(seenAt + Vec2(0, 35));
    EXPECT_EQ(clicks, 1);
}

TEST(ScrollView, TakesADragFromAButtonAndCoastsToItsEnd)
{
    TestCanvas canvas;
    ScrollView& view = canvas.Add<ScrollView>(LIST);
    const auto& heard = canvas.Find("Rows").Add<Recorder>().Heard;
    // The content follows the finger's 200 units up and ignores the 30 sideways.
    canvas.Drag({0, -100}, {30, 100});
    EXPECT_THAT(view.Content()->AnchoredPosition(), IsAt(0, 200));

    canvas.Release();
    canvas.Wait(3);
    // The view has taken over the drag, so the pressed object hears its release as dragged and
    // gets no click.
    EXPECT_THAT(heard, ElementsAre("enter", "down", "dragged", "exit"));
    // After the release it coasts on from 200 and stops at 1000 - 400 = 600, where the normalized
    // position is 0.
    EXPECT_THAT(view.Content()->AnchoredPosition(), IsAt(0, 600));
    EXPECT_NEAR(view.NormalizedPosition().y, 0, 0.001);
}

TEST(ScrollView, GivesAtItsEndAndSpringsBack)
{
    TestCanvas canvas;
    const UiRect& rows = *canvas.Add<ScrollView>(LIST).Content();
    canvas.Drag({0, 100}, {0, -100});
    // Already at the top, so the content gives way by only about 90 of the finger's 200 units, and
    // returns once released.
    EXPECT_THAT(rows.AnchoredPosition(), IsAt(0, -90, 20));
    canvas.Release();
    canvas.Wait(1);
    EXPECT_THAT(rows.AnchoredPosition(), IsAt(0, 0));

    // Unlike a drag, the wheel stops dead at the end, with no overshoot to spring back from.
    Input::Scroll({0, -100});
    canvas.Frames();
    EXPECT_THAT(rows.AnchoredPosition(), IsAt(0, 600));
}

TEST(Slider, FollowsTheFingerInWholeSteps)
{
    TestCanvas canvas;
    Slider& slider = canvas.Add<Slider>(R"({"UiRect": {"size": [400, 40]}, "Image": {},
        "Slider": {"max": 4, "wholeNumbers": true, "fill": "Fill"}, "children": [{"name": "Fill", "UiRect": {}}]})");
    std::vector<float> values;
    slider.ValueChanged.Add([&](float value) { values.push_back(value); });
    // This is 110 of 400 units along, or 1.1 of 4, which rounds to 1 and fills a quarter of the
    // width.
    canvas.Press({-90, 0});
    EXPECT_THAT(canvas.Bounds("Fill"), IsRect(-200, -20, -100, 20));
    // Now 1.2 still rounds to 1, so no change is reported. The next move is past the end and off
    // the slider, yet it still counts and is held to 4.
    canvas.Move({-80, 0});
    canvas.Move({450, 200});
    EXPECT_THAT(values, ElementsAre(1, 4));
}

TEST(Toggle, ExclusiveOnesTakeTurns)
{
    TestCanvas canvas;
    const auto toggles = canvas
                             .Add(R"({"RowLayout": {}, "children": [{"name": "T${i}", "repeat": {"count": 2},
        "UiRect": {"size": 100}, "Image": {}, "Toggle": {"exclusive": true}}]})")
                             .GetAllInChildren<Toggle>();
    // The second tap on T2 must not switch it off: an exclusive toggle that is on stays on.
    for (const char* name : {"T1", "T2", "T2"})
        canvas.Tap(name);
    EXPECT_FALSE(toggles[0]->IsOn());
    EXPECT_TRUE(toggles[1]->IsOn());
}

TEST(TextInput, TakesKeysOnlyWhileSelected)
{
    TestCanvas canvas;
    TextInput& input = canvas.Add<TextInput>(R"({"UiRect": {"size": 100}, "Image": {},
        "TextInput": {"label": "Text", "maxLength": 3}, "children": [{"name": "Text", "Label": {}}]})");
    // Typed before the field is selected, so it is dropped and not kept for later.
    Input::Type("no");
    canvas.Frames();
    canvas.TapAt({0, 0});
    // Four letters against a limit of three leave "даж". Each takes two bytes in UTF-8, so both
    // the limit and Backspace must count characters, not bytes.
    Input::Type("даже");
    canvas.Frames();
    canvas.Type(Key::Backspace);
    // A tap outside the field ends the selection, so the second Backspace removes nothing.
    canvas.TapAt({300, 0});
    canvas.Type(Key::Backspace);
    EXPECT_EQ(input.Text(), "да");
}

TEST(Joystick, FollowsTheFingerAndTheKeysUnlessCovered)
{
    TestCanvas canvas;
    Joystick& stick = canvas.Add<Joystick>(R"({"Image": {}, "Joystick": {"background": "Base", "deadZone": 0.1},
        "children": [{"name": "Base", "UiRect": {"size": 200}}]})");
    // The base has a radius of 100, so 5 units are a deflection of 0.05, under the dead zone of
    // 0.1.
    canvas.Press({5, 0});
    EXPECT_THAT(stick.Direction(), IsAt(0, 0));
    // At 500 units from the centre the deflection is held to length 1, which gives -300 / 500 and
    // 400 / 500.
    canvas.Move({-300, 400});
    EXPECT_THAT(stick.Direction(), IsAt(-0.6f, 0.8f));
    canvas.Release();
    EXPECT_THAT(stick.Direction(), IsAt(0, 0));

    Input::SetKey(Key::D, true);
    canvas.Frames(2);
    EXPECT_THAT(stick.Direction(), IsAt(1, 0));
    // D is still held down, so the drop to zero comes from the image that now covers the stick.
    canvas.Add(R"({"Image": {}})");
    canvas.Wait(0.2f);
    EXPECT_THAT(stick.Direction(), IsAt(0, 0));
}

}
