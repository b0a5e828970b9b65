/*
 * Carries a window through its life: hidden on creation, animated in on start, faded out and back
 * while minimised, then animated out and destroyed. `isOpening` lets the end of the opening be
 * handled once, and `isClosing` does the same for `Close`, also keeping a late end of the opening
 * from making the window interactive again. Subclasses join in through hooks; several run under
 * `Log::Guard`, so a throwing one does not stop the steps after it. `WindowCloser` links a click
 * to the `Close` of its window.
 */
#include "ui/windows/AbstractWindow.h"

#include "core/Game.h"
#include "core/Locker.h"
#include "core/SoundManager.h"
#include "engine/Engine.h"
#include "engine/canvas/Button.h"
#include "engine/canvas/Canvas.h"
#include "engine/canvas/UiTweens.h"
#include "foundation/ObservableUtils.h"
#include "foundation/Utils.h"
#include "service/ServerLogs.h"
#include "ui/controls/BasicButton.h"
#include "ui/windows/WindowsController.h"

namespace tillwave
{

namespace
{

const RegisterComponents<WindowCloser> registered;

constexpr float APPEAR_TIME = 0.25f;

Tween FadeIn(CanvasGroup& group)
{
    // Set at once, so the group is already invisible before the tween's first step.
    group.Alpha = 0;
    return Tweens::Fade(group, 1, APPEAR_TIME);
}

}

void AbstractWindow::Describe(Fields<AbstractWindow>& fields)
{
    fields.Add("content", &AbstractWindow::content);
}

Promise<> AbstractWindow::WhenClosed(const Ref<AbstractWindow>& window)
{
    return window ? window->ClosePromise : Promise<>::Resolved();
}

std::optional<ServerLogsParams> AbstractWindow::LogParams() const
{
    ServerLogsParams parameters = ServerLogsParams::OfWindow(this);
    parameters.AddCustomParams(*ToJson(additionalLogParams));
    if (const auto* offerWindow = dynamic_cast<const IOfferWindow*>(this); offerWindow && offerWindow->Offer())
        parameters.AddOffer({offerWindow->Offer()});
    return parameters;
}

// Merges: {a: 1, b: 2} given {b: 3} becomes {a: 1, b: 3}.
void AbstractWindow::SetAdditionalLogParams(const WindowLogParams& parameters)
{
    for (const auto& [key, value] : parameters)
        additionalLogParams[key] = value;
}

Ref<Object> AbstractWindow::Content() const
{
    return content ? content : GetObject().Find("Content");
}

Promise<> AbstractWindow::OnFocus()
{
    const WindowsController& windows = Controller ? *Controller : Game::Windows();
    // Checked first, because the subscription below waits for a change and the window may already
    // be current.
    if (windows.CurrentScreen().Value() == this)
        return Promise<>::Resolved();
    const Promise<> focused;
    windows.CurrentScreen().OnChange(this, [this, focused](const Ref<AbstractWindow>& current) {
        if (current == this)
            focused.Resolve();
    });
    return focused;
}

void AbstractWindow::OnCreated()
{
    animator = Get<Animator>();
    canvasGroup = Get<CanvasGroup>();
    OnAwake();

    // A frame may be drawn before the start hook, and must not show the window whole.
    if (canvasGroup && AnimatesIn())
        canvasGroup->Alpha = 0;
}

void AbstractWindow::OnStarted()
{
    OnStart();
    isOpening = true;
    // Undoes the hiding from `OnCreated`. The default appearance sets the alpha back to 0 itself,
    // but an animator clip or an overriding animation need not touch this group.
    if (canvasGroup && !isClosing && canvasGroup->Alpha == 0)
        canvasGroup->Alpha = 1;
    // A window closed before its start skips the animation, yet still resolves
    // `OpenAnimEndPromise`.
    if (!AnimatesIn() || isClosing)
        return OnAnimationEnd();

    SetInteractiveState(false);
    const auto enable = [this] { SetInteractiveState(!isClosing); };
    const auto end = [this] { OnAnimationEnd(); };
    // Input is enabled on success alone, while `end` also follows an opening that was cut short,
    // so waiters are not left hanging.
    if (HasAnimator())
        Utils::PlayAnimation(*animator, "Open").Then(this, enable).Finally(this, end);
    else
        appearTween = GetAppearAnimation().OnComplete(Owner(this).Bind(enable)).OnKill(this, end);
}

void AbstractWindow::OnDestroyed()
{
    // Killing a running appearance triggers its `end`, which resolves the promise and calls
    // `OnShow`; during shutdown that is left out.
    if (!Engine::Get().IsShuttingDown())
        appearTween.Kill();
}

bool AbstractWindow::HasAnimator() const
{
    return animator && animator->HasGraph();
}

Tween AbstractWindow::GetAppearAnimation()
{
    return GetScaleAppearAnimation(*Content(), GetObject(), canvasGroup);
}

Tween AbstractWindow::GetScaleAppearAnimation(Object& content, Object& window, const Ref<CanvasGroup>& windowGroup)
{
    // Scale and alphas start from 0 and grow together over `APPEAR_TIME`. Without a window group,
    // an empty tween takes the third place.
    content.SetLocalScale(0);
    return Tween::Sequence(window)
        .Append(Tweens::Scale(content, 1, APPEAR_TIME).SetEase(Ease::OutBack))
        .Join(FadeIn(content.GetOrAdd<CanvasGroup>()))
        .Join(windowGroup ? FadeIn(*windowGroup) : Tween());
}

Tween AbstractWindow::GetCloseAnimation()
{
    return Tween::Sequence(GetObject())
        .Append(canvasGroup ? Tweens::Fade(*canvasGroup, 0, CLOSE_ANIM_DURATION)
                            : Tweens::Scale(GetObject(), 0, CLOSE_ANIM_DURATION));
}

void AbstractWindow::OnAnimationEnd()
{
    if (!isOpening)
        return;

    // It was covered while it opened, and the opening has faded it back in.
    if (canvasGroup && IsMinimized.Value() && !minimizeTween.IsPlaying())
        canvasGroup->Alpha = 0;
    OpenAnimEndPromise.Resolve();
    Log::Guard([this] { OnShow(); });
    // Cleared last, so `IsOpening` is still true inside `OnShow`.
    isOpening = false;
}

void AbstractWindow::OnShowPlaySound()
{
    if (Game::Exists())
        Game::Sound().WinOpen();
}

void AbstractWindow::OnHidePlaySound()
{
    if (Game::Exists())
        Game::Sound().WinClose();
}

void AbstractWindow::SetInteractiveState(bool interactive)
{
    if (canvasGroup)
        canvasGroup->Interactable = interactive;
}

void AbstractWindow::Back()
{
    if (!Game::Exists() || !Game::Locker().IsLocked().Value())
        Close();
}

void AbstractWindow::Close()
{
    // The order matters: a refused close must not set `isClosing`, or later attempts would return
    // here for good. Once it is set, repeated calls do nothing.
    if (!CanClose.Value() || std::exchange(isClosing, true))
        return;
    if (!Controller && Game::Exists())
        Controller = Game::Windows();
    if (Controller)
        Controller->RemoveFromController(*this);

    // Whatever a hook throws, the window goes and those who wait for it go on.
    Log::Guard([this] { OnBeforeClose(); });
    StartHiding();
    Log::Guard([this] { OnClose(); });
    OnCloseEvent.Emit(*this);
    ClosePromise.Resolve();
}

void AbstractWindow::CloseWhenCan()
{
    if (CanClose.Value())
        return Close();
    // `Replace` keeps a single watcher however often this is called.
    closeWatcher.Replace(CanClose.OnChange(this, [this](bool can) {
        if (can)
            Close();
    }));
}

void AbstractWindow::StartHiding()
{
    Log::Guard([this] { OnHideStart(); });
    SetInteractiveState(false);
    // Presses can reach what lies beneath while the window is still fading out.
    if (canvasGroup)
        canvasGroup->BlocksInput = false;
    OnHidePlaySound();

    const auto destroy = [this] { Destroy(); };
    if (!AnimationOnDisappear())
        OnHideEnd();
    else if (HasAnimator())
        Utils::PlayAnimation(*animator, "Close").Finally(this, destroy);
    else
        GetCloseAnimation().OnComplete(Owner(this).Bind(destroy));
}

Promise<> AbstractWindow::Minimize()
{
    // A closing window keeps its closing fade and its `IsMinimized` value.
    return isClosing ? Promise<>::Resolved() : SetMinimized(true);
}

Promise<> AbstractWindow::Maximize()
{
    return SetMinimized(false);
}

Promise<> AbstractWindow::SetMinimized(bool minimized)
{
    // The group is made if missing and kept, so a later `GetCloseAnimation` fades the window where
    // it would have scaled it.
    canvasGroup = GetObject().GetOrAdd<CanvasGroup>();
    canvasGroup->BlocksInput = !minimized;
    IsMinimized.Set(minimized);
    // Stopped before the alpha is read, so a reversal starts from where the fade had come:
    // maximising at 0.4 runs from 0.4 to 1 over the full `MINIMIZE_TIME`.
    minimizeTween.Kill();

    const float alpha = minimized ? 0 : 1;
    if (canvasGroup->Alpha == alpha)
        return Promise<>::Resolved();
    minimizeTween = Tweens::Fade(*canvasGroup, alpha, MINIMIZE_TIME);
    return minimizeTween.ToPromise();
}

void WindowCloser::Describe(Fields<WindowCloser>& fields)
{
    fields.Add("parentWindow", &WindowCloser::ParentWindow);
}

void WindowCloser::OnStarted()
{
    Bind();
}

void WindowCloser::OnEnabled()
{
    // Before the first start this does nothing and leaves binding to `OnStarted`; later it
    // restores the click that `OnDisabled` dropped.
    if (wasBound)
        Bind();
}

void WindowCloser::OnDisabled()
{
    click.Dispose();
}

// Prefers a `Button`, then a `BasicButton`, then clicks on the object itself. `Replace` leaves one
// subscription, so rebinding does not double the click.
void WindowCloser::Bind()
{
    wasBound = true;
    const auto close = [this] { CloseWindow(); };
    if (const Ref<Button> button = Get<Button>())
        click.Replace(button->Clicked.Add(this, close));
    else if (const Ref<BasicButton> basicButton = Get<BasicButton>())
        click.Replace(basicButton->OnClick().Add(this, close));
    else
        click.Replace(ObservableUtils::OnClickAsObservable(this, GetObject(), close));
}

void WindowCloser::CloseWindow()
{
    // Looked up at the click and then kept. If no window is found, nothing closes and the next
    // click searches again.
    if (!ParentWindow)
        ParentWindow = GetInParents<AbstractWindow>();
    if (ParentWindow)
        ParentWindow->Close();
}

}
