/*
 * Plays the same animations through one controller interface on three kinds of object: a state
 * machine, a skeleton in the world and a skeleton in the UI. The parameterised tests hold what the
 * kinds have in common, above all when the promise of a Play call settles; the others hold where
 * the kinds differ. The fixture registers the skeleton before an object that names it is spawned.
 * Time moves only when a test waits or runs frames.
 */
#include "engine/animation/Animator.h"
#include "engine/animation/skeleton/SkeletonGraphic.h"
#include "engine/render/SpriteRenderer.h"
#include "foundation/Utils.h"
#include "foundation/animation/AbstractAnimationController.h"
#include "support/TestEngine.h"

#include <gmock/gmock.h>

namespace tillwave
{
namespace
{

using AnimationControllerFactory::CreateAnimationController;

// Reach moves the arm by 10 along x in one second, as the skeleton's animation of that name does,
// so the same checks fit both.
constexpr const char* STATE_MACHINE = R"({
    "Animator": {"graph": {"states": {"idle": {}, "wave": {"length": 1, "loop": false},
        "reach": {"loop": false, "tracks": {"arm": {"position": [[0, [0, 0, 0]], [1, [10, 0, 0]]]}}}}}},
    "children": [{"name": "arm", "SpriteRenderer": {}}]})";

constexpr const char* WORLD_SKELETON = R"({"SkeletonAnimation": {"skeleton": "Figure"}})";
constexpr const char* UI_SKELETON = R"({"SkeletonGraphic": {"skeleton": "Figure"}})";

struct Animated : testing::Test
{
    Animated()
    {
        // The skins differ in the size of the hand, 2, 3 or 4, so a test can tell from the size
        // which one is shown. Red and blue give no sprite of their own.
        engine.AddContent("Figure.json", R"({
            "bones": [{"name": "body", "position": [0, 50], "angle": 90}, {"name": "arm", "parent": "body"}],
            "slots": [{"name": "hand", "bone": "arm"}],
            "skins": {"default": {"hand": {"sprite": "img/ui/arrow", "size": 2}},
                      "red": {"hand": {"size": 3}}, "blue": {"hand": {"size": 4}}},
            "animations": {"idle": {}, "wave": {"arm": [{"time": 1, "angle": 30}]},
                           "reach": {"arm": [{"time": 0}, {"time": 1, "position": [10, 0], "ease": "Linear"}]}}})");
    }

    TestEngine engine;
};

struct AnyController : Animated, testing::WithParamInterface<const char*>
{
    Object& object = engine.Spawn(GetParam());
    // Needs the object, so it must stay declared after it.
    AbstractAnimationController& controller = CreateAnimationController(object);
};

TEST_P(AnyController, ResolvesWhenTheAnimationEnds)
{
    // Asking again gives the controller that the object already has.
    EXPECT_EQ(&CreateAnimationController(object), &controller);
    const Promise<> played = controller.Play("reach");
    engine.Wait(0.5f);
    EXPECT_TRUE(played.IsPending());
    // Halfway through reach, give or take a frame.
    EXPECT_NEAR(controller.GetBoneLocalPosition("arm").x, 5, 0.6);
    engine.Wait(0.6f);
    EXPECT_TRUE(played.IsResolved());
    EXPECT_EQ(controller.CurrentPlayingAnimation(), std::nullopt);
    EXPECT_EQ(controller.LastPlayedAnimation(), AnimationData("reach"));
}

// Code that waits for an animation must get to go on, whether the name is unknown, another
// animation takes over or the object is destroyed.
TEST_P(AnyController, NeverLeavesAChainWaiting)
{
    const Promise<> missing = controller.Play("missing");
    engine.Frames(2);
    EXPECT_TRUE(missing.IsResolved());

    const Promise<> replaced = controller.Play("reach");
    const Promise<> destroyed = controller.PlaySequence({"wave", "reach"});
    // Checked without a frame in between: the new sequence settles the old promise at once.
    EXPECT_TRUE(replaced.IsResolved());
    EXPECT_TRUE(destroyed.IsPending());
    object.Destroy();
    engine.Frames(3);
    EXPECT_TRUE(destroyed.IsResolved());
}

TEST_P(AnyController, PlaysNothingOnceOnAnInactiveObject)
{
    object.SetActive(false);
    EXPECT_TRUE(controller.Play("wave").IsResolved());
    EXPECT_EQ(controller.CurrentPlayingAnimation(), std::nullopt);
}

TEST_P(AnyController, ASequenceResolvesAsItsLastLoopStarts)
{
    // The loop applies to the last animation alone. Waiting for the end of a loop would take
    // forever, so the promise resolves after the one second of wave, when reach begins.
    const Promise<> played = controller.PlaySequence({"wave", "reach"}, true);
    engine.Wait(0.9f);
    EXPECT_TRUE(played.IsPending());
    engine.Wait(0.2f);
    EXPECT_TRUE(played.IsResolved());
    EXPECT_EQ(controller.CurrentPlayingAnimation(), AnimationData("reach"));
}

// The parameters are JSON texts, which cannot serve as test names, so the index does: 0 is the
// state machine, 1 the world skeleton and 2 the UI skeleton.
INSTANTIATE_TEST_SUITE_P(Kinds, AnyController, testing::Values(STATE_MACHINE, WORLD_SKELETON, UI_SKELETON),
                         [](const auto& kind) { return std::to_string(kind.index); });

