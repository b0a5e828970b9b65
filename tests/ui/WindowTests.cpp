/*
 * Exercises the window stack through real taps, key presses and frames, with one plain window type
 * opened again and again. Closing happens in stages: the close promise resolves at once, the
 * window leaves the stack a frame later, and the object is gone only after its fade. The tests
 * therefore differ in whether they check straight away, after a frame or after 0.3 seconds. A
 * shared fixture holds the canvas and controller and counts how often the stack has emptied.
 */
#include "engine/canvas/Canvas.h"
#include "service/ServerLogs.h"
#include "support/TestCanvas.h"
#include "ui/windows/Loader.h"
#include "ui/windows/WindowsController.h"
#include "ui/windows/WindowsHolder.h"

namespace tillwave
{

class PlainWindow : public AbstractWindow
{
};

// Left out of the component registration, and without a row until its test adds one, to provoke
// both ways of failing to open.
class LostWindow : public AbstractWindow
{
};

namespace
{

using testing::ElementsAre;

const RegisterComponents<PlainWindow> registered;

// The closer on the root makes a tap outside the content close the window, while the content takes
// its own taps so that they do not reach the root. Content reaches 200 from the centre and its
// button is 80 wide, so a tap at (160, 160) hits the middle of the button and one at (400, 400)
// the surroundings.
constexpr const char* PLAIN_WINDOW = R"({"PlainWindow": {}, "CanvasGroup": {}, "Image": {}, "WindowCloser": {},
    "children": [{"name": "Content", "UiRect": {"size": 400}, "Image": {}, "PointerEvents": {}, "children": [
        {"name": "Close", "UiRect": {"anchor": "TopRight", "size": 80}, "Image": {}, "BasicButton": {},
         "WindowCloser": {}}]}]})";

struct Windows : testing::Test
{
    Windows()
    {
        canvas.AddContent("Plain.json", PLAIN_WINDOW);
        WindowsHolder::Add("PlainWindow", "Plain");
        windows.WindowClosedAllEvent.Add([this](const Ref<AbstractWindow>& last) {
            ++allClosed;
            lastClosed = last;
        });
    }

    // Gives null when the controller refuses to open a window, which several tests rely on.
    Ref<PlainWindow> Open(bool closeAllOther = false) { return windows.ScreenChange<PlainWindow>(closeAllOther); }

    Ref<PlainWindow> OpenAndWait()
    {
        const Ref<PlainWindow> window = Open();
        canvas.Wait(0.3f);
        return window;
    }

    bool IsCurrent(const Ref<PlainWindow>& window) const { return windows.CurrentScreen().Value() == window; }
    static float AlphaOf(const Ref<PlainWindow>& window) { return window->Get<CanvasGroup>()->Alpha; }

    // The closing handler writes to these two. Declared before the canvas, they are destroyed
    // after it, so an event raised while the canvas is torn down still finds them alive.
    int allClosed = 0;
    Ref<AbstractWindow> lastClosed;
    TestCanvas canvas;
    WindowsController& windows = canvas.Add<WindowsController>(R"({"WindowsController": {}})");
};

}

TEST_F(Windows, ACoveredWindowFadesOutAndComesBackWhenTheTopOneIsClosed)
{
    const auto lower = OpenAndWait();
    const auto upper = OpenAndWait();
    const Promise<> focus = lower->OnFocus();
    const Promise<> noneOpen = windows.WhenAllClosed();
    EXPECT_EQ(AlphaOf(lower), 0);

    canvas.TapAt({0, 0});
    EXPECT_FALSE(upper->IsClosing());
    canvas.TapAt({160, 160});
    EXPECT_TRUE(upper->ClosePromise.IsResolved());
    // Still current although its close promise has resolved: the stack changes on a later frame.
    EXPECT_TRUE(IsCurrent(upper));

    canvas.Wait(0.3f);
    EXPECT_FALSE(upper);
    EXPECT_TRUE(focus.IsResolved());
    EXPECT_EQ(AlphaOf(lower), 1);
    EXPECT_TRUE(noneOpen.IsPending());

    canvas.TapAt({400, 400});
    canvas.Frames();
    EXPECT_TRUE(noneOpen.IsResolved());
    // Closing the upper window did not count, because the lower one was still on the stack.
    EXPECT_EQ(allClosed, 1);
}

