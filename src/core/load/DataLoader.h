#pragma once

#include "engine/async/Promise.h"
#include "engine/base/Json.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tillwave
{

class MobileServiceProvider;
class PreloaderScreen;

/// What a hosting page starts the game with. A host that provides these to the `Process` gets the web build's loader.
struct LaunchVariables
{
    RawJson Values;
};

/// One load of the game: it makes the services that every load renews, reads the static data and the player, and shows
/// how far it is. Its steps stop when it is destroyed.
class DataLoader : public Lifetime
{
public:
    virtual ~DataLoader() = default;

    /// The loader that fits where the game runs. Without `needChangeSsk` the login keeps the session key.
    static std::unique_ptr<DataLoader> Create(bool needChangeSsk);

    /// A debug locale, else the stored one, else the social network's, else the system's.
    static std::string GetApplicationLocale();

    /// A step that fails is logged, and rejects the load. The preloader may be empty.
    Promise<> Load(const Ref<PreloaderScreen>& preloaderScreen);

    /// Lets the purchases that waited for the load be credited.
    virtual void OnGameLoad() = 0;

    /// From 0 to 100.
    int Progress() const { return progress; }

protected:
    using Step = std::function<Promise<>()>;

    DataLoader(bool needChangeSsk, RawJson iframeVars) : relogin(!needChangeSsk), iframeVars(std::move(iframeVars)) {}

    /// Those that follow the making of the services.
    virtual std::vector<Step> Steps() = 0;
    virtual std::unique_ptr<MobileServiceProvider> CreateServiceProvider() = 0;

    static void AddMobilePlatform();

    Step ShowProgress(int value);
    Step WaitForStaticRefresh();
    Step ReadStaticData();
    Step GetUserInfo();

    const bool relogin;

private:
    Promise<> CreateBase();
    Promise<> InitSocialNetwork();
    void SetProgress(int value);

    /// Hears a step's own progress, from 0 to 1.
    std::function<void(float)> ProgressBetween(float from, float to);

    RawJson iframeVars;
    Ref<PreloaderScreen> preloader;
    int progress = 0;
};

}
