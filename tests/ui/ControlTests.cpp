/*
 * Builds buttons, toggles, sliders, text widgets and a gesture controller on a test canvas, drives
 * them with simulated presses and passing time, and checks what they show and which callbacks they
 * raise. The widgets are described in JSON, where a name or "." ties a field to a child or to the
 * object itself. Every test makes its own canvas, so the tests share no widgets. Many checks sit
 * just before or after a moment of change, so the waits of a test add up and have to be altered
 * together.
 */
#include "engine/canvas/Canvas.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/TextInput.h"
#include "engine/render/ParticleSystem.h"
#include "support/TestCanvas.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/GesturesController.h"
#include "ui/controls/Toggles.h"
#include "ui/controls/TweenSlider.h"
#include "ui/text/FloatingText.h"
#include "ui/text/SimpleHintView.h"
#include "ui/text/TextWidgets.h"

#include <fmt/core.h>

namespace tillwave
{

// Gives TabPages a component to live in, so that JSON can fill its tabs.
struct TabbedPanel : Component
{
    static void Describe(Fields<TabbedPanel>& fields) { fields.Add("pages", &TabbedPanel::Pages); }

    TabPages Pages;
};

namespace
{

using testing::ElementsAre;

const RegisterComponents<TabbedPanel> registered;

/// With and without a plain button beside it, which then fires the click.
struct GameButton : testing::TestWithParam<const char*>
{
    GameButton()
    {
        button.SetOnClick({}, [this] { ++clicks; });
        button.SetSound([this] { ++sounds; });
    }

    Vec2 Scale() const { return button.GetObject().LocalScale(); }

    int clicks = 0;
    int sounds = 0;
    // Has to stay above button, whose initialiser adds to this canvas; members are built in the
    // order they are declared.
    TestCanvas canvas;
    // The doubled braces come out of fmt::format as single ones. The parameter lands after the
    // last component, which is why the non-empty one starts with a comma.
    BasicButton& button = canvas.Add<BasicButton>(fmt::format(
        R"({{"UiRect": {{"size": 100}}, "scale": 2, "CanvasGroup": {{}}, "Image": {{}}, "BasicButton": {{}} {}}})",
        GetParam()));
};

}

INSTANTIATE_TEST_SUITE_P(, GameButton, testing::Values("", R"(, "Button": {})"));

TEST_P(GameButton, ClicksOnlyWhenReleasedOverIt)
{
    canvas.Press({0, 0});
    canvas.Frames(5);
    // The press shrinks the button to 0.95 of its own scale: 2 * 0.95 = 1.9.
    EXPECT_THAT(Scale(), IsAt(1.9f, 1.9f));
    canvas.Move({300, 0});
    EXPECT_THAT(Scale(), IsAt(2, 2));
    canvas.Release();
    EXPECT_EQ(clicks, 0);

    // Leaving and coming back still counts as a click, since the release happens over the button.
    canvas.Drag({0, 0}, {300, 0});
    canvas.Move({0, 0});
    canvas.Release();
    canvas.Wait(0.3f);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(sounds, 1);
    EXPECT_THAT(Scale(), IsAt(2, 2));
}

TEST_P(GameButton, IgnoresTapsWhileLockedUnlessLeftTouchable)
{
    canvas.Press({0, 0});
    button.SetLock(true);
    canvas.Release();
    // The button is locked already, so asking for a touchable lock changes nothing and the tap
    // below is ignored. The lock set after SetLock(false) does honour the second argument.
    button.SetLock(true, true);
    canvas.TapAt({0, 0});
    EXPECT_EQ(clicks, 0);
    EXPECT_GT(button.Get<Image>()->GetLook().Grey, 0);

    button.SetLock(false);
    button.SetLock(true, true);
    canvas.TapAt({0, 0});
    EXPECT_EQ(clicks, 1);

    // A group that is not interactable stops even a touchable lock. The sound count of 1 also
    // shows that the ignored taps were silent.
    button.Get<CanvasGroup>()->Interactable = false;
    canvas.TapAt({0, 0});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(sounds, 1);
}

TEST(BasicButton, KeepsItsBurstGoingUntilASecondAfterTheLastDrop)
{
    TestCanvas canvas;
    BasicButton& button = canvas.Add<BasicButton>(R"({"BasicButton": {"dropParticleSystem": "Burst"},
        "children": [{"name": "Burst", "ParticleSystem": {"rate": 10}}]})");
    // The drops fall at 0, 0.9 and 1.8 seconds. A burst timed from the first one would be gone by
    // the check at 1.8.
    for (int drop = 0; drop < 3; ++drop)
    {
        button.OnItemDropArrival();
        canvas.Wait(0.9f);
        EXPECT_TRUE(button.GetInChildren<ParticleSystem>());
    }
    canvas.Wait(0.2f);
    EXPECT_FALSE(button.GetInChildren<ParticleSystem>());
}

