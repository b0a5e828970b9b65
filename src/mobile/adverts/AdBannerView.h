#pragma once

#include "engine/async/Signal.h"
#include "engine/scene/Component.h"
#include "mobile/adverts/AdSizeType.h"

namespace tillwave
{

class AbstractMobileAdvertising;
class UiRect;
class UserAdPoint;

/// The HUD's place for the banner, which the ad partner draws. It makes room for it, hides it under windows, reports
/// each one loaded and asks again after a failure.
class AdBannerView : public Component
{
public:
    static void Describe(Fields<AdBannerView>& fields);

    /// True when a banner is loading or was asked for; false when none can be had.
    bool RequestBanner();

    /// `RequestBanner`, unless a banner is showing or the player gets none.
    void ShowBanner();
    void DestroyBanner();

    /// Whether a banner has loaded since the last request.
    bool IsBannerLoaded() const { return bannerLoaded; }
    static bool IsAdAvailable();
    static UserAdPoint* AdPoint();
    static AdSizeType BannerSize();
    const Ref<UiRect>& BannerRect() const { return bannerRect; }

    /// The banner's height on a canvas that is `GetBannerCanvasHeight` high.
    static float GetBannerHeight();
    static int GetBannerCanvasHeight();

    /// That height in the HUD's units.
    static float GetBannerHeight(float bannerHeight);

private:
    void OnCreated() override;
    void OnEnabled() override;
    void OnDisabled() override;

    void Listen(int serverPoint);
    void OnBannerLoaded(int serverPoint);
    void OnBannerFailed();
    void OnBannerGone();
    void OnWindowChanged(bool windowOpen);
    void OnScreenResized();
    void ShowIfUncovered();
    void VisualDestroyBanner(bool destroyBanner);

    Ref<UiRect> bannerRect;

    Ref<AbstractMobileAdvertising> partner;
    bool bannerLoaded = false;
    Subscription loadedSubscription;
    Subscription stateSubscription;
    Subscription windowSubscription;
    Subscription resizeSubscription;
};

}
