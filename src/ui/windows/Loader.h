#pragma once

#include "engine/async/Tween.h"
#include "engine/scene/Component.h"

namespace tillwave
{

class Image;

/// The busy overlay: a spinner over a dimmed screen. Its object is authored inactive.
class Loader : public Component
{
public:
    static void Describe(Fields<Loader>& fields);

    /// With an action, a tap runs it and hides the overlay.
    void Show(Action onTap = {});
    void Hide(bool instantly = false);

    /// Also while it fades out.
    bool IsShowing() const { return GetObject().IsActiveSelf(); }

private:
    void OnUpdate() override;
    Signal<>& Tapped();

    Ref<Object> spinner;
    Ref<Image> backdrop;
    float alphaBack = 0.4f;
    float fadeTime = 0.5f;

    Tween fade;
    bool fadingOut = false;
};

}
