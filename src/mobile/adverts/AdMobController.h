#pragma once

#include "engine/async/Promise.h"
#include "engine/scene/Component.h"
#include "mobile/adverts/AdvertClosing.h"

#include <cstdint>
#include <memory>

namespace tillwave
{

class AppOpenAd;
enum class AppState;
struct AppOpenReport;

/// The app-open advert: one is kept loaded, and shown at the start and at each return to the foreground.
class AdMobController : public Component
{
public:
    static void Describe(Fields<AdMobController>& fields);

    /// Resolves once the advert has had its time to load and is shown; at once for a player who gets none.
    Promise<> TryShowAppStartAd();

    /// Whether this player gets such adverts at all.
    bool IsAdAvailable() const;
    bool IsAppOpenAdAvailable() const;

private:
    void OnDestroyed() override;

    void Init();
    void LoadAppOpenAd();
    void OnLoaded(std::shared_ptr<AppOpenAd> advert, const std::string& error);
    void ShowAppOpenAd();
    void OnAppStateChanged(AppState state);
    void OnReport(const AppOpenReport& report);

    float appStartAdMaxLoadingDuration = 3;

    std::shared_ptr<AppOpenAd> appOpenAd;
    std::int64_t expireTime = 0;
    AdvertClosing closing;
};

}
