#pragma once

#include "engine/async/Tween.h"
#include "engine/scene/Component.h"

namespace tillwave
{

class CanvasGroup;
class Image;
class Label;

/// A hint that fades in while a target is pressed and out after it is released.
class SimpleMouseDownHint : public Component
{
public:
    static constexpr float TIME_SHOW = 0.35f;
    static constexpr float TIME_HIDE = 0.35f;

    /// Adds a target. The hint appears at `anchor`, and `onShowInit`, if any, fills it each time.
    void SetForTarget(Image& onMouseDown, Object& anchor, Action onShowInit);

protected:
    /// Seconds that it stays after the release.
    virtual float HideDelay() const { return 0; }
    virtual void OnStart() {}

private:
    void OnStarted() override;
    void Show(const Object& anchor);
    void HideAfterDelay();
    void FadeOut();
    CanvasGroup& Group() const;

    Tween alphaTween;
    Subscription delayedHide;
};

class TextHint : public SimpleMouseDownHint
{
public:
    static void Describe(Fields<TextHint>& fields);

    void SetForTarget(Image& onMouseDown, Object& anchor, std::string text);

private:
    float HideDelay() const override { return 0.4f; }

    Ref<Label> textAbout;
    Ref<Object> layout;
};

}
