/*
 * Brings the game up as a chain of steps, each returning a promise that the next one waits for.
 * Load puts CreateBase, which fills the game state with fresh services, before the list of the
 * mobile or the social loader. Later steps lean on earlier ones: the static data must be read
 * before the user is requested, because that request carries its versions. A rejected step ends
 * the chain, and the error is logged and passed on to the caller.
 */
#include "core/load/DataLoader.h"

#include "core/Game.h"
#include "core/GameLocalization.h"
#include "core/GameState.h"
#include "core/ServerData.h"
#include "core/load/PreloaderScreen.h"
#include "foundation/BuildSettings.h"
#include "foundation/GameLogger.h"
#include "foundation/Utils.h"
#include "mobile/PlatformMobile.h"
#include "mobile/adverts/AdMobController.h"
#include "mobile/adverts/AdvertisingController.h"
#include "mobile/adverts/SocialAdvertising.h"
#include "mobile/purchases/AbstractStorePurchases.h"
#include "mobile/purchases/SocialPurchase.h"
#include "platform/device/Device.h"
#include "platform/storage/Preferences.h"
#include "player/ServerDataUpdater.h"
#include "player/UserData.h"
#include "player/static/StaticData.h"
#include "service/ServerLogs.h"
#include "service/network/GameNetwork.h"
#include "service/provider/MobileServiceProvider.h"
#include "social/SocialNetwork.h"

#include <fmt/core.h>

namespace tillwave
{
namespace
{

/// A step that has nothing to wait for.
std::function<Promise<>()> Do(Action action)
{
    // The action runs when its step is reached and not while the list is put together.
    return [action = std::move(action)] {
        action();
        return Promise<>::Resolved();
    };
}

// Only the pointer is kept, so the name must outlive the steps. The lists pass literals.
std::function<Promise<>()> StepLog(const char* name)
{
    return Do([name] { ServerLogs::LoadGameProgress(name); });
}

Promise<> Frame()
{
    return Utils::NextFrame(1);
}

/// The canvas reveals texts without any set-up, which leaves only the frames around this step.
Promise<> InitTexts()
{
    return Utils::NextFrame(2);
}

Promise<> CheckSSK()
{
    // The rejection ends the whole load. The mobile list repeats this step, so an error that came
    // up during earlier steps stops the load at the next check.
    return Game::IsSskError() ? Promise<>::Rejected(MakeError("SSK Error")) : Promise<>::Resolved();
}

class DataLoaderMobile final : public DataLoader
{
public:
    explicit DataLoaderMobile(bool needChangeSsk) : DataLoader(needChangeSsk, {}) {}

    void OnGameLoad() override { Game::Mobile()->Purchases().OnGameLoad(); }

private:
    std::unique_ptr<MobileServiceProvider> CreateServiceProvider() override
    {
        // Runs within CreateBase, before the listed steps, because InitAnalytics already needs
        // Game::Mobile().
        AddMobilePlatform();
        return std::make_unique<MobileServiceProvider>();
    }

    std::vector<Step> Steps() override
    {
        // The order matters in places: the refresh of the static data comes before it is read, and
        // reading it before the user request. Bar values must keep rising and fit the ranges that
        // the steps report themselves, 0 to 10 for the refresh and 20 to 40 for the reading. The
        // user request reports none, so the bar stays at 40 until it jumps to 80.
        return {
            StepLog("wait load start"),
            StepLog("init analytics start"),
            Do(InitAnalytics),
            CheckSSK,
            StepLog("init analytics end"),
            WaitForStaticRefresh(),
            ShowProgress(10),
            StepLog("init texts start"),
            InitTexts,
            CheckSSK,
            ShowProgress(20),
            Frame,
            StepLog("static start"),
            ReadStaticData(),
            Frame,
            CheckSSK,
            ShowProgress(40),
            StepLog("user info start"),
            GetUserInfo(),
            CheckSSK,
            Frame,
            StepLog("check stats start"),
            Frame,
            CheckSSK,
            StepLog("user frnds start"),
            Frame,
            ShowProgress(80),
            [] { return Game::AdMob().TryShowAppStartAd(); },
            Frame,
            ShowProgress(100),
            CheckSSK,
            StepLog("init mobile start"),
            Do(InitMobilePlatform),
            CheckSSK,
            StepLog("init mobile end"),
        };
    }

    static void InitAnalytics()
    {
        Game::Mobile()->AnalyticsInit();
        Log::Debug("[DataLoaderMobile] AnalyticsInit");
    }

