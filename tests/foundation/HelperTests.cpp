/*
 * Tests the small helpers that other code leans on: the game's clock, the event bus, scaling and
 * curves, tweens, device types and pointer gestures. The tests set the time, the screen and the
 * pointer themselves, then run frames so that the helpers notice. The gesture tests share a canvas
 * with a box and a child, and a counter that their callbacks raise.
 */
#include "engine/base/Input.h"
#include "engine/base/Screen.h"
#include "engine/canvas/Image.h"
#include "foundation/EventController.h"
#include "foundation/GameTime.h"
#include "foundation/MathUtils.h"
#include "foundation/ObservableUtils.h"
#include "foundation/TweenUtils.h"
#include "foundation/Util.h"
#include "foundation/Utils.h"
#include "support/TestEngine.h"

#include <gmock/gmock.h>

namespace tillwave
{
namespace
{

using GameEvents::SomeProductInintedEvent;
using GameEvents::UserAdsUpdated;

TEST(GameTime, FollowsTheServerInStepsOfASecond)
{
    TestEngine engine;
    GameTime::Init();
    EXPECT_EQ(GameTime::Now(), TestEngine::START_TIME);
    engine.Skip(100);
    // Skipped time alone changes nothing: the clock is read again only when a frame runs.
    EXPECT_EQ(GameTime::Now(), TestEngine::START_TIME);

    // Larger than 2,147,483,647, the most that a signed 32-bit number of seconds can hold.
    constexpr std::int64_t AFTER_2038 = 3'000'000'000;
    GameTime::UpdateFromServer(AFTER_2038);
    // Zero and the largest number are refused, so the earlier answer stands. After 3.5 seconds the
    // clock shows 3 whole ones more, while the server's time remains what was last accepted.
    GameTime::UpdateFromServer(0);
    GameTime::UpdateFromServer(std::numeric_limits<std::int64_t>::max());
    engine.Wait(3.5f);
    EXPECT_EQ(GameTime::Now(), AFTER_2038 + 3);
    EXPECT_EQ(GameTime::ServerTime(), AFTER_2038);
}

TEST(GameTime, AnAnswerThatWaitedThroughAPauseDoesNotSetItBack)
{
    TestEngine engine;
    GameTime::Init();
    engine.SetPaused(true);
    engine.Skip(600);
    engine.SetPaused(false);
    engine.Frames();
    // This answer arrives right after the pause and is 600 seconds behind, so it is ignored. A few
    // frames later an answer is believed again, even though it sets the clock back by 595 seconds.
    GameTime::UpdateFromServer(TestEngine::START_TIME);
    EXPECT_EQ(GameTime::Now(), TestEngine::START_TIME + 600);

    engine.Frames(3);
    GameTime::UpdateFromServer(TestEngine::START_TIME + 5);
    EXPECT_EQ(GameTime::Now(), TestEngine::START_TIME + 5);
}

TEST(EventController, CallsEachHandlerOnceInOrderAndOnlyForItsClass)
{
    TestEngine engine;
    Lifetime first, second;
    std::string calls;
    // Adding the same handler twice for one lifetime counts once.
    for (int i = 0; i < 2; ++i)
        EventController::AddListener<UserAdsUpdated>(first, [&] { calls += 'a'; });
    EventController::AddListenerOnce<UserAdsUpdated>(second, [&] { calls += 'b'; });
    // Listening for the base class does not catch events of derived classes.
    EventController::AddListener<Event>(first, [&] { calls += '!'; });

    EventController::TriggerEvent(UserAdsUpdated());
    EventController::TriggerEvent(UserAdsUpdated());
    EXPECT_FALSE(EventController::HasListener<UserAdsUpdated>(second));
    EventController::RemoveListener<UserAdsUpdated>(first);
    EventController::TriggerEvent(UserAdsUpdated());
    // The first event calls a and b, the second only a, as b was for one event, and the third
    // nobody.
    EXPECT_EQ(calls, "aba");
}

TEST(EventController, AOneShotAddedDuringADeliveryHearsTheNext)
{
    TestEngine engine;
    int heard = 0;
    EventController::AddListenerOnce<UserAdsUpdated>(
        {}, [&] { EventController::AddListenerOnce<UserAdsUpdated>({}, [&] { ++heard; }); });
    // The first event only adds the inner handler, the second runs it, and the third finds no one
    // left.
    for (const int expected : {0, 1, 1})
    {
        EventController::TriggerEvent(UserAdsUpdated());
        EXPECT_EQ(heard, expected);
    }
}

TEST(EventController, DeliversItsQueueWithinTheBudget)
{
    TestEngine engine;
    EventController& bus = EventController::Create();
    // Nobody listens yet, so the event is not queued.
    EXPECT_FALSE(bus.QueueEvent(std::make_shared<UserAdsUpdated>()));

    std::string order;
    EventController::AddListener<SomeProductInintedEvent>({}, [&](const auto& event) { order += event.ProductId; });
    for (const char* id : {"1", "2", "3", "4", "5", "6", "7", "8"})
        bus.QueueEvent(std::make_shared<SomeProductInintedEvent>(id));
    bus.LimitQueueProcesing = true;
    bus.QueueProcessTime = 0.05f;
    engine.Step(0.02f);
    // The budget ran out after three events. The rest wait in order and arrive once the limit is
    // lifted, with none lost or repeated.
    EXPECT_EQ(order, "123");
    bus.LimitQueueProcesing = false;
    engine.Frames();
    EXPECT_EQ(order, "12345678");
}

TEST(Singleton, PrefersOneThatIsPlacedAndComplainsOfTwo)
{
    TestEngine engine;
    EventController& placed = Object::Create("First").Add<EventController>();
    Object& second = Object::Create("Second").Add<EventController>().GetObject();
    // The placed one that came first is used rather than a new one, and the second causes the only
    // error.
    EXPECT_EQ(&EventController::Create(), &placed);
    EXPECT_EQ(engine.TakeErrors().size(), 1u);

    placed.GetObject().DestroyNow();
    second.DestroyNow();
    EXPECT_FALSE(EventController::Instance());
    EXPECT_EQ(EventController::Create().Name(), "(singleton) EventController");
}

TEST(MathUtils, FitsAndFills)
{
    // Width and height may scale apart here; with the flag below, both take the smaller factor.
    EXPECT_EQ(MathUtils::GetScalesToFit({200, 100}, {100, 100}, false), Vec2(0.5f, 1));
    EXPECT_EQ(MathUtils::GetScalesToFit({200, 100}, {100, 100}, true), Vec2(0.5f));
    // A width of 0 gives a scale of 0 instead of a division by zero.
    EXPECT_EQ(MathUtils::GetScalesToFill({0, 50}, {100, 100}, false), Vec2(0, 2));
    // The zone's height decides: 300 / 100 = 3.
    EXPECT_EQ(MathUtils::GetScalesToFillWithMinZone({100, 100}, {400, 100}, {200, 300}), Vec2(3));
    // Halfway, the four points weigh 1/8, 3/8, 3/8 and 1/8, so the eights become 3, 3 and 1.
    EXPECT_EQ(MathUtils::Bezier3({0, 0, 0}, {8, 0, 0}, {0, 8, 0}, {0, 0, 8}, 0.5f), Vec3(3, 3, 1));
}

TEST(TweenUtils, AFlightEndsWhereItsDestinationIsOrLastWas)
{
    TestEngine engine;
    Object& product = Object::Create("Product");
    Object& slot = Object::Create("Slot");
    const Promise<> landed = TweenUtils::Bezier2TweenTransform(product, Vec3(0), {0, 4, 0}, slot, 1).ToPromise();

    // Moved after the flight began, so the curve must follow it. Halfway, the end weighs a quarter
    // and the middle point a half: x is 8 / 4 = 2 and y is 4 / 2 = 2.
    slot.SetPosition({8, 0, 0});
    engine.Wait(0.5f);
    EXPECT_NEAR(product.Position().x, 2, 0.2);
    EXPECT_NEAR(product.Position().y, 2, 0.1);
    slot.DestroyNow();
    engine.Wait(0.6f);
    EXPECT_TRUE(landed.IsResolved());
    EXPECT_EQ(product.Position(), Vec3(8, 0, 0));
}

TEST(DeviceTypeChecker, TellsPhonesFromTablets)
{
    using enum DeviceTypeChecker::DeviceType;
    TestEngine engine;
    for (const auto& [size, inches, type] :
         {std::tuple(Vec2(1080, 2340), 9.f, Phone), {Vec2(1920, 1080), 7.f, Tablet}, {Vec2(1920, 1080), 6.f, Phone}})
    {
        // The density is chosen so that the diagonal comes out at the given number of inches. The
        // first screen is large but long and narrow, which still makes it a phone.
        Screen::Get() = {.Width = int(size.x), .Height = int(size.y), .Dpi = glm::length(size) / inches};
        EXPECT_EQ(DeviceTypeChecker::GetDeviceType(), type);
    }
}

/// A box of 100 pixels in the middle of the screen, with a child inside it.
struct BoxOnCanvas : testing::Test
{
    static constexpr Vec2 INSIDE{270, 480};
    static constexpr Vec2 OUTSIDE{20, 20};

