#pragma once

#include "engine/async/Reactive.h"
#include "engine/async/Tween.h"
#include "engine/canvas/UiRect.h"

#include <optional>

namespace tillwave
{

class Animator;
class CanvasGroup;
class ServerLogsParams;
class UserOffer;
class WindowsController;

/// Extra parameters for a window's log events.
using WindowLogParams = OrderedMap<std::string, RawJson>;

/// The base of every modal window. `WindowsController` makes it from a template; it animates in, may be minimised
/// under another window, and animates out and destroys itself when it is closed.
class AbstractWindow : public UiComponent
{
public:
    static constexpr float CLOSE_ANIM_DURATION = 0.23f;
    static constexpr float MINIMIZE_TIME = 0.25f;

    static void Describe(Fields<AbstractWindow>& fields);

    /// The window's `ClosePromise`, or a resolved promise for a window that was refused or is gone.
    static Promise<> WhenClosed(const Ref<AbstractWindow>& window);

    /// Pops `content` up while both it and the window's group fade in.
    static Tween GetScaleAppearAnimation(Object& content, Object& window, const Ref<CanvasGroup>& windowGroup);

    virtual std::string ClassName() const { return TypeName(); }

    /// Nothing keeps the window out of the log.
    virtual std::optional<ServerLogsParams> LogParams() const;
    const WindowLogParams& AdditionalLogParams() const { return additionalLogParams; }
    virtual void SetAdditionalLogParams(const WindowLogParams& parameters);

    /// The visible panel: the child "Content" unless another is set.
    Ref<Object> Content() const;

    bool IsOpening() const { return isOpening; }
    bool IsClosing() const { return isClosing; }

    /// Resolves once this is the current window.
    Promise<> OnFocus();

    /// What the back key does.
    virtual void Back();

    /// Nothing while `CanClose` is false. An override calls this one.
    virtual void Close();
    void CloseWhenCan();
    void Destroy() { OnHideEnd(); }

    virtual Promise<> Minimize();
    virtual Promise<> Maximize();
    virtual void SetInteractiveState(bool interactive);

    Reactive<bool> CanClose{true};
    bool CanCloseByBackButton = true;
    Reactive<bool> IsMinimized;
    Ref<WindowsController> Controller;

    /// Both come when the window starts closing, while it can still be seen.
    const Promise<> ClosePromise;
    Signal<AbstractWindow&> OnCloseEvent;

    const Promise<> OpenAnimEndPromise;

protected:
    // An override of these three calls this class's.
    void OnCreated() override;
    void OnStarted() override;
    void OnDestroyed() override;

    virtual bool AnimationOnAppear() const { return true; }
    virtual bool AnimationOnDisappear() const { return true; }
    virtual Tween GetAppearAnimation();
    virtual Tween GetCloseAnimation();

    // In the order of a window's life. The initialiser runs between the first two.
    virtual void OnAwake() {}
    virtual void OnStart() { OnShowPlaySound(); }
    virtual void OnShowPlaySound();
    virtual void OnAnimationEnd();
    virtual void OnShow() {}
    virtual void OnBeforeClose() {}
    virtual void OnHideStart() {}
    virtual void OnHidePlaySound();
    virtual void OnClose() {}
    virtual void OnHideEnd() { GetObject().Destroy(); }

    Ref<CanvasGroup> canvasGroup;

private:
    bool HasAnimator() const;
    bool AnimatesIn() const { return AnimationOnAppear() && Content(); }
    void StartHiding();
    Promise<> SetMinimized(bool minimized);

    Ref<Animator> animator;
    Ref<Object> content;
    WindowLogParams additionalLogParams;
    Subscription closeWatcher;
    Tween appearTween;
    Tween minimizeTween;
    bool isOpening = false;
    bool isClosing = false;
};

/// A window that presents an offer.
class IOfferWindow
{
public:
    /// May be null.
    virtual const UserOffer* Offer() const = 0;

protected:
    ~IOfferWindow() = default;
};

/// Makes the button on its object, or without one the image, close the window it is in.
class WindowCloser : public Component
{
public:
    static void Describe(Fields<WindowCloser>& fields);

    /// The nearest one at or above it unless set.
    Ref<AbstractWindow> ParentWindow;

private:
    void OnStarted() override;
    void OnEnabled() override;
    void OnDisabled() override;
    void Bind();
    void CloseWindow();

    Subscription click;
    bool wasBound = false;
};

}