    static void InitMobilePlatform()
    {
        Game::Mobile()->Init();
        Log::Debug("[DataLoaderMobile] Purchases");
        // Only sets the purchases going. The step counts as done at once, so the load does not
        // wait for the store.
        Game::Mobile()->Purchases().StartInitialize();
    }
};

/// For a social network's page, which says who the player is and has adverts and payments of its own.
class DataLoaderSocial final : public DataLoader
{
public:
    DataLoaderSocial(bool needChangeSsk, RawJson launchVariables)
        : DataLoader(needChangeSsk, std::move(launchVariables))
    {
    }

    void OnGameLoad() override
    {
        // The purchases start only after the loading promise has resolved, unlike on mobile, where
        // they are told at once.
        Game::GameLoadingPromise().Then(this, [] { return Process::Get<SocialPurchase>().OnGameStart(); }).Done();
    }

private:
    std::unique_ptr<MobileServiceProvider> CreateServiceProvider() override
    {
        return std::make_unique<SocialServiceProvider>();
    }

    std::vector<Step> Steps() override
    {
        // Starts by waiting for the provider's own load promise, and fetches the profile right
        // before the user request. This list has no SSK checks. Steps that capture the loader need
        // it to stay alive until the chain ends.
        return {
            StepLog("get load start"),
            [this] { return Game::MobileServiceProvider().GetLoadPromise(relogin); },
            StepLog("wait load start"),
            WaitForStaticRefresh(),
            ShowProgress(10),
            StepLog("init texts start"),
            InitTexts,
            ShowProgress(20),
            Frame,
            StepLog("static start"),
            ReadStaticData(),
            Frame,
            ShowProgress(40),
            StepLog("user info start"),
            [this] { return FetchProfile(); },
            GetUserInfo(),
            Frame,
            StepLog("check stats start"),
            Frame,
            StepLog("user frnds start"),
            Frame,
            ShowProgress(100),
            StepLog("init mobile start"),
            Do(InitPageAdverts),
            StepLog("init mobile end"),
        };
    }

    Promise<> FetchProfile()
    {
        // Two requests in a row: the answer to the first is handed to the second to be saved. The
        // step resolves only after the save has been answered, so GetUserInfo cannot overtake it.
        return Game::ServiceProvider()
            .RequestPromise(LoadUserOperation{}, true)
            .Then(this, [](const ResponsePtr& answer) {
                return Game::ServiceProvider().RequestPromise(SaveUserInfoOperation{answer}, true).IgnoreValue();
            });
    }