TEST_F(Animated, AStateMachineIsNotRestartedAndStandsStillWhileFaded)
{
    Object& object = engine.Spawn(STATE_MACHINE);
    AbstractAnimationController& controller = CreateAnimationController(object);
    const Promise<> first = controller.Play("reach");
    engine.Wait(0.5f);
    // The state goes on from where it was, yet both promises are settled.
    EXPECT_TRUE(controller.Play("reach").IsResolved());
    EXPECT_TRUE(first.IsResolved());

    controller.SetAlpha(0.5f);
    engine.Wait(1);
    // A full second has passed since the alpha was lowered, but the time still stands at half.
    EXPECT_NEAR(object.Get<Animator>()->NormalizedTime(), 0.5, 0.05);
    EXPECT_EQ(object.GetInChildren<SpriteRenderer>()->GetColor().A, 0.5f);
    controller.SetAlpha(1);
    EXPECT_TRUE(controller.IsRunning());
}

TEST_F(Animated, WaitingForAStateEndsWithTheStateOrTheAnimator)
{
    Object& object = engine.Spawn(STATE_MACHINE);
    const Promise<> waved = Utils::PlayAnimation(*object.Get<Animator>(), "wave");
    engine.Wait(0.9f);
    EXPECT_TRUE(waved.IsPending());
    engine.Wait(0.2f);
    EXPECT_TRUE(waved.IsResolved());

    const Promise<> cut = Utils::PlayAnimation(*object.Get<Animator>(), "reach");
    object.Destroy();
    engine.Frames(2);
    EXPECT_TRUE(cut.IsResolved());
}

TEST_F(Animated, ASkeletonSharesARunningAnimationAndCanBeStoppedAnywhere)
{
    Object& object = engine.Spawn(UI_SKELETON);
    AbstractAnimationController& controller = CreateAnimationController(object);
    const Promise<> first = controller.Play("reach");
    // Unlike a state machine, a skeleton hands out the promise of the run in progress.
    EXPECT_EQ(controller.Play("reach"), first);

    controller.StopOnTime(0.5f);
    engine.Wait(2);
    // Stopped halfway, the animation does not reach its end, so its promise stays open well past
    // the usual length.
    EXPECT_TRUE(first.IsPending());

    // The body is turned a quarter, so the arm has reached upwards.
    DrawList list;
    list.Begin({200, 200});
    object.Get<SkeletonGraphic>()->Draw(list);
    ASSERT_EQ(list.Vertices().size(), 4u);
    // Corners 0 and 2 are opposite, so their mean is the middle of the hand. It lies 5 above the
    // body's 50; in a height of 200 that is 55 / 100 - 1 = -0.45.
    const Vec4 centre = (list.Vertices()[0].Clip + list.Vertices()[2].Clip) / 2.f;
    EXPECT_NEAR(centre.x, -1, 0.001);
    EXPECT_NEAR(centre.y, -0.45, 0.001);

    EXPECT_THROW(controller.SetTrigger("jump"), std::logic_error);
    object.Get<SkeletonGraphic>()->DestroyComponent();
    engine.Frames();
    // A missing view rejects the promise, while a missing animation resolves it.
    EXPECT_TRUE(controller.Play("wave").IsRejected());
}

TEST_F(Animated, TheFirstSkinUnderAKeyStays)
{
    Object& object = engine.Spawn(WORLD_SKELETON);
    AbstractAnimationController& controller = CreateAnimationController(object);
    const auto shownSize = [view = object.Get<SkeletonAnimation>()] {
        const SkeletonData::Attachment* shown = view->ShownIn(view->Data()->Slots[0]);
        return shown ? shown->Size->x : 0;
    };

    // The pattern is found in "hand", so the only slot is hidden.
    controller.SetChildVisibleByPattern("a", false);
    EXPECT_EQ(shownSize(), 0);
    controller.AddSkin("red");
    // The second argument is the key. Red already holds it, so blue is ignored and the size
    // becomes 3.
    controller.AddSkin("blue", "red");
    controller.AddSkin("green");
    controller.UpdateSkin();
    EXPECT_EQ(shownSize(), 3);
    EXPECT_THAT(engine.TakeErrors(), testing::ElementsAre(testing::HasSubstr("skin 'green' not found")));
    controller.ClearSkin();
    // Changes to the skins are applied by this call; with none added, the default size of 2
    // returns.
    controller.UpdateSkin();
    EXPECT_EQ(shownSize(), 2);
}

TEST_F(Animated, AnObjectWithoutAnimationKeepsItsAuthoredAlphaUntilFaded)
{
    Object& object = engine.Spawn(R"({"SpriteRenderer": {"color": "#ffffff00"}})");
    AbstractAnimationController& controller = CreateAnimationController(object);
    EXPECT_TRUE(controller.Play("wave").IsResolved());
    // Full alpha does not overwrite the transparent colour the object was authored with, but the
    // tween below does.
    controller.SetAlpha(1);
    EXPECT_EQ(object.Get<SpriteRenderer>()->GetColor().A, 0);
    controller.AlphaTween(0.25f, 0.1f);
    engine.Wait(0.2f);
    EXPECT_EQ(object.Get<SpriteRenderer>()->GetColor().A, 0.25f);
}

}
}
