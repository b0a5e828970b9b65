#pragma once

#include "engine/async/Tween.h"
#include "engine/canvas/UiRect.h"

namespace tillwave
{

/// A bubble that points at something, and closes when the player presses elsewhere or scrolls.
class SimpleHintView : public UiComponent
{
public:
    static void Describe(Fields<SimpleHintView>& fields);

    virtual void Show();
    virtual void Hide();

    /// Points at `target` from the side of the screen's middle.
    virtual void SetPosition(const Object& target);
    virtual void CheckFlip();

    /// Each showing has its own.
    Promise<> ClosePromise() const { return closePromise; }

protected:
    void OnCreated() override;

    virtual void OnAwake() {}
    virtual float DeltaOffsetY() const { return 220; }
    virtual bool CloseOnAnyMouseDown() const { return false; }

private:
    Ref<Object> topPipka;
    Ref<Object> botPipka;

    Tween showTween;
    bool isShown = false;
    std::int64_t shownInFrame = -1;
    Promise<> closePromise;
};

}