    static void InitPageAdverts()
    {
        Game::AdvertisingController().AddPartner(Game::Instance().GetObject().Add<SocialAdvertising>());
    }
};

}

std::unique_ptr<DataLoader> DataLoader::Create(bool needChangeSsk)
{
    // The presence of launch variables alone decides: with them the game runs in a social
    // network's page, without them as the mobile game.
    if (const LaunchVariables* launch = Process::Find<LaunchVariables>())
        return std::make_unique<DataLoaderSocial>(needChangeSsk, launch->Values);
    return std::make_unique<DataLoaderMobile>(needChangeSsk);
}

std::string DataLoader::GetApplicationLocale()
{
    const AbstractSocialAdapter* adapter = Game::Social().Adapter();
    // The first non-empty entry wins, so a stored "de" beats an adapter's "fr", and the debug
    // locale beats both. The whole list is built before the loop, which is why a missing adapter
    // needs its own empty entry. The device's language comes last.
    for (const std::string& locale :
         {GameLocalization::DebugLocale(), Preferences::Get().GetString("locale"), adapter ? adapter->Locale() : ""})
        if (!locale.empty())
            return locale;
    return Strings::ToLower(Utils::To2LetterISOCode(Device::Get().Facts.Language));
}

Promise<> DataLoader::Load(const Ref<PreloaderScreen>& preloaderScreen)
{
    preloader = preloaderScreen;
    // The list is built before CreateBase has run, when the services may be missing or left from
    // an earlier load. Functions that make a step must therefore leave Game's services alone until
    // the step itself runs.
    std::vector<Step> steps = Steps();
    steps.insert(steps.begin(), [this] { return CreateBase(); });
    return InSequence(this, std::move(steps)).Catch(this, [](const Error& error) {
        GameLogger::Error(fmt::format("[DataLoader] The load stops, and the player is left on the loading screen: {}",
                                      error ? ErrorText(error) : "rejected without an error"));
        // Rejects again after logging, so the caller does not take the failed load for a finished
        // one.
        return Promise<>::Rejected(error);
    });
}

Promise<> DataLoader::CreateBase()
{
    GameState& state = Game::State();
    // Takes the service's type from the pointer it is given. The new service is built before the
    // old one is destroyed, so both exist for a moment.
    const auto renew = []<class Service>(std::unique_ptr<Service>& service) {
        service = std::make_unique<Service>();
        Log::Debug(Strings::TypeName(typeid(Service)));
    };

    // Must come before InitSocialNetwork, which hands the current locale to the social network.
    GameLocalization::SetLocale(GameLocalization::DEFAULT);
    Log::Debug("InitLocale: " + GameLocalization::Locale());
    // The network outlives a reload, while the services renewed below start afresh each time.
    if (!state.Network)
        renew(state.Network);
    renew(state.Consts);
    // Only started here. The rest of the method does not wait for it, but the next step does,
    // because this promise is returned at the end.
    const Promise<> social = InitSocialNetwork();

    // The old provider goes before the data and the user are replaced, and the new one is made
    // only when their successors are in place.
    state.Provider.reset();
    renew(state.Static);
    renew(state.User);
    // Has to follow the renewal of the user, which destroyed the object that the previous pointer
    // named.
    state.UserReactive.Set(state.User.get());
    renew(state.Server);
    renew(state.Localization);

    state.Provider = CreateServiceProvider();
    state.Provider->Init(relogin);
    return social;
}

Promise<> DataLoader::InitSocialNetwork()
{
    // The callback holds a copy of this promise that shares its state, so resolving the copy also
    // resolves the one returned. A false result from Init is treated as a missing adapter.
    const Promise<> ready;
    if (!Game::Social().Init(GameLocalization::Locale(), iframeVars,
                             [ready](AbstractSocialAdapter&) { ready.Resolve(); }))
        throw std::runtime_error("There is no adapter for the social network \"" + SocialNetwork::Network() + "\"");
    Log::Debug("Social");
    return ready;
}

void DataLoader::AddMobilePlatform()
{
    // A second load finds the component already on the game's object and uses it again instead of
    // adding another.
    Game::State().Mobile = Game::Instance().GetObject().GetOrAdd<PlatformMobile>();
}

void DataLoader::SetProgress(int value)
{
    // The value is kept even without a loading screen to show it.
    progress = value;
    if (preloader)
        preloader->SetProgress(value);
}

std::function<void(float)> DataLoader::ProgressBetween(float from, float to)
{
    // Binding to the loader ties the callback to its lifetime, since the reporting operation may
    // outlast it. The cast drops fractions, so 29.9 shows as 29.
    return Owner(this).Bind(
        [=, this](float share) { SetProgress(static_cast<int>(Utils::GetPercent(share, from, to))); });
}

DataLoader::Step DataLoader::ShowProgress(int value)
{
    return Do([this, value] { SetProgress(value); });
}

DataLoader::Step DataLoader::WaitForStaticRefresh()
{
    return [this] {
        // Old static data is cleared before the wait begins, so the wait already deals with what
        // is left.
        Game::MobileServiceProvider().TryClearOldStaticData();
        return Game::MobileServiceProvider().WaitForLoadOrContinue(ProgressBetween(0, 10));
    };
}

DataLoader::Step DataLoader::ReadStaticData()
{
    return [this] {
        // The group is settled before the static data is requested. The range starts and ends at
        // the values that ShowProgress sets around this step in both lists.
        Game::Static().UpdateGroupByStaticRules();
        return Game::Static().GetStaticData(ProgressBetween(20, 40));
    };
}

DataLoader::Step DataLoader::GetUserInfo()
{
    return [this] {
        // The versions are read when the step runs, not when it is made, and so describe the
        // static data just loaded. Model data is added only if there is some.
        UserInfoOperation request{.Versions = Game::Static().Versions};
        if (const auto& modelData = Game::Static().ModelVersionData)
            request.ModelData = *modelData;
        return Game::ServiceProvider()
            .RequestPromise(std::move(request), true)
            .Then(this, [](const ResponsePtr& answer) {
                // The user is initialised first, so that the answer is applied to a user that is
                // ready for it.
                Game::User().Init();
                Game::ServerDataUpdater().Update(*answer);
            });
    };
}

}
