#pragma once

#include "engine/async/Reactive.h"
#include "engine/scene/Component.h"

namespace tillwave
{

class CanvasGroup;
class Label;
class UiRect;

/// The "loading" curtain that comes down before an interstitial and goes up after it.
class HUDLoadingScreen : public Component
{
public:
    Reactive<bool> IsShown;

    static void Describe(Fields<HUDLoadingScreen>& fields);

    /// Shows the curtain, runs `onShowAction`, waits for `advert`, hides the curtain and runs `afterAdvertAction`.
    /// Either action may be empty.
    Promise<> ShowInterstitial(Action onShowAction, Promise<> advert,
                               std::function<Promise<>()> afterAdvertAction = {});

private:
    void OnCreated() override;
    void OnStarted() override;

    Promise<> FadeTo(float alpha);
    void ResizeBySafeArea();

    Ref<UiRect> background;
    Ref<CanvasGroup> canvasGroup;
    Ref<Label> loadingText;
};

}