TEST(ButtonInnerScaleAnim, SquashesThePartInsteadOfTheButton)
{
    TestCanvas canvas;
    const Object& button = canvas.Add(R"({"Image": {}, "BasicButton": {}, "ButtonInnerScaleAnim": {"inner": "Inner"},
        "children": [{"name": "Inner"}]})");
    canvas.Press({0, 0});
    canvas.Frames(5);
    EXPECT_EQ(button.LocalScale().x, 1);
    EXPECT_EQ(canvas.Find("Inner").LocalScale().x, 0.95f);
    canvas.Release();
    EXPECT_EQ(canvas.Find("Inner").LocalScale().x, 1);
}

TEST(ButtonCheckboxText, KeepsAStateGivenBeforeItIsFirstShown)
{
    TestCanvas canvas;
    auto& box = canvas.Add<ButtonCheckboxText>(R"({"active": false, "Image": {"sprite": "img/ui/check"},
        "ButtonCheckboxText": {"buttonImage": ".", "uncheckedSprite": "img/ui/close"}})");
    // The checked sprite is given nowhere but in the Image itself, so it has to be remembered from
    // there before "img/ui/close" takes its place, even while the object is inactive.
    box.SetChecked(false);
    box.SetChecked(true);
    box.SetActive(true);
    EXPECT_EQ(box.Get<Image>()->GetSprite()->Name(), "img/ui/check");
}

TEST(BasicToggle, RaisesEveryValueEvenAnUnchangedOne)
{
    TestCanvas canvas;
    auto& toggle = canvas.Add<BasicToggle>(R"({"Image": {}, "BasicToggle": {"graphicOn": "On"},
        "children": [{"name": "On"}]})");
    EXPECT_FALSE(canvas.Find("On").IsActiveSelf());
    std::vector<bool> values;
    // The tap sets true and SetValue(true) repeats it, yet both are heard; a listener has to cope
    // with a value it already knows.
    toggle.OnValueChanged.Add([&](bool value) { values.push_back(value); });
    canvas.TapAt({0, 0});
    toggle.SetValue(true);
    EXPECT_THAT(values, ElementsAre(true, true));
    EXPECT_TRUE(canvas.Find("On").IsActiveSelf());
}

TEST(TabPages, ShowsThePageOfTheTappedTabAndLocksItsButton)
{
    TestCanvas canvas;
    TabPages& pages = canvas
                          .Add<TabbedPanel>(R"({"RowLayout": {}, "TabbedPanel": {"pages": {"defaultTabIndex": 1,
        "tabs": [{"button": "Tab1", "page": "Page1"}, {"button": "Tab2", "page": "Page2"}]}}, "children": [
        {"name": "Tab${i}", "repeat": {"count": 2}, "UiRect": {"size": 100}, "Image": {}, "BasicButton": {}},
        {"name": "Page${i}", "repeat": {"count": 2}}]})")
                          .Pages;
    // Lists page shown and button locked for the tabs in order, so false, false, true, true means
    // that the second tab is open.
    const auto open = [&] {
        std::vector<bool> states;
        for (const TabPages::Tab& tab : pages.Tabs)
            states.insert(states.end(), {tab.Page->IsActiveSelf(), tab.Button->Locked()});
        return states;
    };
    pages.Init();
    EXPECT_THAT(open(), ElementsAre(false, false, true, true));
    canvas.Tap("Tab1");
    EXPECT_THAT(open(), ElementsAre(true, true, false, false));
    // No tab has index 5: the open page closes, no other opens and no button stays locked.
    pages.SelectTab(5);
    EXPECT_THAT(open(), testing::Each(false));
}