    TestEngine engine;
    Object& canvas = engine.Spawn(R"({"Canvas": {}, "EventSystem": {}, "children": [
        {"name": "Box", "UiRect": {"size": 100}, "Image": {}, "children": [
            {"name": "Child", "UiRect": {"size": 20}, "Image": {}}]}]})");
    Object& box = *canvas.Find("Box");
    int calls = 0;

    /// How often the action ran for that gesture.
    int Gesture(Vec2 from, Vec2 to)
    {
        engine.Frames();
        for (const auto& [point, held] : {std::pair(from, true), std::pair(to, false)})
        {
            // The pointer moves before the button changes, so the press falls on the first point
            // and the release on the second. The frames after each let both be noticed.
            Input::MovePointer(point);
            Input::SetButton(PointerButton::Primary, held);
            engine.Frames(3);
        }
        // Resets the counter, so that the next gesture is counted by itself.
        return std::exchange(calls, 0);
    }
};

TEST_F(BoxOnCanvas, AShortClickOutsideIsNeitherADragNorOnTheRectangle)
{
    ObservableUtils::DoWhenMouseClickOutsideOfRectOrNotOverUI({}, box, [this](float) { ++calls; });
    // A movement of 10 pixels is a drag, anything less is still a click.
    EXPECT_EQ(Gesture(OUTSIDE, OUTSIDE + Vec2(9.9f, 0)), 1);
    EXPECT_EQ(Gesture(OUTSIDE, OUTSIDE + Vec2(10, 0)), 0);
    EXPECT_EQ(Gesture(INSIDE, INSIDE), 0);
    box.DestroyNow();
    // The subscription ends with the box, so a click that counted before no longer does.
    EXPECT_EQ(Gesture(OUTSIDE, OUTSIDE), 0);
}