TEST_F(Windows, TheLastWindowLeavesTheStackAFrameAfterItStartsClosing)
{
    const auto window = OpenAndWait();
    canvas.TapAt({160, 160});
    EXPECT_TRUE(window->IsClosing());
    EXPECT_TRUE(IsCurrent(window));
    EXPECT_EQ(allClosed, 0);

    canvas.Frames();
    EXPECT_FALSE(windows.CurrentScreen().Value());
    EXPECT_EQ(windows.OpenedWindowsCount(), 0);
    EXPECT_EQ(allClosed, 1);
    EXPECT_TRUE(lastClosed == window);
}

TEST_F(Windows, OneOpenedInTheSameFrameStaysHiddenUnderTheNext)
{
    const auto lower = Open();
    const auto upper = OpenAndWait();
    EXPECT_EQ(AlphaOf(lower), 0);

    // Closing a window from beneath must not disturb the one on top.
    lower->Close();
    canvas.Frames(2);
    EXPECT_TRUE(IsCurrent(upper));
    EXPECT_EQ(windows.OpenedWindowsCount(), 1);
}

TEST_F(Windows, TheBackKeyClosesOnlyAWindowThatIsOpenAndWilling)
{
    const auto window = Open();
    canvas.Type(Key::Back);
    canvas.Wait(0.3f);
    window->CanCloseByBackButton = false;
    canvas.Type(Key::Back);
    // Covers two presses: the one made while the window was still opening and the one made while
    // the back key was forbidden.
    ASSERT_FALSE(window->IsClosing());

    window->CanCloseByBackButton = true;
    canvas.Type(Key::Back);
    EXPECT_TRUE(window->IsClosing());
}

TEST_F(Windows, AWindowThatRefusesToCloseStaysOnTheStack)
{
    const auto stubborn = OpenAndWait();
    stubborn->CanClose.Set(false);
    // Opening with closeAllOther fails as a whole if another window refuses to close; the plain
    // opening below may still stack on top.
    EXPECT_FALSE(Open(true));
    windows.CloseTopScreen();
    const auto upper = OpenAndWait();

    windows.CloseAllScreens();
    canvas.Wait(0.3f);
    EXPECT_FALSE(upper);
    EXPECT_TRUE(IsCurrent(stubborn));
    EXPECT_EQ(AlphaOf(stubborn), 1);
    EXPECT_EQ(allClosed, 0);

    // Without force the promise waits for the refusing window, and allowing the close resolves it
    // within that very call. With true, as in the next test, the refusal is overridden.
    const Promise<> closed = windows.CloseAllScreensPromise("test", false);
    EXPECT_TRUE(closed.IsPending());
    stubborn->CanClose.Set(true);
    EXPECT_TRUE(closed.IsResolved());
    canvas.Frames(2);
    EXPECT_EQ(allClosed, 1);
}

TEST_F(Windows, AWindowOpenedDuringACloseAllIsTheCurrentOneAfterIt)
{
    Ref<PlainWindow> next;
    const auto first = OpenAndWait();
    first->CanClose.Set(false);
    // The callback opens a window in the middle of the close-all, which must not sweep up the
    // newcomer.
    first->ClosePromise.Then([&] { next = Open(); });
    EXPECT_TRUE(windows.CloseAllScreensPromise("test", true).IsResolved());
    canvas.Wait(0.3f);
    ASSERT_TRUE(next);
    EXPECT_TRUE(IsCurrent(next));

    windows.CloseTopScreen();
    EXPECT_EQ(allClosed, 1);
}

TEST_F(Windows, ALockKeepsWindowsFromOpeningAndClosingUntilEveryKeyIsBack)
{
    const auto window = OpenAndWait();
    windows.AddNewWindowsCreationAvailableLock("key");
    // Locks are counted per key: two added and one removed still leave one. While it holds, even a
    // forced close-all resolves at once without closing anything.
    windows.AddNewWindowsCreationAvailableLock("key");
    windows.RemoveNewWindowsCreationAvailableLock("key");
    EXPECT_TRUE(AbstractWindow::WhenClosed(Open()).IsResolved());
    windows.CloseAllScreens();
    EXPECT_TRUE(windows.CloseAllScreensPromise("test", true).IsResolved());
    EXPECT_FALSE(window->IsClosing());

    windows.RemoveAllNewWindowsCreationAvailableLocks("key");
    EXPECT_TRUE(Open(true));
    EXPECT_TRUE(window->IsClosing());
}