TEST(SettingsToggler, FlipsAtAPressAndSlidesAfterwards)
{
    TestCanvas canvas;
    auto& toggler = canvas.Add<SettingsToggler>(R"({"Image": {}, "Slider": {"interactable": false},
        "SettingsToggler": {"slider": ".", "onOffText": "State", "handlerOn": "On", "handlerOff": "Off"},
        "children": [{"name": "State", "Label": {}}, {"name": "On", "Image": {}}, {"name": "Off", "Image": {}}]})");
    std::vector<bool> values;
    // Init reports the starting value at once, which is the false in front of the true from the
    // press.
    toggler.Init({}, false, [&](bool value) { values.push_back(value); });
    canvas.Press({0, 0});
    EXPECT_THAT(values, ElementsAre(false, true));
    EXPECT_EQ(toggler.GetInChildren<Label>()->Text(), "tg_on");
    canvas.Wait(0.25f);
    EXPECT_EQ(toggler.Get<Slider>()->Value(), 1);
    EXPECT_EQ(canvas.Find("Off").Get<Image>()->Alpha(), 0);
}

TEST(TweenSliderFloat, GlidesToTheLastTargetOnly)
{
    TestCanvas canvas;
    auto& bar = canvas.Add<TweenSliderFloat>(
        R"({"Slider": {}, "Label": {}, "TweenSliderFloat": {"text": ".", "textAsPercent": true}})");
    bar.Set(0.9f, false);
    const Promise<> first = bar.TweenPromise();
    canvas.Wait(0.2f);
    // A new target ends the first glide early and resolves its promise, so whoever waits on it is
    // not left hanging.
    bar.Set(0.456f, false);
    EXPECT_TRUE(first.IsResolved());
    canvas.Wait(0.5f);
    EXPECT_TRUE(bar.IsMoving.Value());
    EXPECT_GT(bar.DisplayValue.Value(), 0.38f) << "it does not ease in a second time";
    canvas.Wait(0.6f);
    EXPECT_EQ(bar.Get<Label>()->Text(), "46%");
    EXPECT_EQ(bar.Get<Slider>()->Value(), 0.456f);

    bar.Set(1, false);
    // The bar still stands at 0.456 when this call comes, so the glide to 1 is dropped and nothing
    // is left to move.
    bar.Set(0.456f, false);
    canvas.Wait(0.5f);
    EXPECT_EQ(bar.DisplayValue.Value(), 0.456f);
    EXPECT_FALSE(bar.IsMoving.Value());
}

TEST(GesturesController, ReportsTheEndOfASwipeByItsReversedName)
{
    struct Case
    {
        Vec2 To;
        bool Vertical;
        std::optional<SwipeDirection> Expected;
    };
    // A direction is named for the side the drag came from: a drag to the left gives Right, a drag
    // down gives Up. With Vertical false the sideways part picks the name, so (20, -100) gives
    // Left; its whole length of about 102 is what passes the 50 asked for. An even diagonal has no
    // main direction, and (40, 0) is too short.
    for (const auto& [to, vertical, expected] :
         {Case{{-100, 20}, true, SwipeDirection::Right}, Case{{20, -100}, true, SwipeDirection::Up},
          Case{{20, -100}, false, SwipeDirection::Left}, Case{{100, 100}, true, std::nullopt},
          Case{{40, 0}, true, std::nullopt}})
    {
        TestCanvas canvas;
        GesturesController gestures(50, true, vertical);
        std::optional<SwipeDirection> heard;
        gestures.OnSwipeEnded.Add([&](const GestureEvent& swipe) { heard = swipe.Direction; });
        canvas.Frames();
        canvas.Drag({0, 0}, to);
        canvas.Release();
        EXPECT_EQ(heard, expected) << to.x << ", " << to.y;
    }
}

TEST(GesturesController, StaysASwipeBackAtItsStartAndIgnoresBlockingUi)
{
    TestCanvas canvas;
    canvas.Add(R"({"layer": 9, "UiRect": {"anchor": "FillTop", "size": 200}, "Image": {}})");
    GesturesController gestures(50, true, true);
    std::vector<float> distances;
    gestures.OnSwipeEnded.Add([&](const GestureEvent& swipe) { distances.push_back(swipe.Distance); });
    canvas.Frames();
    canvas.Drag({0, 0}, {100, 0});
    // The drag went past 50 on its way, so it remains a swipe. The distance is reversed as well:
    // ending 5 to the right gives -5.
    canvas.Move({5, 0});
    canvas.Release();
    // Starts on the image along the top edge, so it adds no distance although it is 400 long.
    canvas.Drag({0, 400}, {0, 0});
    canvas.Release();
    EXPECT_THAT(distances, ElementsAre(-5));
}