TEST_F(BoxOnCanvas, APressOutsideCountsWhereverItEnds)
{
    ObservableUtils::DoWhenClickedOutside({}, box, [this] { ++calls; });
    EXPECT_EQ(Gesture(OUTSIDE, INSIDE), 1);
    EXPECT_EQ(Gesture(INSIDE, OUTSIDE), 0);
}

TEST_F(BoxOnCanvas, AnImageIsClickedByAReleaseOverItOrItsChild)
{
    ObservableUtils::OnClickAsObservable({}, box, [this] { ++calls; });
    // The press is 40 pixels from the middle, on the box but beside its child, and the release is
    // on the child. That still counts as a click on the box.
    EXPECT_EQ(Gesture(INSIDE + Vec2(40, 0), INSIDE), 1);
    EXPECT_EQ(Gesture(INSIDE, OUTSIDE), 0);
    EXPECT_EQ(Gesture(OUTSIDE, INSIDE), 0);
}

TEST_F(BoxOnCanvas, LayersDecideWhatBlocks)
{
    box.SetLayer(Util::NON_BLOCKING_LAYER);
    // Ends beside the child, so that the box, whose layer is changed, is what lies under the
    // pointer.
    Gesture(INSIDE, INSIDE + Vec2(40, 0));
    EXPECT_TRUE(Util::IsPointerOverUIObject());
    EXPECT_FALSE(Util::IsPointerOverUIObject(true));
    EXPECT_FALSE(Util::IsPointerOverBlockSwipeObject());
    box.SetLayer(Util::BLOCK_SWIPE_LAYER);
    EXPECT_TRUE(Util::IsPointerOverBlockSwipeObject());
}

TEST_F(BoxOnCanvas, AFlashComesAndGoesOnOneImageOnly)
{
    const auto shared = std::make_shared<Look>();
    Image& image = *box.Get<Image>();
    image.ShareLook(shared);
    TweenUtils::FlashImageTween(image, 1);
    engine.Wait(0.5f);
    EXPECT_GT(image.GetLook().Flash, 0.9f);
    // The flash must work on the image's own copy, or every image that shares the look would light
    // up.
    EXPECT_EQ(shared->Flash, 0);
    engine.Wait(0.6f);
    EXPECT_EQ(image.GetLook().Flash, 0);
}

TEST_F(BoxOnCanvas, TheDisabledLookReachesInactiveChildrenOnlyWhenAsked)
{
    const Ref<Image> child = box.Find("Child")->Get<Image>();
    child->SetActive(false);
    Utils::SetEnabled(box, false);
    // The box turns grey, but its inactive child keeps the plain look until the call with both
    // extra flags.
    EXPECT_EQ(box.Get<Image>()->GetLook().Grey, 1);
    EXPECT_EQ(child->GetLook(), Look());
    Utils::SetEnabled(box, false, true, true);
    EXPECT_LT(child->GetLook().Alpha, 1);
}

}
}