TEST_F(Windows, AMissingRowOrTemplateLeavesTheTopWindowAlone)
{
    const auto window = OpenAndWait();
    // A type without a row throws, while a row naming an absent template gives null and logs an
    // error. Either way the failure must come before the window on top is minimized.
    EXPECT_THROW(windows.ScreenChange<LostWindow>(false), std::runtime_error);
    WindowsHolder::Add("LostWindow", "Nowhere");
    EXPECT_FALSE(windows.ScreenChange<LostWindow>(false));
    EXPECT_THAT(canvas.TakeErrors(), ElementsAre("Screen 'LostWindow' not found"));
    EXPECT_FALSE(window->IsMinimized.Value());
}

TEST_F(Windows, RestartWindowsComeOneAfterAnother)
{
    windows.OpenWindowOnRestart([&] { return Open(); });
    // An opener that returns null is passed over, so three entries show two windows. Each appears
    // only after the one before has been closed.
    windows.OpenWindowOnRestart([] { return nullptr; });
    windows.OpenWindowOnRestart([&] { return Open(); });
    const Promise<> done = windows.CheckRestartWindowQueue();
    for (int window = 0; window < 2; ++window)
    {
        canvas.Wait(0.3f);
        EXPECT_EQ(windows.OpenedWindowsCount(), 1);
        EXPECT_TRUE(done.IsPending());
        canvas.Type(Key::Back);
    }
    EXPECT_TRUE(done.IsResolved());
}

TEST_F(Windows, AnAnimatorWithoutAGraphDoesNotHoldAWindowUp)
{
    canvas.AddContent("Idle.json", R"({"template": "Plain", "Animator": {}})");
    // Replaces the fixture's row, so the same window type is now built from the template with the
    // bare Animator.
    WindowsHolder::Add("PlainWindow", "Idle");
    const auto window = OpenAndWait();
    EXPECT_TRUE(window->OpenAnimEndPromise.IsResolved());
    window->Close();
    canvas.Wait(0.3f);
    EXPECT_FALSE(window);
}

TEST_F(Windows, LaterLogParametersWin)
{
    const auto window = windows.ScreenChange<PlainWindow>(false, {}, true, {{"user", ToJson(0)}, {"from", ToJson(7)}});
    window->SetAdditionalLogParams({{"user", ToJson(1)}});
    // The later value for "user" replaces the earlier one in its place, ahead of "from".
    EXPECT_EQ(window->LogParams()->Params.Text(), R"({"win":"PlainWindow","user":1,"from":7})");
}

TEST_F(Windows, ShowingTheLayerCallsOffAFadeOut)
{
    const Promise<> hiding = windows.SetWindowsVisible(false);
    canvas.Frames(5);
    windows.SetWindowsVisible(true);
    canvas.Wait(0.3f);
    // The hiding promise resolves even though the fade was called off, so nothing waits on it for
    // good.
    EXPECT_TRUE(hiding.IsResolved());
    EXPECT_FALSE(windows.AllHidden().Value());
    EXPECT_EQ(windows.Holder().Get<CanvasGroup>()->Alpha, 1);
}

TEST(Loader, RunsOnlyTheLastTapActionAndComesBackFromItsFadeOut)
{
    TestCanvas canvas;
    Loader& loader = canvas.Add<Loader>(R"({"active": false, "Image": {}, "Loader": {"backdrop": "."}})");
    std::vector<int> taps;
    loader.Show([&] { taps.push_back(1); });
    // Replaces the first action instead of adding to it, and the second tap finds no action left
    // to run.
    loader.Show([&] { taps.push_back(2); });
    canvas.TapAt({0, 0});
    canvas.TapAt({0, 0});
    EXPECT_THAT(taps, ElementsAre(2));

    // Called straight after the taps, so a fade-out still running must not hide the loader a
    // moment later.
    loader.Show();
    canvas.Wait(1);
    EXPECT_TRUE(loader.IsShowing());
    loader.Hide();
    canvas.Wait(1);
    EXPECT_FALSE(loader.IsShowing());
}

}
