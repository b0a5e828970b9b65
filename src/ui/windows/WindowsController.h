#pragma once

#include "engine/scene/Template.h"
#include "ui/windows/AbstractWindow.h"

#include <deque>

namespace tillwave
{

/// Opens every modal window and keeps the open ones on a stack, whose top has the focus and hears the back key.
class WindowsController : public Component
{
public:
    static constexpr int HOLDER_START_SORT_ORDER = 2;
    static constexpr int HOLDER_TOP_SORT_ORDER = 15;

    /// Runs on the new window before its open animation; may be empty.
    template <class T>
    using Init = std::type_identity_t<std::function<void(T&)>>;

    /// Opens a window, or does not.
    using WindowFactory = std::function<Ref<AbstractWindow>()>;

    struct QueuedWindow
    {
        Asset<Template> Source;
        Init<AbstractWindow> Initialise;
    };

    static void Describe(Fields<WindowsController>& fields);

    /// The way a window opens. Empty when it is refused: a creation lock is held, the current window cannot make way,
    /// or the template is missing. Throws for a class that `WindowsHolder` lacks.
    template <class T>
    Ref<T> ScreenChange(bool closeAllOther, Init<T> init = {}, bool minimizeTopScreen = true,
                        const WindowLogParams& addLogParams = {})
    {
        return Change(NameOf<T>(), closeAllOther, Untyped<T>(std::move(init)), minimizeTopScreen, addLogParams)
            .template As<T>();
    }

    /// Without regard to locks and to the windows that are open.
    template <class T>
    Ref<T> OpenScreen(Init<T> init = {}, const WindowLogParams& addLogParams = {})
    {
        return Open(RequireTemplate(NameOf<T>()), Untyped<T>(std::move(init)), addLogParams).template As<T>();
    }

    /// Resolves empty without a template.
    template <class T>
    Promise<Ref<T>> OpenScreenAsync(const std::string& path, Init<T> init = {},
                                    const WindowLogParams& addLogParams = {})
    {
        return OpenAsync(NameOf<T>(), path, Untyped<T>(std::move(init)), addLogParams)
            .Then([](const Ref<AbstractWindow>& window) { return window.As<T>(); });
    }

    template <class T>
    static Asset<Template> GetWindow()
    {
        return FindTemplate(NameOf<T>());
    }

    /// The table's template, or failing that the one at `path`; may be null.
    template <class T>
    static Promise<Asset<Template>> GetWindowAsync(const std::string& path)
    {
        return LoadTemplate(NameOf<T>(), path);
    }

    /// The topmost.
    template <class T>
    Ref<T> GetOpenWindow() const
    {
        for (auto window = stack.rbegin(); window != stack.rend(); ++window)
            if (const Ref<T> found = window->As<T>())
                return found;
        return nullptr;
    }

    /// Windows that cannot close stay.
    void CloseAllScreens(const std::string& tag = {});

    /// Waits for the windows that cannot close yet, unless `force` lets them.
    Promise<> CloseAllScreensPromise(const std::string& tag, bool force);
    void CloseTopScreen();
    void CloseCommand() { CloseTopScreen(); }

    /// Each as soon as it can.
    template <class T>
    void CloseScreensOfType()
    {
        ClearEmptyScreensIfAny();
        for (const Ref<AbstractWindow>& window : std::vector(stack))
            if (window.As<T>())
                window->CloseWhenCan();
    }

    Promise<> WhenAllClosed();
    void MinimizeTopScreen();

    /// For a window that starts closing; it leaves the stack a frame later.
    void RemoveFromController(AbstractWindow& window);
    void OnTopScreenClose();
    void ClearEmptyScreensIfAny();

    /// Fades the whole window layer.
    Promise<> SetWindowsVisible(bool visible);
    void HolderSetBaseOrder();
    void HolderSetTopOrder();

    // While a key is held, `ScreenChange` and the close-all operations do nothing.
    bool NewWindowsCreationAvailable() const { return creationLocks.empty(); }
    void AddNewWindowsCreationAvailableLock(const std::string& key);
    void AddNewWindowsCreationAvailableLockOnce(const std::string& key);
    void RemoveNewWindowsCreationAvailableLock(const std::string& key);
    void RemoveAllNewWindowsCreationAvailableLocks(const std::string& key);
    void ClearAllNewWindowsCreationAvailableLockers();

    void OpenWindowOnRestart(WindowFactory factory);

    /// Opens the queued windows, each when the one before has closed.
    Promise<> CheckRestartWindowQueue();

    void TriggerWindowOpenEvent(AbstractWindow& window) { WindowOpenEvent.Emit(window); }
    void DispatchSomeWindowAction(AbstractWindow& window) { WindowSomeAction.Emit(window); }

    /// The parent of the windows.
    Object& Holder() const { return holder ? *holder : GetObject(); }

    const Reactive<Ref<AbstractWindow>>& CurrentScreen() const { return currentScreen; }
    const Reactive<bool>& AllHidden() const { return allHidden; }
    bool CanCloseAnything() const { return static_cast<bool>(currentScreen.Value()); }

    /// The top is last. It may hold windows that are gone.
    const std::vector<Ref<AbstractWindow>>& OpenWindowsStack() const { return stack; }
    int OpenedWindowsCount() const { return static_cast<int>(stack.size()); }
    int QueueCount() const { return static_cast<int>(WindowsQueue.size()); }

    /// Opened one by one, whenever the stack runs empty.
    std::deque<QueuedWindow> WindowsQueue;

    Signal<AbstractWindow&> WindowOpenEvent;

    /// When a window starts closing.
    Signal<AbstractWindow&> WindowClosedEvent;

    /// With the window that closed last; empty after a close-all.
    Signal<const Ref<AbstractWindow>&> WindowClosedAllEvent;
    Signal<AbstractWindow&> WindowSomeAction;

private:
    template <class T>
    static std::string NameOf()
    {
        return Strings::TypeName(typeid(T));
    }

    template <class T>
    static Init<AbstractWindow> Untyped(Init<T> init)
    {
        return [init = std::move(init)](AbstractWindow& window) {
            if (init)
                init(dynamic_cast<T&>(window));
        };
    }

    static Asset<Template> FindTemplate(const std::string& className);
    static Asset<Template> RequireTemplate(const std::string& className);
    static Promise<Asset<Template>> LoadTemplate(const std::string& className, const std::string& path);

    void OnCreated() override;
    void OnUpdate() override;

    Ref<AbstractWindow> Change(const std::string& className, bool closeAllOther, const Init<AbstractWindow>& init,
                               bool minimizeTopScreen, const WindowLogParams& addLogParams);
    Ref<AbstractWindow> Open(const Asset<Template>& source, const Init<AbstractWindow>& init,
                             const WindowLogParams& addLogParams);
    Promise<Ref<AbstractWindow>> OpenAsync(const std::string& className, const std::string& path,
                                           Init<AbstractWindow> init, const WindowLogParams& addLogParams);

    bool RefusesByLock(const std::string& message) const;
    void CloseAndPop(const Ref<AbstractWindow>& window);
    void DropFromStack(const Ref<AbstractWindow>& window);
    void Refocus(const Ref<AbstractWindow>& lastClosed);
    void SetHolderOrder(int order);

    Ref<Object> holder;
    Reactive<Ref<AbstractWindow>> currentScreen;
    std::vector<Ref<AbstractWindow>> stack;
    std::deque<WindowFactory> restartQueue;
    std::vector<std::string> creationLocks;

    Reactive<bool> allHidden;
    Tween visibilityTween;
    Promise<> visibilityPromise = Promise<>::Resolved();
};

}
