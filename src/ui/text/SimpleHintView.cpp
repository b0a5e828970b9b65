/*
 * Shows a hint bubble beside a target and hides it on an outside press or a scroll. `OnCreated`
 * wires the dismissals, `Show` and `Hide` switch the object and settle the promise of a showing,
 * and `SetPosition` places the bubble and flips it.
 */
#include "ui/text/SimpleHintView.h"

#include "engine/scene/Tweens.h"
#include "foundation/ObservableUtils.h"
#include "foundation/Util.h"

namespace tillwave
{

namespace
{

const RegisterComponents<SimpleHintView> registered;

constexpr float SHOW_TIME = 0.1f;

}

void SimpleHintView::Describe(Fields<SimpleHintView>& fields)
{
    fields.Add("topPipka", &SimpleHintView::topPipka);
    fields.Add("botPipka", &SimpleHintView::botPipka);
}

void SimpleHintView::OnCreated()
{
    // The press that shows it does not hide it again.
    const auto dismiss = [this] {
        if (Time::Frame() != shownInFrame)
            Hide();
    };
    Object& object = GetRect().GetObject();
    if (CloseOnAnyMouseDown())
        ObservableUtils::DoWhenMouseDown(this, object, dismiss);
    ObservableUtils::DoWhenClickedOutside(this, object, dismiss);
    ObservableUtils::DoWhenMouseScroll(this, object, [dismiss](float) { dismiss(); });
    OnAwake();
    // A `Show` that came before this point is not undone.
    if (!isShown)
        Hide();
}

void SimpleHintView::Show()
{
    isShown = true;
    shownInFrame = Time::Frame();
    SetActive(true);
    GetObject().SetLocalScale(0);
    showTween.Replace(Tweens::Scale(GetObject(), 1, SHOW_TIME).SetEase(Ease::OutBack));
    // A fresh promise is put in place before the old one resolves, so a waiter that reads
    // `ClosePromise` again gets the new showing's.
    std::exchange(closePromise, {}).Resolve();
}

void SimpleHintView::Hide()
{
    isShown = false;
    showTween.Kill();
    SetActive(false);
    ClosePromise().Resolve();
}

void SimpleHintView::SetPosition(const Object& target)
{
    GetObject().SetPosition(target.Position());
    CheckFlip();
}

// Below y = 0 the bubble goes up by the offset, otherwise down: by default +220 at y = -100 and
// -220 at y = 50. The offset is added to the current position, so set that anew before another
// call.
void SimpleHintView::CheckFlip()
{
    const bool standsAbove = Position().y < 0;
    Util::SetActive(botPipka, standsAbove);
    Util::SetActive(topPipka, !standsAbove);
    GetObject().SetLocalPosition(GetObject().LocalPosition() + UP * (standsAbove ? DeltaOffsetY() : -DeltaOffsetY()));
}

}
