/*
 * Builds a tutorial step over the game: a shade, a mask, an arrow at a target and a click on the
 * background. The setters return the screen so that they can be chained, and Init comes first
 * because it hides the mask and clears the shade. SetArrow places TutorArrow and starts it; the
 * arrow plays its opening once and then idles, with a bounce and a higher speed in the intensive
 * form.
 */
#include "hud/UniversalTutorScreen.h"

#include "core/Game.h"
#include "engine/animation/skeleton/SkeletonGraphic.h"
#include "engine/canvas/Button.h"
#include "engine/canvas/Canvas.h"
#include "engine/canvas/UiTweens.h"
#include "engine/scene/Tweens.h"
#include "foundation/Util.h"
#include "foundation/animation/AbstractAnimationController.h"

namespace tillwave
{

namespace
{

const RegisterComponents<TutorArrow, UniversalTutorScreen> registered;

constexpr int ARROW_CANVAS_ORDER = 304;
constexpr float INTENSIVE_SPEED = 3;

}

void TutorArrow::Describe(Fields<TutorArrow>& fields)
{
    fields.Add("arrowGraphic", &TutorArrow::arrowGraphic);
    fields.Add("arrowCanvas", &TutorArrow::arrowCanvas);
}

void TutorArrow::OnCreated()
{
    // Without a graphic there is no controller, which the other methods have to allow for.
    if (arrowGraphic)
        animationController = AnimationControllerFactory::CreateAnimationController(arrowGraphic->GetObject());
    arrowCanvas->SortAt(SortingLayer::Foreground, ARROW_CANVAS_ORDER);
    Stop();
}

void TutorArrow::Stop()
{
    // Rewinding before the kill puts the graphic back at its resting place, from which the next
    // bounce is measured.
    intensiveTween.Rewind();
    intensiveTween.Kill();
    if (animationController)
        animationController->Pause();
    Util::SetActive(arrowGraphic, false);
}

Promise<> TutorArrow::PlayAnim(const AnimationData& animation, bool loop)
{
    // A rejected promise keeps the `Then` steps of the callers from running.
    if (!CanPlay())
        return Promise<>::Rejected();
    arrowGraphic->SetActive(true);
    // Undoes the pause from Stop, and the next line undoes the speed that an intensive showing
    // left behind.
    animationController->Resume();
    arrowGraphic->SetTimeScale(1);
    return animationController->Play(animation, loop);
}

Promise<> TutorArrow::ShowArrow()
{
    return PlayAnim(ANIM_OPEN, false).Then(this, [this] { return PlayIdle(); });
}

Promise<> TutorArrow::ShowArrowIntensive()
{
    return PlayAnim(ANIM_OPEN, false).Then(this, [this] {
        // Checked again because the opening has taken time; PlayIdle makes the same check and
        // rejects by itself.
        if (CanPlay())
        {
            StartBounce();
            arrowGraphic->SetTimeScale(INTENSIVE_SPEED);
        }
        return PlayIdle();
    });
}

Promise<> TutorArrow::PlayIdle()
{
    return CanPlay() ? animationController->Play(ANIM_IDLE, true) : Promise<>::Rejected();
}

void TutorArrow::StartBounce()
{
    // The target is taken from the current position, so a bounce under way must be rewound first.
    // Otherwise a call made halfway would shift the whole movement by half of INTENSIVE_DELTA.
    intensiveTween.Rewind();
    Object& graphic = arrowGraphic->GetObject();
    intensiveTween.Replace(
        Tweens::MoveLocal(graphic, graphic.LocalPosition() - UP * INTENSIVE_DELTA, INTENSIVE_DURATION)
            .SetLoops(Tween::FOREVER, Loop::Yoyo));
}

void UniversalTutorScreen::Describe(Fields<UniversalTutorScreen>& fields)
{
    fields.Add("shadeGroup", &UniversalTutorScreen::shadeGroup);
    fields.Add("backgroundButton", &UniversalTutorScreen::backgroundButton);
    fields.Add("tutorArrow", &UniversalTutorScreen::tutorArrow);
    fields.Add("screenCanvas", &UniversalTutorScreen::screenCanvas);
    fields.Add("reverseMask", &UniversalTutorScreen::reverseMask);
}

UniversalTutorScreen& UniversalTutorScreen::Init()
{
    reverseMask->SetActive(false);
    screenCanvas->SortAt(SortingLayer::Foreground, BACKGROUND_CANVAS_ORDER);
    shadeGroup->Alpha = 0;
    return *this;
}

UniversalTutorScreen& UniversalTutorScreen::SetFade(float fadeTime)
{
    // A time of 0 or less shows the shade at once with no tween; a positive one starts from
    // transparent.
    shadeGroup->Alpha = fadeTime > 0 ? 0 : 1;
    if (fadeTime > 0)
        Tweens::Fade(*shadeGroup, 1, fadeTime);
    return *this;
}

UniversalTutorScreen& UniversalTutorScreen::SetMask(Vec2 position, Vec2 size)
{
    reverseMask->SetActive(true);
    reverseMask->GetObject().SetLocalPosition(Vec3(position, 0));
    reverseMask->SetSize(size);
    return *this;
}

UniversalTutorScreen& UniversalTutorScreen::SetArrow(const Ref<Object>& target, Vec2 delta, Quat direction,
                                                     bool intensive)
{
    // An empty target changes nothing: an earlier arrow stays, and so does its resize handler.
    if (!target)
        return *this;

    // Turns the target's position into this screen's space and adds `delta` there: (100, 50) with
    // (0, -20) gives (100, 30). Target and arrow are tested on each run, since a resize can come
    // after either is gone.
    const auto place = [this, target, delta] {
        if (target && tutorArrow)
            tutorArrow->GetObject().SetLocalPosition(GetObject().ToLocal(target->Position()) + Vec3(delta, 0));
    };
    place();
    // Replace leaves only the latest target followed on a resize.
    resizing.Replace(Game::OnScreenResize().Add(this, place));
    tutorArrow->GetObject().SetLocalRotation(direction);
    intensive ? tutorArrow->ShowArrowIntensive() : tutorArrow->ShowArrow();
    return *this;
}

UniversalTutorScreen& UniversalTutorScreen::SetOnClick(Action onClick)
{
    // Only the latest action remains, and it answers every press until the next call. An empty one
    // leaves the background without a click.
    backgroundButton->Clicked.Clear();
    if (onClick)
        backgroundButton->Clicked.Add(std::move(onClick));
    return *this;
}

}
