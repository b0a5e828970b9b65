/*
 * Opens windows from templates under one holder object and tracks them on a stack, with the newest
 * at the back. ScreenChange goes through Change, which checks locks and template, makes room and
 * hands over to Open; OpenScreen and OpenScreenAsync reach Open without the lock check. A window
 * leaves the stack through the close calls or, a frame after it reports itself, through
 * DropFromStack. Refocus then brings currentScreen back in line with the stack, and
 * OnTopScreenClose opens windows from WindowsQueue once the stack is empty.
 */
#include "ui/windows/WindowsController.h"

#include "core/Game.h"
#include "core/Locker.h"
#include "core/assets/AssetsManager.h"
#include "engine/async/Schedule.h"
#include "engine/base/Input.h"
#include "engine/canvas/Canvas.h"
#include "engine/canvas/UiTweens.h"
#include "foundation/BuildSettings.h"
#include "foundation/GameLogger.h"
#include "ui/windows/WindowsHolder.h"

#include <algorithm>
#include <ranges>

#include <fmt/core.h>

namespace tillwave
{

namespace
{

const RegisterComponents<WindowsController> registered;

constexpr float VISIBILITY_FADE_TIME = 0.25f;
constexpr const char* CLOSING_LOCKED = "Screen closing locked by keys: ";

}

void WindowsController::Describe(Fields<WindowsController>& fields)
{
    fields.Add("holder", &WindowsController::holder);
}

void WindowsController::OnCreated()
{
    // Below a canvas it lasts as long as that does, and must stay there to be drawn.
    if (!GetObject().Parent())
        GetObject().KeepAcrossLoads();
    HolderSetBaseOrder();
    currentScreen.OnChange(this, [](const Ref<AbstractWindow>& window) {
        if (window)
            GameLogger::Debug(window->Name());
    });
}

void WindowsController::OnUpdate()
{
    const Ref<AbstractWindow> current = currentScreen.Value();
    // With no game in existence the locker is not asked, so the back key works then too.
    if (!Input::WentDown(Key::Back) || !current || (Game::Exists() && Game::Locker().IsLocked().Value()))
        return;
    if (current->CanClose.Value() && current->CanCloseByBackButton && !current->IsOpening())
        current->Back();
}

Asset<Template> WindowsController::FindTemplate(const std::string& className)
{
    // PathOf throws for a class without a row, so a null result means that the row is there but
    // its template was not found.
    return Assets::Load<Template>(WindowsHolder::PathOf(className));
}

Asset<Template> WindowsController::RequireTemplate(const std::string& className)
{
    Asset<Template> source = FindTemplate(className);
    if (!source)
        GameLogger::Error(fmt::format("Screen '{}' not found", className));
    return source;
}

Promise<Asset<Template>> WindowsController::LoadTemplate(const std::string& className, const std::string& path)
{
    // The table's template wins over `path`. With an empty path a null goes back as it is, and
    // nothing is logged here.
    if (Asset<Template> source = FindTemplate(className); source || path.empty())
        return Promise<Asset<Template>>::Resolved(std::move(source));
    return AssetsManager::Loader().Load<Template>(path).Then([path](const Asset<Template>& source) {
        if (!source)
            GameLogger::Error("Cannot load the window " + path);
        return source;
    });
}

Ref<AbstractWindow> WindowsController::Change(const std::string& className, bool closeAllOther,
                                              const Init<AbstractWindow>& init, bool minimizeTopScreen,
                                              const WindowLogParams& addLogParams)
{
    if (RefusesByLock("New screen creation locked by keys: "))
        return nullptr;
    // The current window alone can veto. Lower ones that cannot close stay on the stack, beneath
    // the new window.
    if (closeAllOther && currentScreen.Value() && !currentScreen.Value()->CanClose.Value())
        return nullptr;
    // Looked up before anything closes, so a missing template leaves the open windows as they
    // were.
    const Asset<Template> source = RequireTemplate(className);
    if (!source)
        return nullptr;

    // Closing can empty the stack and so open a queued window; the new one then lands on top of
    // that.
    if (closeAllOther)
        CloseAllScreens("by " + className);
    else if (minimizeTopScreen)
        MinimizeTopScreen();
    return Open(source, init, addLogParams);
}

Ref<AbstractWindow> WindowsController::Open(const Asset<Template>& source, const Init<AbstractWindow>& init,
                                            const WindowLogParams& addLogParams)
{
    if (!source)
        return nullptr;
    Object& made = source->Instantiate(&Holder());
    const Ref<AbstractWindow> window = made.Get<AbstractWindow>();
    if (!window)
    {
        // Otherwise the object would stay under the holder with no stack entry to track it.
        made.DestroyNow();
        throw ContentError(source->Key(), "its top object is not a window");
    }

    // The window is on the stack and current before `init` runs, so `init` can already find it
    // through the controller. The event comes last and meets a window that is filled in.
    stack.push_back(window);
    window->Controller = this;
    currentScreen.Set(window);
    window->SetAdditionalLogParams(addLogParams);
    if (init)
        init(*window);
    TriggerWindowOpenEvent(*window);
    return window;
}

Promise<Ref<AbstractWindow>> WindowsController::OpenAsync(const std::string& className, const std::string& path,
                                                          Init<AbstractWindow> init,
                                                          const WindowLogParams& addLogParams)
{
    // Captures by value, since the references passed in may be gone when the load ends. Open turns
    // a null source into an empty result.
    return LoadTemplate(className, path).Then(this, [=, this](const Asset<Template>& source) {
        if (!source)
            GameLogger::Error(fmt::format("Screen '{}' not found at \"{}\"", className, path));
        return Open(source, init, addLogParams);
    });
}

void WindowsController::CloseAllScreens(const std::string& tag)
{
    GameLogger::Debug("CloseAllScreens " + tag);
    if (RefusesByLock(CLOSING_LOCKED))
        return;
    // Walks a copy, top first, because CloseAndPop edits the stack during the loop.
    for (const Ref<AbstractWindow>& window : std::vector(stack.rbegin(), stack.rend()))
        CloseAndPop(window);
    Refocus(nullptr);
}

Promise<> WindowsController::CloseAllScreensPromise(const std::string& tag, bool force)
{
    if (RefusesByLock(CLOSING_LOCKED))
        return Promise<>::Resolved();
    GameLogger::Debug("CloseAllScreensPromise " + tag);

    const std::vector windows(stack.rbegin(), stack.rend());
    std::vector<Promise<>> closings;
    for (const Ref<AbstractWindow>& window : windows)
    {
        // Asked for before the window is told to close, so that its closing cannot be missed.
        closings.push_back(AbstractWindow::WhenClosed(window));
        if (window && force)
            window->CanClose.Set(true);
        CloseAndPop(window);
        // A window that refused is back on the stack by now and waits there for its chance.
        if (window && !window->IsClosing())
            window->CloseWhenCan();
    }

    const Promise<> allClosed = WhenAll(closings);
    // While some windows are still closing, the focus already moves to what the stack holds now.
    if (allClosed.IsPending())
        OnTopScreenClose();
    // Erases just the windows of this call. If A and B were closing and C opened meanwhile, C
    // stays, and the closed-all event is not sent.
    return allClosed.Then(this, [this, windows] {
        for (const Ref<AbstractWindow>& window : windows)
            std::erase(stack, window);
        Refocus(nullptr);
    });
}

void WindowsController::CloseTopScreen()
{
    ClearEmptyScreensIfAny();
    if (stack.empty())
        return;
    const Ref<AbstractWindow> top = stack.back();
    CloseAndPop(top);
    // Runs also when the top refused to close: it is back in its place then and stays current.
    Refocus(top);
}

/// A window that does not start closing keeps its place.
void WindowsController::CloseAndPop(const Ref<AbstractWindow>& window)
{
    // The window comes off before Close, so a RemoveFromController call made from there finds
    // nothing to drop later. One that refuses returns to its old index: in [A, B, C], B has place
    // 1 and goes back between A and C. The minimum covers a stack that Close has made shorter.
    const auto place = std::ranges::find(stack, window) - stack.begin();
    std::erase(stack, window);
    if (window && window->CanClose.Value())
        window->Close();
    if (window && !window->IsClosing())
        stack.insert(stack.begin() + std::min(place, std::ssize(stack)), window);
}

void WindowsController::RemoveFromController(AbstractWindow& window)
{
    const Ref<AbstractWindow> closing = window;
    WindowClosedEvent.Emit(window);
    ClearEmptyScreensIfAny();
    // A window that a close call has already taken off needs no delayed drop, as that call
    // refocuses by itself.
    if (std::ranges::count(stack, closing) > 0)
        Schedule::AfterFrames(this, 1, [this, closing] { DropFromStack(closing); });
}

void WindowsController::DropFromStack(const Ref<AbstractWindow>& window)
{
    const bool wasCurrent = currentScreen.Value() == window;
    const bool wasOnStack = std::erase(stack, window) > 0;
    std::erase_if(stack, [](const Ref<AbstractWindow>& other) { return !other; });
    // In [A, B] with B current, dropping A leaves the focus alone, while dropping B brings A
    // forward. An emptied stack refocuses even if another window was current, so that the
    // closed-all event is still sent.
    if (wasCurrent || (wasOnStack && stack.empty()))
        Refocus(window);
}

void WindowsController::Refocus(const Ref<AbstractWindow>& lastClosed)
{
    OnTopScreenClose();
    // Tested after OnTopScreenClose, which may have filled the stack from the queue; the event
    // then waits for those windows.
    if (stack.empty())
        WindowClosedAllEvent.Emit(lastClosed);
}

void WindowsController::OnTopScreenClose()
{
    ClearEmptyScreensIfAny();
    if (!stack.empty())
    {
        const Ref<AbstractWindow> top = stack.back();
        // Undoes the minimising done when another window opened above this one.
        if (top->IsMinimized.Value())
            top->Maximize();
        return currentScreen.Set(top);
    }

    currentScreen.Set(nullptr);
    // An entry without a template opens nothing, so the loop goes on to the next; one opened
    // window ends it.
    while (stack.empty() && !WindowsQueue.empty())
    {
        // Taken out before Open, because Initialise may itself change the queue.
        const QueuedWindow next = std::move(WindowsQueue.front());
        WindowsQueue.pop_front();
        Open(next.Source, next.Initialise, {});
    }
}

void WindowsController::ClearEmptyScreensIfAny()
{
    // Clears empty entries from the top down to the first live window. Those further below stay
    // until they surface or DropFromStack sweeps them out.
    while (!stack.empty() && !stack.back())
        stack.pop_back();
}

void WindowsController::MinimizeTopScreen()
{
    ClearEmptyScreensIfAny();
    if (!stack.empty())
        stack.back()->Minimize();
}

Promise<> WindowsController::WhenAllClosed()
{
    if (!currentScreen.Value() && WindowsQueue.empty())
        return Promise<>::Resolved();
    const Promise<> closed;
    // Makes the subscription one-shot: the handler ends this lifetime at the first event, and by
    // holding the pointer keeps it alive until then.
    const auto waiting = std::make_shared<Lifetime>();
    WindowClosedAllEvent.Add(*waiting, [closed, waiting](const Ref<AbstractWindow>&) {
        waiting->EndLifetime();
        closed.Resolve();
    });
    return closed;
}

Promise<> WindowsController::SetWindowsVisible(bool visible)
{
    // allHidden changes when a fade ends. In the middle of hiding it is still false, so a request
    // to show would pass for done if the tween were not checked too.
    if (allHidden.Value() != visible && !visibilityTween.IsActive())
        return Promise<>::Resolved();
    // A call during a fade shares the pending promise, so both callers are answered when the newer
    // fade ends.
    if (!visibilityPromise.IsPending())
        visibilityPromise = Promise<>();
    visibilityTween.Replace(Tweens::Fade(Holder().GetOrAdd<CanvasGroup>(), visible ? 1 : 0, VISIBILITY_FADE_TIME));
    visibilityTween.OnComplete(Owner(this).Bind([this, visible, done = visibilityPromise] {
        allHidden.Set(!visible);
        done.Resolve();
    }));
    return visibilityPromise;
}

void WindowsController::HolderSetBaseOrder()
{
    SetHolderOrder(HOLDER_START_SORT_ORDER);
}

void WindowsController::HolderSetTopOrder()
{
    SetHolderOrder(HOLDER_TOP_SORT_ORDER);
}

void WindowsController::SetHolderOrder(int order)
{
    Canvas& canvas = Holder().GetOrAdd<Canvas>();
    // The canvas keeps its layer; just the order within it changes.
    canvas.SortAt(canvas.Layer, order);
}

bool WindowsController::RefusesByLock(const std::string& message) const
{
    // Logs as well as answers: with keys a and b held, the line ends in "a, b".
    if (!creationLocks.empty())
        GameLogger::Info(message + Strings::Join(creationLocks, ", "));
    return !creationLocks.empty();
}

void WindowsController::AddNewWindowsCreationAvailableLock(const std::string& key)
{
    // Keys may repeat. One added twice keeps the lock until it is removed twice or by the
    // remove-all call.
    creationLocks.push_back(key);
    GameLogger::Debug(fmt::format("WindowsCreationLocks added key {}, count = {}", key, creationLocks.size()));
}

void WindowsController::AddNewWindowsCreationAvailableLockOnce(const std::string& key)
{
    if (std::ranges::count(creationLocks, key) == 0)
        AddNewWindowsCreationAvailableLock(key);
}

void WindowsController::RemoveNewWindowsCreationAvailableLock(const std::string& key)
{
    if (const auto held = std::ranges::find(creationLocks, key); held != creationLocks.end())
        creationLocks.erase(held);
    GameLogger::Debug(fmt::format("WindowsCreationLocks removed key {}, count = {}", key, creationLocks.size()));
}

void WindowsController::RemoveAllNewWindowsCreationAvailableLocks(const std::string& key)
{
    std::erase(creationLocks, key);
    GameLogger::Debug(fmt::format("WindowsCreationLocks removed all keys {}, count = {}", key, creationLocks.size()));
}

void WindowsController::ClearAllNewWindowsCreationAvailableLockers()
{
    creationLocks.clear();
    GameLogger::Debug("WindowsCreationLocks cleared");
}

void WindowsController::OpenWindowOnRestart(WindowFactory factory)
{
    restartQueue.push_back(std::move(factory));
    GameLogger::Debug(fmt::format("[WindowsController] Add window on restart. Count = {}", restartQueue.size()));
}

Promise<> WindowsController::CheckRestartWindowQueue()
{
    if (restartQueue.empty() || BuildSettings::IsEditor())
        return Promise<>::Resolved();
    // Moved out and popped before it is called, so the factory may queue another window itself.
    const WindowFactory factory = std::move(restartQueue.front());
    restartQueue.pop_front();
    if (!factory)
        return Promise<>::Resolved();
    // Chains to the next factory after this window closes, so the returned promise covers the
    // whole chain.
    return AbstractWindow::WhenClosed(factory()).Then(this, [this] { return CheckRestartWindowQueue(); });
}

}
