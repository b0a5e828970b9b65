/*
 * Runs the motion, text and picture effects on a test canvas and samples them at chosen times, so
 * that the start, course and end of an effect are checked apart. Positions are worked out on a
 * canvas 1000 units wide with its origin in the middle. Effects that are components need only time
 * to pass once they are active, while the text and clone helpers are called directly. The last
 * test plays whole scenes and states no expectation of its own.
 */
#include "engine/animation/Animator.h"
#include "engine/canvas/Canvas.h"
#include "engine/canvas/Label.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "support/TestCanvas.h"
#include "ui/effects/MotionEffects.h"
#include "ui/effects/TextEffects.h"
#include "ui/effects/VisualEffects.h"

namespace tillwave
{

TEST(MoveRollEffect, StartsAfreshFromItsOffsetWhenInterrupted)
{
    TestCanvas canvas;
    auto& effect = canvas.Add<MoveRollEffect>(
        R"({"UiRect": {"size": 50, "pos": [10, 0]}, "MoveRollEffect": {"startPosition": [-300, 0]}})");
    canvas.Wait(0.25f);
    // Interrupts the move on its way. The effect has to remember its resting place, x = 10, or it
    // would take the spot where it was stopped as its goal. It starts again at 10 - 300 = -290.
    effect.SetActive(false);
    effect.SetActive(true);
    EXPECT_THAT(effect.GetRect().AnchoredPosition(), IsAt(-290, 0));
    EXPECT_FALSE(effect.IsEnded());
    canvas.Wait(0.6f);
    EXPECT_THAT(effect.GetRect().AnchoredPosition(), IsAt(10, 0));
    EXPECT_TRUE(effect.IsEnded());
}

TEST(RollEffects, GrowAndWipeAfterTheirDelay)
{
    TestCanvas canvas;
    const Object& rolls = canvas.Add(R"({"children": [
        {"name": "Grows", "UiRect": {"margin": 100}, "SizeRollEffect": {"vertical": true, "delay": 1}},
        {"UiRect": {"size": 200}, "SizeRollEffectMask": {"maskMoveDirection": [1, 0], "delay": 1}},
        {"UiRect": {"size": 200}, "SizeRollEffectMask": {"maskMoveDirection": [1, 0], "delay": 1, "maskMoveHide": true}}]})");
    // SizeRollEffectMask adds the masks itself. They come in the order of the children: the first
    // uncovers, the second hides.
    const auto masks = rolls.GetAllInChildren<RectMask>();
    canvas.Wait(0.9f);
    // The delay of 1 has not passed, yet the starting state has to hold already: no height, an
    // opening without width at the left edge, and a full opening for the one that hides.
    EXPECT_THAT(canvas.Bounds("Grows"), IsRect(-400, 0, 400, 0));
    EXPECT_THAT(masks[0]->Opening(), IsRect(-100, -100, -100, 100));
    EXPECT_THAT(masks[1]->Opening(), IsRect(-100, -100, 100, 100));
    canvas.Wait(0.7f);
    EXPECT_THAT(canvas.Bounds("Grows"), IsRect(-400, -400, 400, 400));
    EXPECT_THAT(masks[0]->Opening(), IsRect(-100, -100, 100, 100));
    EXPECT_THAT(masks[1]->Opening(), IsRect(100, -100, 100, 100));
}

TEST(IdleMotion, StaysWithinItsReach)
{
    TestCanvas canvas;
    const Object& floating = canvas.Add(R"({"SimpleMoveAnimationSelf": {}})");
    const Object& wandering =
        canvas.Add(R"({"position": [100, 0, 0], "IconCircleWiggler": {"wiggle": "InsideCircle"}})");
    Rect swept;
    float farthest = 0;
    for (int frame = 0; frame < 300; ++frame)
    {
        canvas.Frames();
        swept = {glm::min(swept.Min, Vec2(floating.Position())), glm::max(swept.Max, Vec2(floating.Position()))};
        farthest = std::max(farthest, glm::distance(wandering.Position(), {100, 0, 0}));
    }
    EXPECT_THAT(swept, IsRect(-5, -10, 5, 10));
    // More than 3 shows that it moves at all; 10 is as far as it may stray from its start.
    EXPECT_THAT(farthest, testing::AllOf(testing::Gt(3), testing::Le(10)));

    floating.Get<SimpleMoveAnimationSelf>()->Stop();
    const Vec3 stoppedAt = floating.Position();
    canvas.Frames(10);
    EXPECT_EQ(floating.Position(), stoppedAt);
}

TEST(AnimationPlayers, PlayTheirListInTurnAtEachActivation)
{
    TestCanvas canvas;
    Animator& animator = canvas.Add<Animator>(R"({"CustomAnimationController": {"animations": ["a", "b", "c"]},
        "Animator": {"graph": {"states": {"idle": {}, "a": {"length": 1}, "b": {"length": 1}, "c": {"length": 1}}}}})");
    // The first wait of 0.5 puts the checks in the middle of states that last one second. The
    // first round is cut off during c, so the second shows that activation begins again at a, and
    // its repeated c that the last state stays once the list has run out.
    for (const auto& round : {std::vector{"a", "b"}, {"a", "b", "c", "c"}})
    {
        canvas.Wait(0.5f);
        for (const char* state : round)
        {
            EXPECT_EQ(animator.CurrentState(), AnimatorName(state)) << state;
            canvas.Wait(1);
        }
        animator.SetActive(false);
        animator.SetActive(true);
    }
}

