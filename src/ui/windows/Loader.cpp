/*
 * Shows and fades the dimmed overlay, and lets a tap on it run an action. Show and Hide share one
 * tween and the fadingOut flag, which tells a visible overlay from one on its way out. The object
 * stays active until the fade-out ends, so OnUpdate keeps turning the spinner until then.
 */
#include "ui/windows/Loader.h"

#include "engine/canvas/Button.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/UiTweens.h"

namespace tillwave
{

namespace
{

const RegisterComponents<Loader> registered;

constexpr float DEGREES_PER_FRAME = 2;

}

void Loader::Describe(Fields<Loader>& fields)
{
    fields.Add("spinner", &Loader::spinner);
    fields.Add("backdrop", &Loader::backdrop);
    fields.Add("alphaBack", &Loader::alphaBack);
    fields.Add("fadeTime", &Loader::fadeTime);
}

void Loader::Show(Action onTap)
{
    Tapped().Clear();
    // The old handlers go even when the overlay is already up, so a repeated Show replaces the
    // action.
    if (onTap)
        Tapped().Add(this, [this, onTap = std::move(onTap)] {
            // Runs before Hide, which clears the handlers, this one among them.
            onTap();
            Hide();
        });
    if (IsShowing() && !fadingOut)
        return;

    fadingOut = false;
    SetActive(true);
    fade.Replace(backdrop ? Tweens::Fade(*backdrop, alphaBack, fadeTime) : Tween());
}

void Loader::Hide(bool instantly)
{
    if (!IsShowing())
        return;
    Tapped().Clear();
    fade.Kill();
    fadingOut = true;
    if (instantly || !backdrop)
        SetActive(false);
    else
        fade = Tweens::Fade(*backdrop, 0, fadeTime).OnComplete(Owner(this).Bind([this] { SetActive(false); }));
}

void Loader::OnUpdate()
{
    // The step is per frame: at 60 frames a second a full turn takes 3 seconds. Normalising stops
    // rounding errors from building up.
    if (spinner)
        spinner->SetLocalRotation(glm::normalize(spinner->LocalRotation() * Euler({0, 0, -DEGREES_PER_FRAME})));
}

Signal<>& Loader::Tapped()
{
    return GetObject().GetOrAdd<Button>().Clicked;
}

}
