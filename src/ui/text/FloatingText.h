#pragma once

#include "engine/async/Tween.h"
#include "engine/canvas/UiRect.h"
#include "engine/scene/Template.h"

#include <optional>

namespace tillwave
{

class CanvasGroup;
class Label;

/// A text that drifts away, fades and destroys itself.
class FloatingText : public UiComponent
{
public:
    static void Describe(Fields<FloatingText>& fields);

    // On the HUD's top layer, from the standard template unless another is given. A still text stands until killed.
    static FloatingText& SpawnFloatingText(Vec3 position, std::optional<std::string> text, Asset<Template> source = {});
    static FloatingText& SpawnFloatingStillText(Vec3 position, std::optional<std::string> text,
                                                Asset<Template> source = {});
    static FloatingText& SpawnFloatingStillText(float viewportX, float viewportY, std::optional<std::string> text,
                                                Asset<Template> source = {});

    virtual const std::string& Text() const;

    /// Nothing asks for a second tap.
    virtual void SetText(std::optional<std::string> value);

    /// A text with a size of its own is not kept on the screen.
    FloatingText& SetTextSize(float width, float height);

    void Kill() { Destroy(); }
    void Destroy() { GetObject().Destroy(); }

    bool FadeIn = false;

private:
    void OnStarted() override;
    void KeepOnScreen();

    Ref<Label> text;
    Ref<CanvasGroup> canvasGroup;
    Vec3 moveTargetVector{0};
    Ease easing = Ease::Linear;
    float tweenDuration = 2;
    float fadeInDuration = 0.5f;
    bool needFixPosition = true;
};

}