TEST(ElementAppearAnim, WaitsUnseenThenPlaysOnce)
{
    TestCanvas canvas;
    Animator& animator = canvas.Add<Animator>(
        R"({"ElementAppearAnim": {"delay": 1}, "Animator": {"graph": {"states": {"Open": {"length": 1}}}}})");
    EXPECT_EQ(animator.GetObject().LocalScale().x, 0);
    canvas.Wait(1.5f);
    EXPECT_EQ(animator.GetObject().LocalScale().x, 1);
    EXPECT_TRUE(animator.IsEnabled());
    canvas.Wait(1);
    // The delay takes 1 second and the state another, so by 2.5 seconds the animator has nothing
    // left to play and is switched off.
    EXPECT_FALSE(animator.IsEnabled());
}

TEST(TextWarp, LiftsAndTurnsEachCharacterOnceForEachText)
{
    TestCanvas canvas;
    Label& label = canvas.Add<Label>(
        R"({"UiRect": {"size": 100}, "Label": {"text": "HHH"}, "WarpTextUpdate2": {"curveScale": 20}})");
    for (const char* text : {"HHH", "", "TTT"})
    {
        label.SetText(text);
        label.Quads();
        // A lift added anew in each of these three frames would pile up to three times its height.
        canvas.Frames(3);
    }
    // Copied before RebuildQuads, which lays the characters out without the warp and so gives the
    // positions to compare with.
    const std::vector<GlyphQuad> warped = label.Quads();
    const std::vector<GlyphQuad> flat = label.RebuildQuads();
    EXPECT_THAT(warped[1].Corners[0] - flat[1].Corners[0], IsAt(0, 0, 0.5f));
    EXPECT_THAT(warped[0].Corners[0].y - flat[0].Corners[0].y, testing::AllOf(testing::Gt(5), testing::Lt(25)));
    // The outer characters turn opposite ways, so comparing the same two corners gives opposite
    // results for the first and the last.
    EXPECT_GT(warped[0].Corners[0].y, warped[0].Corners[3].y);
    EXPECT_LT(warped[2].Corners[0].y, warped[2].Corners[3].y);
}

TEST(TextUtils, TheGoldenShineComesAndGoesButItsStyleStays)
{
    TestCanvas canvas;
    // The text is black, so a green part of 1 can come only from the shine.
    Label& label = canvas.Add<Label>(R"({"Label": {"text": "Gold", "color": "#000000"}})");
    const Promise<> styled = TextUtils::MakeGoldenShineText(label);
    canvas.Frames(3);
    EXPECT_TRUE(styled.IsResolved());
    EXPECT_EQ(label.Quads()[0].Colors[0].G, 1);

    TextUtils::RemoveGoldenShineText(label);
    canvas.Frames();
    EXPECT_EQ(label.Quads()[0].Colors[0], BLACK);
    EXPECT_GT(label.Style().Outline, 0);
}

TEST(ObjectRotateInstantiator, CompletesTheRing)
{
    TestCanvas canvas;
    const auto clones = canvas
                            .Add<ObjectRotateInstantiator>(
                                R"({"name": "Ray", "ObjectRotateInstantiator": {"totalObjects": 4},
        "children": [{"name": "Tip", "position": [100, 0, 0]}]})")
                            .CreateClones();
    // The original counts as one of the 4, so 3 clones are made, 90 degrees apart. The last is
    // turned by 270, which takes its tip from (100, 0) to (0, -100).
    ASSERT_EQ(clones.size(), 3u);
    EXPECT_EQ(clones[2]->Name(), "Ray3");
    EXPECT_THAT(Vec2(clones[2]->Find("Tip")->Position()), IsAt(0, -100));
}

TEST(RandomTemplateTimedInstantiator, LetsTheLastParticlesFade)
{
    TestCanvas canvas;
    canvas.AddContent("Sparks.json", R"({"ParticleSystem": {"rate": 10, "lifetime": [0.5, 1]}})");
    const Ref<ParticleSystem> sparks = canvas.Add<ParticleSystem>(
        R"({"RandomTemplateTimedInstantiator": {"templates": ["Sparks"], "parent": ".", "timerToDestroy": 1}})");
    // Emission stops after 1 second, but a particle born just then may live 1 second more. So the
    // system still exists at 1.8 and is gone at 2.2.
    canvas.Wait(1.8f);
    EXPECT_FALSE(sparks->IsEmitting());
    canvas.Wait(0.4f);
    EXPECT_FALSE(sparks);
}

TEST(LensEffect, FiltersTheMainCameraAroundItsObjectWhileEnabled)
{
    TestCanvas canvas;
    const Object& camera = canvas.Spawn(R"({"Camera": {}})");
    auto& lens = canvas.Add<LensEffect>(R"({"scale": 2, "children": [
        {"position": [100, 0, 0], "LensEffect": {"shader": "Shaders/Lens", "radius": 0.1}}]})");
    // The parent's scale doubles both numbers: the lens stands at 200, which is 0.5 + 200 / 1000 =
    // 0.7 across the screen, and its radius grows from 0.1 to 0.2.
    const auto& values = camera.Get<FrameFilter>()->PrepareFilter()->Values;
    EXPECT_FLOAT_EQ(values.ValueOr("_LensX"), 0.7f);
    EXPECT_FLOAT_EQ(values.ValueOr("_Radius"), 0.2f);

    lens.SetEnabled(false);
    canvas.Frames();
    EXPECT_FALSE(camera.Get<FrameFilter>());
}

TEST(Galleries, RunWithoutAnError)
{
    for (const char* scene : {"Effects", "Widgets", "Layouts"})
    {
        // A new engine for each scene, so that nothing carries over from the one before.
        TestEngine engine;
        Content::Mount(Build::SourceFolder() / "tests/scenes");
        Scene::Load(scene);
        engine.Wait(4);
    }
}

}
