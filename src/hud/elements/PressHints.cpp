/*
 * Ties presses on target images to the fading of a hint. A press cancels a waiting hide, moves the
 * hint to its anchor and fades it in; a release fades it out, at once or after HideDelay. Both
 * fades share alphaTween, so a new one takes the place of the last.
 */
#include "hud/elements/PressHints.h"

#include "engine/async/Schedule.h"
#include "engine/canvas/Canvas.h"
#include "engine/canvas/EventSystem.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/Label.h"
#include "engine/canvas/UiTweens.h"

namespace tillwave
{

namespace
{

const RegisterComponents<SimpleMouseDownHint, TextHint> registered;

}

void SimpleMouseDownHint::OnStarted()
{
    // One that is authored inactive starts only because it is being shown.
    if (!alphaTween.IsActive())
    {
        Group().Alpha = 0;
        SetActive(false);
    }
    OnStart();
}

void SimpleMouseDownHint::SetForTarget(Image& onMouseDown, Object& anchor, Action onShowInit)
{
    PointerEvents& events = PointerEvents::Of(onMouseDown.GetObject());
    events.Down.Add(this, [this, anchor = Ref(anchor), onShowInit = std::move(onShowInit)](const PointerEvent&) {
        // Show comes first, so the callback fills a hint that has already been placed and
        // activated.
        Show(*anchor);
        if (onShowInit)
            onShowInit();
    });
    events.Up.Add(this, [this](const PointerEvent&) { HideAfterDelay(); });

    // The hint may appear right under the pointer; its graphics must not take the hits meant for
    // the target.
    for (const Ref<Graphic>& graphic : GetAllInChildren<Graphic>(Inactive::Include))
        graphic->TakesHits = false;
}

void SimpleMouseDownHint::Show(const Object& anchor)
{
    // A second press within the delay, 0.4 seconds for TextHint, would otherwise see the old timer
    // fade the hint out again.
    delayedHide.Dispose();
    GetObject().SetPosition(anchor.Position());
    Group().Alpha = 0;
    SetActive(true);
    alphaTween.Replace(Tweens::Fade(Group(), 1, TIME_SHOW));
}

void SimpleMouseDownHint::HideAfterDelay()
{
    if (HideDelay() > 0)
        delayedHide.Replace(Schedule::After(this, HideDelay(), [this] { FadeOut(); }));
    else
        FadeOut();
}

void SimpleMouseDownHint::FadeOut()
{
    alphaTween.Replace(Tweens::Fade(Group(), 0, TIME_HIDE).OnComplete(Owner(this).Bind([this] { SetActive(false); })));
}

CanvasGroup& SimpleMouseDownHint::Group() const
{
    return GetObject().GetOrAdd<CanvasGroup>();
}

void TextHint::Describe(Fields<TextHint>& fields)
{
    fields.Add("textAbout", &TextHint::textAbout);
    fields.Add("layout", &TextHint::layout);
}

void TextHint::SetForTarget(Image& onMouseDown, Object& anchor, std::string text)
{
    SimpleMouseDownHint::SetForTarget(onMouseDown, anchor, [this, text = std::move(text)] {
        textAbout->SetText(text);
        // The new text can need a different size, so the layout is rebuilt after it is set.
        if (layout)
            Layout::Rebuild(*layout);
    });
}

}
