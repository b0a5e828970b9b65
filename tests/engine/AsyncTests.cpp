/*
 * Tests the parts that let code run later: promises, signals, reactive values, schedules, work
 * handed to the main thread, and tweens. Many tests append a letter or word to a trace from each
 * callback, so one comparison checks what ran, how often and in which order. Where time matters, a
 * TestEngine steps it by hand; errors thrown in callbacks are collected there and taken out at the
 * end.
 */
#include "engine/async/Reactive.h"
#include "engine/async/Schedule.h"
#include "engine/async/Threads.h"
#include "engine/scene/Tweens.h"
#include "support/TestEngine.h"

#include <gmock/gmock.h>

namespace tillwave
{
namespace
{

using testing::ElementsAre;
using testing::HasSubstr;

TEST(Promise, RunsStepsAtOnceInOrderAndPassesValuesAndFailuresOn)
{
    std::string trace;
    const Promise<int> number;
    const Promise<std::string> inner;
    // The first step makes 42 of 21. The second returns a promise, so the rest of this chain waits
    // for it, while the other step on the same number runs right away. Once "broken" arrives the
    // third step throws, which skips plain steps, passes through Finally and ends at Catch; after
    // that the chain goes on normally.
    number.Then([&](int value) { return value * 2; })
        .Then([&](int value) {
            trace += std::to_string(value);
            return inner;
        })
        .Then([](const std::string& text) { throw std::runtime_error(text); })
        .Then([&] { trace += " skipped"; })
        .Finally([&] { trace += " finally"; })
        .Catch([&](const Error& error) { trace += " " + ErrorText(error); })
        .Then([&] { trace += " recovered"; });
    number.Then([&] { trace += " second"; });

    number.Resolve(21);
    // A promise settles once; this later rejection has no effect.
    number.Reject();
    inner.Resolve("broken");
    // A step added to a settled promise runs at once, with the original 21 and not the doubled
    // value.
    number.Then([&](int value) { trace += " late " + std::to_string(value); });
    EXPECT_EQ(trace, "42 second finally broken recovered late 21");
}

TEST(Promise, SaysWhyItHasNoValueYet)
{
    const Promise<int> pending;
    const Promise<int> failed;
    failed.Reject(std::make_exception_ptr(std::runtime_error("no answer")));
    // Asking too early and asking after a failure are both logic errors, but the message tells
    // them apart and carries the reason of the failure.
    EXPECT_THAT([&] { pending.Value(); }, testing::ThrowsMessage<std::logic_error>(HasSubstr("pending")));
    EXPECT_THAT([&] { failed.Value(); }, testing::ThrowsMessage<std::logic_error>(HasSubstr("rejected. no answer")));
    pending.Resolve(3);
    EXPECT_EQ(pending.Value(), 3);
}

TEST(Promise, SkipsTheStepsOfADeadOwnerButNotThoseThatMustRunAnyway)
{
    std::string trace;
    Lifetime owner;
    const Promise<> wait;
    // Skipping the owned step also keeps the one after it from running, though that has no owner
    // itself. A Finally with a dead owner is skipped as well; the one without an owner still runs,
    // which makes it the place for releasing things.
    wait.Then(owner, [&] { trace += "owned "; })
        .Then([&] { trace += "next "; })
        .Finally(owner, [&] { trace += "tidy "; })
        .Finally([&] { trace += "unlock"; });

    owner.EndLifetime();
    wait.Resolve();
    EXPECT_EQ(trace, "unlock");
}

TEST(Promise, ReportsAFailureOnlyWhereAChainIsEndedOrTheCodeIsAtFault)
{
    TestEngine engine;
    // The first chain has no Done and stays silent. The second has one, but was rejected without
    // an error, so there is nothing to report. The last two end in Done with a real error and are
    // reported in that order.
    Promise<>::Rejected(MakeError("ignored")).Then([] {});
    Promise<>::Rejected().Done();
    Promise<>::Rejected(MakeError("lost")).Then([] {}).Done();
    Promise<>::Resolved().Then([] { Ref<Object>()->Destroy(); }).Done();
    EXPECT_THAT(engine.TakeErrors(), ElementsAre(HasSubstr("lost"), HasSubstr("empty reference")));
}

TEST(Promise, ThatHoldsItselfAndNeverSettlesIsFreedWithTheEngine)
{
    const auto held = std::make_shared<int>();
    {
        TestEngine engine;
        const Promise<> never;
        // The step holds the promise that holds the step, so their counts alone would never free
        // them. The engine has to let go of them when it ends, and the count of "held" falls back
        // to 1 once the step is gone.
        never.Then([never, held] {});
    }
    EXPECT_EQ(held.use_count(), 1);
}

TEST(Signal, SurvivesListenersThatChangeItThrowOrDestroyIt)
{
    TestEngine engine;
    std::string trace;
    auto signal = std::make_unique<Signal<int>>();
    Subscription removed;
    // In round 1 this listener removes "r" before its turn and adds "n", which has to wait for the
    // next round; the one that throws does not stop "z". In round 2 it destroys the signal, and
    // nobody after it is called. That makes "az" and then "a".
    signal->Add([&](int round) {
        trace += "a";
        removed.Dispose();
        if (round == 2)
            signal.reset();
        else
            signal->Add([&](int) { trace += "n"; });
    });
    removed = signal->Add([&](int) { trace += "r"; });
    signal->Add([](int) { throw std::runtime_error("boom"); });
    signal->Add([&](int) { trace += "z"; });

    signal->Emit(1);
    signal->Emit(2);
    EXPECT_EQ(trace, "aza");
    EXPECT_THAT(engine.TakeErrors(), ElementsAre("boom"));
}

TEST(Reactive, GivesItsValueAtOnceAndSkipsEqualOnesUnlessForced)
{
    Reactive<int> value(1);
    std::vector<int> seen;
    // Subscribing delivers the current 1. Setting 1 again is no change, 2 is one, and forcing 2
    // delivers it once more.
    value.Subscribe({}, [&](int each) { seen.push_back(each); });
    const Promise<> reached = value.WhenEquals(2);
    value.Set(1);
    EXPECT_TRUE(reached.IsPending());
    value.Set(2);
    value.Force(2);
    EXPECT_THAT(seen, ElementsAre(1, 2, 2));
    EXPECT_TRUE(reached.IsResolved());
}

TEST(Schedule, NeverFiresInTheFrameThatAskedAndCountsFramesAtTimeScaleZero)
{
    TestEngine engine;
    // Scaled time stands still, yet frames and real time go on.
    Time::SetScale(0);
    std::vector<std::int64_t> frames;
    const Subscription asking = Engine::On(Phase::Update).Add([&] {
        // Asks in frame 1 alone, so the list shows exactly one answer, in frame 2.
        if (Time::Frame() == 1)
            Schedule::Frames(1).Then([&] { frames.push_back(Time::Frame()); });
    });
    const Promise<> scaled = Schedule::Seconds(0.1f);
    const Promise<> real = Schedule::Seconds(0.1f, Clock::Real);

    engine.Wait(0.1f);
    EXPECT_THAT(frames, ElementsAre(2));
    EXPECT_TRUE(scaled.IsPending());
    EXPECT_TRUE(real.IsResolved());
}

TEST(Schedule, AnIntervalGoesOnWhileItsObjectIsInactiveAndEndsWithIt)
{
    TestEngine engine;
    Object& object = Object::Create("Clock");
    int ticks = 0;
    Schedule::Every(object, 1, [&] { ++ticks; });
    object.SetActive(false);
    // A second has 60 frames, so after 59 the first tick is still to come. One more frame brings
    // it, and nine more seconds bring the total to 10.
    engine.Frames(59);
    EXPECT_EQ(ticks, 0);
    engine.Frames(1 + 9 * 60);
    EXPECT_EQ(ticks, 10);
    // Ten seconds hold 500 fixed steps, one each 0.02 seconds, against 600 frames.
    EXPECT_EQ(Time::FixedSteps(), 500);

    object.Destroy();
    engine.Wait(3);
    EXPECT_EQ(ticks, 10);
}

TEST(MainThread, RunsWorkFromAnotherThreadInOrderAtTheNextFixedStep)
{
    TestEngine engine;
    std::vector<int> order;
    // The handle is taken here, on the main thread, while the lambda is being made, and not on the
    // background thread that uses it.
    Background::Run([&order, main = MainThread::Get()] {
        for (const int number : {1, 2})
            main.Run([&order, number] { order.push_back(number); });
    });
    // One frame lasts 1/60 of a second, shorter than a fixed step of 1/50, so the work has to
    // wait. The second frame reaches the step.
    engine.Frames(1);
    EXPECT_TRUE(order.empty());
    engine.Frames(1);
    EXPECT_THAT(order, ElementsAre(1, 2));
}

TEST(Tween, CompletesAndThenIsKilledOrIsOnlyKilledWithItsObject)
{
    TestEngine engine;
    std::string trace;
    const auto start = [&](Object& object) {
        return Tweens::Move(object, {4, 0, 0}, 1)
            .OnComplete([&] { trace += "c"; })
            .OnKill({}, [&] { trace += "k"; })
            .ToPromise();
    };
    Object& finishing = Object::Create("Finishing");
    Object& doomed = Object::Create("Doomed");
    const Promise<> finished = start(finishing);
    const Promise<> cutShort = start(doomed);

    engine.Wait(0.5f);
    // At half time the object is already three quarters of the way, because the default ease is
    // not linear; a linear one would give 2.
    EXPECT_NEAR(finishing.Position().x, 3, 1e-3);
    doomed.Destroy();
    engine.Wait(0.5f);
    // The first "k" is the doomed tween, killed without completing. The other completes and is
    // killed after that, which gives "ck".
    EXPECT_EQ(trace, "kck");
    EXPECT_EQ(finishing.Position().x, 4);
    EXPECT_TRUE(finished.IsResolved());
    EXPECT_TRUE(cutShort.IsRejected());
}

TEST(Tween, ASequenceLoopsItsPartsAndCallsAndCanBeRewound)
{
    TestEngine engine;
    Object& object = Object::Create("Button");
    int calls = 0;
    int loops = 0;
    // Join starts the move together with the first scaling, so the call waits for the longer of
    // the two and comes at 0.2 seconds. The last scaling ends a loop at 0.3. Keep lets the
    // sequence outlive its end, as Rewind needs it.
    const Tween sequence = Tween::Sequence(object)
                               .Append(Tweens::Scale(object, 2, 0.1f))
                               .Join(Tweens::Move(object, {1, 0, 0}, 0.2f))
                               .AppendCall([&] { ++calls; })
                               .Append(Tweens::Scale(object, 3, 0.1f))
                               .SetLoops(3)
                               .OnLoop([&] { ++loops; })
                               .Keep();
    // 0.4 seconds is 0.1 into the second loop, just where the first scaling reaches 2.
    engine.Wait(0.4f);
    EXPECT_NEAR(object.LocalScale().x, 2, 1e-3);
    engine.Wait(1);
    EXPECT_EQ(std::tuple(calls, loops, object.LocalScale().x), std::tuple(3, 3, 3.0f));

    // Rewinding puts the object back to its start and leaves it there: a further second makes no
    // more calls.
    sequence.Rewind();
    engine.Wait(1);
    EXPECT_EQ(std::tuple(calls, object.LocalScale().x, object.Position().x), std::tuple(3, 1.0f, 0.0f));
}

TEST(Tween, HandlesDelaysYoyosAndTheShortestAndLongestDurations)
{
    TestEngine engine;
    float instant = 0;
    float endless = 0;
    // Starts outside the range from 0 to 1, so an untouched value can be told from a tween at its
    // beginning.
    float swinging = -1;
    Tween::Between(Owner(), 0.0f, 1.0f, 0, [&](float value) { instant = value; });
    Tween::Between(Owner(), 0.0f, 1.0f, std::numeric_limits<float>::max(), [&](float value) { endless = value; });
    Tween::Between(Owner(), 0.0f, 1.0f, 1, [&](float value) { swinging = value; })
        .SetEase(Ease::Linear)
        .SetDelay(1)
        .SetLoops(Tween::FOREVER, Loop::Yoyo);

    engine.Wait(0.5f);
    EXPECT_EQ(std::tuple(instant, swinging), std::tuple(1.0f, -1.0f));
    // 2.25 seconds have passed, less 1 of delay: one full swing up and a quarter of the way back,
    // which is 0.75.
    engine.Wait(1.75f);
    EXPECT_NEAR(swinging, 0.75f, 1e-3);
    EXPECT_NEAR(endless, 0, 1e-6);
}

}
}