TEST(FloatingText, IsPulledOntoTheScreenAndFadesInThenOut)
{
    TestCanvas canvas;
    // A Ref and not a plain reference, because the text destroys itself and the last check asks
    // whether it is gone.
    const Ref<FloatingText> text =
        canvas.Add<FloatingText>(R"({"name": "Text", "UiRect": {"size": 200, "pos": [480, 0]},
        "Label": {}, "CanvasGroup": {}, "FloatingText": {"text": ".", "fadeIn": true, "moveTargetVector": [0, 100, 0]}})");
    canvas.Frames(29);
    EXPECT_NEAR(text->Get<CanvasGroup>()->Alpha, 1, 0.01);
    canvas.Wait(1.9f);
    // Width 200 at x = 480 would span 380 to 580. The canvas ends at 500, so the text moves 80 to
    // the left, and the rise of 100 brings its bottom from -100 to 0.
    EXPECT_THAT(canvas.Bounds("Text"), IsRect(300, 0, 500, 200));
    canvas.Wait(0.2f);
    EXPECT_FALSE(text);
}

TEST(SimpleHintView, PointsFromTheMiddleAndClosesAtAPressOutside)
{
    TestCanvas canvas;
    auto& hint = canvas.Add<SimpleHintView>(R"({"UiRect": {"size": 200},
        "SimpleHintView": {"topPipka": "Top", "botPipka": "Bottom"}, "children": [{"name": "Top"}, {"name": "Bottom"}]})");
    EXPECT_FALSE(hint.GetObject().IsActiveSelf());
    hint.Show();
    // The target lies in the upper half, so the hint goes below it, towards the middle, and shows
    // the pointer on its top side.
    hint.SetPosition(canvas.Add(R"({"position": [50, 300, 0]})"));
    EXPECT_THAT(Vec2(hint.Position()), IsAt(50, 80));
    EXPECT_TRUE(canvas.Find("Top").IsActiveSelf());

    canvas.Wait(0.2f);
    canvas.TapAt({50, 80});
    EXPECT_TRUE(hint.ClosePromise().IsPending());
    canvas.TapAt({-300, 0});
    EXPECT_TRUE(hint.ClosePromise().IsResolved());
}

TEST(TimerTitlePanel, TicksUntilItsTestSaysEnded)
{
    TestCanvas canvas;
    auto& panel =
        canvas.Add<TimerTitlePanel>(R"({"Label": {}, "TimerTitlePanel": {"textTitle": "Title", "textTimer": "."},
        "children": [{"name": "Title", "Label": {}}]})");
    int ticks = 0;
    int ends = 0;
    // The second Init replaces the first. They ask for a text at once, giving 1 and 2, so the tick
    // after one second gives 3; two timers side by side would count faster.
    for (int restart = 0; restart < 2; ++restart)
        panel.Init(
            {}, "Sale", [&] { return std::to_string(++ticks); }, [&] { return ticks >= 4; }, [&] { ++ends; });
    canvas.Wait(1.5f);
    EXPECT_EQ(panel.Get<Label>()->Text(), "3");
    canvas.Wait(5);
    EXPECT_EQ(ticks, 4);
    EXPECT_EQ(ends, 1);
}

TEST(DoubleTitleText, TypesBothLabelsInStep)
{
    TestCanvas canvas;
    auto& title = canvas.Add<DoubleTitleText>(R"({"DoubleTitleText": {"textFront": "Layer2", "textBack": "Layer1",
        "txtAnimFront": "Layer2", "txtAnimBack": "Layer1"}, "children": [
        {"name": "Layer${i}", "repeat": {"count": 2}, "Label": {}, "TextReveal": {"charactersPerSecond": 2}}]})");
    title.ShowText("<b>Sale</b>", false);
    // At 2 characters a second, 1.2 seconds give 2.4, so two whole characters show.
    canvas.Wait(1.2f);
    for (const Ref<Label>& label : title.GetAllInChildren<Label>())
        EXPECT_EQ(label->MaxVisibleCharacters, 2u);
}

TEST(PlaceholderHider, HidesThePlaceholderWhileSelected)
{
    TestCanvas canvas;
    const Ref<Object> hint = canvas
                                 .Add<TextInput>(R"({"UiRect": {"size": 100}, "Image": {}, "PlaceholderHider": {},
        "TextInput": {"label": "Text", "placeholder": "Hint"}, "children": [{"name": "Text", "Label": {}}, {"name": "Hint"}]})")
                                 .Placeholder();
    canvas.TapAt({0, 0});
    EXPECT_FALSE(hint->IsActiveSelf());
    // The box reaches 50 to either side, so this tap is outside it and ends the selection.
    canvas.TapAt({300, 0});
    EXPECT_TRUE(hint->IsActiveSelf());
}

}
