/*
 * Routes each command to the device's own handlers when there is one, and otherwise to the server,
 * which is open only once `connected` has resolved. `Init` loads the action log and starts the
 * login chain, which repeats until it succeeds and then resolves `connected`. Commands that
 * resolve on the device are added to the log, written to disk on one timer and uploaded in batches
 * on another, and the answers are applied to the game's server data. `Retire` saves first and only
 * then ends the lifetimes that carry the timers and requests.
 */
#include "service/provider/MobileServiceProvider.h"

#include "core/Game.h"
#include "core/GameLocalization.h"
#include "core/ServerData.h"
#include "core/load/PreloaderScreen.h"
#include "engine/async/Schedule.h"
#include "engine/async/Threads.h"
#include "engine/base/Build.h"
#include "engine/base/Process.h"
#include "engine/base/Screen.h"
#include "foundation/BuildSettings.h"
#include "foundation/GameLogger.h"
#include "foundation/JsonConverters.h"
#include "foundation/Settings.h"
#include "foundation/Utils.h"
#include "hud/windows/InfoWindow.h"
#include "mobile/PlatformMobile.h"
#include "mobile/analytics/AnalyticsPartners.h"
#include "platform/net/Url.h"
#include "platform/storage/Preferences.h"
#include "player/ServerDataUpdater.h"
#include "player/UserData.h"
#include "player/UserSettings.h"
#include "player/static/StaticData.h"
#include "service/network/GameNetwork.h"
#include "service/sockets/UserSockets.h"
#include "service/staticfiles/FileResourcesLoader.h"
#include "service/staticfiles/StaticDataUpdater.h"
#include "social/SocialNetwork.h"

#include <fmt/core.h>
#include <nlohmann/json.hpp>

#include <algorithm>

namespace tillwave
{
namespace
{

constexpr const char* TAG = "[MobileServiceProvider]";
constexpr const char* VERSION_PREF = "stat_ver";
constexpr float LOGIN_RETRY_SECONDS = 10;
constexpr float STATIC_DATA_WAIT_SECONDS = 3;

/// The server's choice outlasts a reload.
struct UploadLimit
{
    int MaxLogsPerReq = 10;
};

/// Logs that a login step has failed, and passes the failure on.
auto StepFailed(const char* step)
{
    // Rejecting again with the same error matters: a handler that returned normally would let the
    // login go on to its next step instead of reaching the retry in `TryLogin`.
    return [step](const Error& error) {
        GameLogger::Debug(fmt::format("{} {} Error", TAG, step));
        return Promise<>::Rejected(error);
    };
}

// Called before anything is stored, so an answer with either half empty leaves the registration
// data as they were.
void RequireCredentials(const std::string& id, const std::string& key)
{
    if (id.empty() || key.empty())
        throw UnreadableAnswerException("The answer holds no credentials");
}

/// The address, or nothing when it is not one that the game may post to.
std::string WebAddressOnly(const std::string& address)
{
    // An empty address means that the server sent none, so it passes without a warning. A refused
    // address also ends up empty, and callers treat the two alike.
    if (address.empty() || Url::IsWeb(address))
        return address;
    GameLogger::Warning(fmt::format("{} Not an http(s) address: {}", TAG, address));
    return {};
}

void ApplyAnalyticsSwitches(const GetServerOperation::Response& answer)
{
    // The switches are optional: an absent one keeps the current setting, while one that is
    // present and false turns the analytics off.
    if (answer.AttributionEvents)
        UserSettings::SetIsAttributionAnalyticsAvailable(*answer.AttributionEvents);
    if (answer.AnalyticsEvents)
        UserSettings::SetIsAppAnalyticsAvailable(*answer.AnalyticsEvents);
    if (answer.FacebookEvents)
        UserSettings::SetIsFacebookAnalyticsAvailable(*answer.FacebookEvents);
}

void Apply(const BaseApiResponse& response)
{
    Log::Guard([&] { Game::ServerDataUpdater().Update(response); });
}

}

MobileServiceProvider::MobileServiceProvider()
{
    // Both queues must point at the same server. They start at the entry point and move together
    // when `ApplyBackendSettings` receives another address.
    queryManager.Server = asyncQueryManager.Server = GameConsts::ServerEntryPoint();
}

void MobileServiceProvider::SetServer(const std::string& address)
{
    queryManager.Server = asyncQueryManager.Server = address;
}

void MobileServiceProvider::SendLog(LogType type, const std::string& logText, const std::string& name)
{
    queryManager.SendLog(type, logText, name);
}

void MobileServiceProvider::Init(bool relogin)
{
    log.Load();
    // Has to be taken between loading the log and starting the login, because `GetBackendServer`
    // sends it with every attempt. It describes the start and is not updated as the log grows or
    // empties.
    wasStartWithoutLogs = log.Size() == 0;
    // The handler is attached before `connected` starts to follow the login, so it is in place
    // whenever the login ends.
    connected.Then(this, [this] { OnConnected(); }).Done();
    connected.Follow(GetLoadPromise(relogin));
    local.ResetFirstSafeInSessionFlag();
}

Promise<> MobileServiceProvider::Send(const std::shared_ptr<Operation>& operation, bool needLock)
{
    if (local.HasHandler(*operation))
    {
        const Promise<> outcome = local.Send(operation, needLock);
        // Only a command that has already resolved on return is logged. One that was rejected, or
        // is still pending, never reaches the action log or the profile check.
        if (outcome.IsResolved())
        {
            LogAction(*operation);
            CheckActionToSendUserProfile(*operation);
        }
        return outcome;
    }

    if (connected.IsResolved())
        return queryManager.Send(operation, needLock);
    RefuseWhileOffline(*operation);
    return Promise<>::Rejected(std::make_exception_ptr(NoInternetException()));
}

void MobileServiceProvider::Batch(const std::shared_ptr<Operation>& operation)
{
    // Same routing as `Send`, except that a local command here does not trigger a profile upload,
    // and a refused one is dropped with only the window shown, since there is no promise to
    // reject.
    if (local.HasHandler(*operation))
    {
        if (local.Send(operation, true).IsResolved())
            LogAction(*operation);
    }
    else if (connected.IsResolved())
        queryManager.Batch(operation);
    else
        RefuseWhileOffline(*operation);
}

void MobileServiceProvider::RefuseWhileOffline(const Operation& operation) const
{
    GameLogger::Debug(fmt::format("{} OnConnect.IsPending {}", TAG, operation.ToString()));
    InfoWindow::Of("no connection", "no connection");
}

Promise<> MobileServiceProvider::GetLoadPromise(bool relogin)
{
    const Promise<> result;
    TryLogin(relogin, result);
    return result;
}

void MobileServiceProvider::TryLogin(bool relogin, Promise<> result)
{
    // Restarts the whole chain with the same `result`, so whoever holds that promise just waits
    // longer. Repeating is cheap: `RegisterUser` and `GetProfile` skip their requests once their
    // ids are stored.
    const auto retry = [=, this] {
        Schedule::After(
            this, LOGIN_RETRY_SECONDS, [=, this] { TryLogin(relogin, result); }, Clock::Real);
    };
    // The order matters. The server requests need an identity, and `GetBackendServer` may change
    // the address to which `GetServerProfile` then posts.
    Promise<>::Resolved()
        .Then(this, [this] { return Identify(); })
        .Then(this, [=, this] { return GetBackendServer(relogin); })
        .Then(this, [=, this] { return GetServerProfile(relogin); })
        .Handle(
            this, [result] { result.Resolve(); }, retry);
}

Promise<> MobileServiceProvider::Identify()
{
    return RegisterUser().Then(this, [this] { return GetProfile(); });
}

Promise<> MobileServiceProvider::RegisterUser()
{
    // A stored mobile uid means that registration succeeded in an earlier attempt or session;
    // asking again would replace that identity.
    if (!Game::User().RegisterData().MobileUid().empty())
        return Promise<>::Resolved();

    // The group is refreshed first because the command below reads it.
    Game::Static().UpdateGroup();
    RegisterOperation command{.SocialNetwork = SocialNetwork::Network(),
                              .Group = Game::Static().Group(),
                              .ConversionData = AppsFlyerPartner::ConversionData(),
                              .AttributionId =
                                  Game::Mobile() ? Process::Get<AttributionSdk>().InstallId() : std::string()};
    return queryManager.RequestPromise(std::move(command))
        .Then(this,
              [this](const std::shared_ptr<RegisterOperation::Response>& answer) {
                  RequireCredentials(answer->Muid, answer->MauthKey);
                  GameLogger::Debug(fmt::format("{} Register User muid = {}, wait_model = {}, gdpr = {}", TAG,
                                                answer->Muid, answer->WaitModel, answer->GDPR));
                  Game::User().RegisterData().Register(answer->Muid, answer->MauthKey, answer->GDPR);
                  // Lengthens the limit that `WaitForLoadOrContinue` recomputes while it runs.
                  waitLoadModelTime = static_cast<float>(answer->WaitModel);
              })
        .Catch(this, StepFailed("Register User"));
}

Promise<> MobileServiceProvider::GetProfile()
{
    // Trades the mobile uid and key from `RegisterUser` for the uid and key of the player, so it
    // must run after that step. A valid uid makes the request needless.
    const UserRegisterData& identity = Game::User().RegisterData();
    if (identity.HasValidUid())
    {
        GameLogger::Debug(fmt::format("{} GetProfile skipped, uid = {}", TAG, identity.Uid()));
        return Promise<>::Resolved();
    }

    return queryManager
        .RequestPromise(GetProfileOperation{SocialNetwork::Network(), identity.MobileUid(), identity.MobileAuthKey()})
        .Then(this,
              [](const std::shared_ptr<GetProfileOperation::Response>& answer) {
                  RequireCredentials(answer->Uid, answer->AuthKey);
                  Game::User().RegisterData().ChangeUid(answer->Uid, answer->AuthKey);
                  GameLogger::Debug(fmt::format("{} Info User {}", TAG, answer->Uid));
              })
        .Catch(this, StepFailed("GetProfile User"));
}

Promise<> MobileServiceProvider::GetBackendServer(bool relogin)
{
    return queryManager.RequestPromise(GetServerOperation{wasStartWithoutLogs})
        .Handle(
            this,
            [this, relogin](const std::shared_ptr<GetServerOperation::Response>& answer) {
                ApplyBackendSettings(*answer, relogin);
            },
            [](const Error& error) {
                // A logic error from the server is taken as a bad uid, but an answer that merely
                // could not be read says nothing about the player and is left out. Both are passed
                // on as failures, so the login is still retried.
                if (ErrorAs<ServerLogicException>(error) && !ErrorAs<UnreadableAnswerException>(error))
                    Game::OnBadUid();
                return StepFailed("GetBackendServer")(error);
            });
}

void MobileServiceProvider::ApplyBackendSettings(const GetServerOperation::Response& answer, bool relogin)
{
    // Most settings are applied only when the answer carries them, so a sparse answer keeps the
    // current values. What counts as absent differs by field: an empty string or list, zero, or an
    // empty optional.
    if (!answer.Langs.empty())
        GameLocalization::AddLangsFromServer(answer.Langs);
    Game::GameLogger().Init(answer.MaxCrashForSession, WebAddressOnly(answer.CrashUrl));
    // A relogin keeps the session key; only a first login drops it.
    if (!relogin)
        Game::SetSessionKey(std::nullopt);
    if (!answer.Server.empty())
        Log::Guard([&] { Game::Server().Update(answer.Server, true, answer.IsSyncProfile()); });

    // Moves both queues at once, so the profile request that follows in the login already goes to
    // the new address.
    if (const std::string address = WebAddressOnly(answer.ServerAddress); !address.empty())
        SetServer(address);
    // An empty optional compares less than any number, so an absent value, 0 and negative values
    // all fail this test, and the dereference below is reached only with a value.
    if (answer.LogsBatch >= 1)
        Process::Get<UploadLimit>().MaxLogsPerReq = *answer.LogsBatch;
    if (answer.RequestTimeout >= 1)
        queryManager.DefaultRequestTimeout = asyncQueryManager.DefaultRequestTimeout = *answer.RequestTimeout;
    // Tested for presence, not size: an explicit 0 replaces the wait that the registration may
    // have set.
    if (answer.WaitModel)
        waitLoadModelTime = static_cast<float>(*answer.WaitModel);
    if (answer.CrashlogDelay != 0)
        GameLogger::SetCrashlogDelay(answer.CrashlogDelay);
    if (!answer.ProfileUpdateActions.empty())
        profileUpdateActions = answer.ProfileUpdateActions;

    ApplyAnalyticsSwitches(answer);
    if (answer.Fps > 0)
        Screen::Get().TargetFrameRate = answer.Fps;
    if (answer.PingInterval != 0)
        UserSockets::SetPingInterval(answer.PingInterval);
    if (answer.EndStars)
        Game::SetNeedAdditionalEndStars(*answer.EndStars);
    UserSockets::Init(answer.WebSockets);
    GameLogger::Debug(fmt::format("{} GetBackendServer", TAG));

    // Everything below runs only when the server asks for the deletion, so a new setting belongs
    // above this return.
    if (!answer.NeedFbDelete)
        return;
    if (AbstractSocialAdapter* adapter = Game::Social().Adapter())
        adapter->Logout();
    queryManager.MultiRequest(FBDeleteConfirmOperation{});
}

Promise<> MobileServiceProvider::GetServerProfile(bool relogin)
{
    return queryManager.RequestPromise(ServerUserInfoOperation{relogin})
        .Handle(
            this,
            [this](const ResponsePtr& answer) {
                // The answer is applied once the user is initialised, but the login does not wait
                // for that: the callback returns nothing, so `connected` may resolve first.
                if (Game::HasUser())
                    Game::User().Inited().Then(this, [answer] { Apply(*answer); });
            },
            StepFailed("GetServerProfile"));
}

void MobileServiceProvider::OnConnected()
{
    if (const Ref<PreloaderScreen> preloader = Game::Preloader())
        preloader->SetUID(Game::User().Uid());

    const Ref<PlatformMobile> mobile = Game::Mobile();
    // Without the mobile platform object there are no analytics to tell.
    if (!mobile)
        return;
    mobile->Analytics().SetUserId(Game::User().Uid());
    // The id arrives later, when the user may be gone, hence the second check for one.
    MobileAnalytics::GetAdvertisingId().Then(this, [](const std::optional<std::string>& id) {
        if (id && !id->empty() && Game::HasUser())
            Game::User().RegisterData().SetAdvertisingId(*id);
    });
}

Promise<> MobileServiceProvider::WaitForLoadOrContinue(std::function<void(float)> onProgress)
{
    const Promise<> result;
    // Shared by the timeout and the refresh, whichever comes first. The pending check keeps the
    // later one from logging a second reason.
    const auto finish = [result](const char* how) {
        if (result.IsPending())
            GameLogger::Debug(fmt::format("{} [WaitForLoadOrContinue] {}", TAG, how));
        result.Resolve();
    };

    // Cleared before the wait starts; a login answer that arrives meanwhile can set it again.
    waitLoadModelTime = 0;
    Schedule::Routine(this, [this, finish, onProgress = std::move(onProgress), start = Time::Now()] {
        // Recomputed on each pass because the server may lengthen the wait midway. With no extra
        // wait the limit is 3 seconds, so 1.5 seconds is 0.5; if the server then asks for 5 more,
        // the limit becomes 8 and the same moment gives about 0.19. `onProgress` must therefore
        // accept a falling value.
        const double limit = std::max(waitLoadModelTime, 0.f) + STATIC_DATA_WAIT_SECONDS;
        const double progress = std::min((Time::Now() - start) / limit, 1.0);
        onProgress(static_cast<float>(progress));
        // The exact comparison holds because `std::min` returns the literal 1.0 once the limit is
        // reached. The result depends on time alone, so `onProgress` must stay callable after the
        // promise has resolved.
        if (progress == 1)
            finish("Time out for load static data at start");
        return progress == 1;
    });
    StaticDataUpdater::Update().Then(this, [finish] { finish("Load with actual static data"); });
    return result;
}

void MobileServiceProvider::TryClearOldStaticData()
{
    Preferences& preferences = Preferences::Get();
    const std::string stored = preferences.GetString(VERSION_PREF);
    // Equal or newer stored versions keep the files. An empty preference counts as old, so the
    // first run clears too.
    if (!stored.empty() && Utils::ConvertVersion(stored) >= Utils::ConvertVersion(Build::Version()))
        return;

    // Clearing comes before the version is recorded: if the application stops in between, the next
    // start clears again.
    FileResourcesLoader::ClearAllGroups();
    preferences.SetString(VERSION_PREF, std::string(Build::Version()));
    preferences.Save();
}

void MobileServiceProvider::SaveNow()
{
    // Before a new player's first user info there is no `User`, and no profile worth writing.
    if (local.Data().User)
    {
        local.Commit();
        // `Commit` only sets a flag for the end of the frame. Calling the late update directly
        // makes the save happen now, as there may be no further frame.
        local.OnLateUpdate();
    }
    Preferences::Get().Save();
    SaveLogsToFile(true);
    // Must stay last, so that it also waits for the writes started above.
    Background::WaitUntilIdle();
}

void MobileServiceProvider::Retire()
{
    // Saving comes before the lifetimes end, since nothing can be scheduled on them afterwards.
    SaveNow();
    EndLifetime();
    local.EndLifetime();
    queryManager.EndLifetime();
    asyncQueryManager.EndLifetime();
}

bool MobileServiceProvider::IsRecorded(const Operation& operation)
{
    return operation.Kind.NeedLog && Game::Alive();
}

void MobileServiceProvider::LogAction(Operation& operation)
{
    if (!IsRecorded(operation))
        return;

    // The credentials are blanked before the request is turned into JSON, so they do not end up in
    // the log file or the upload.
    operation.Common->Uid.clear();
    operation.Common->AuthKey.clear();
    {
        // Lives only for this block, so the hiding covers the two conversions and nothing after
        // them.
        const NoLogsConverter::Hide hidden;
        log.Add(
            {{"req", *operation.RequestJson()}, {"res", *operation.ResponseJson()}, {"o", Game::Network().IsOnline()}});
    }
    // A retired provider has no timers, and still hears the last events of a reload.
    SaveLogsToFile(!IsAlive());

    const int delay = Game::HasSettings() ? Game::Settings().LogDelay : 0;
    // Each logged command replaces the timer, so the upload waits for a pause. With a delay of 5
    // seconds, commands at 0 and 3 lead to one upload at 8.
    uploadTimer.Replace(Schedule::After(
        this, static_cast<float>(delay), [this] { OnUploadTimer(); }, Clock::Real));
}

void MobileServiceProvider::OnUploadTimer()
{
    // `std::exchange` returns the old value, so while one upload waits for the connection, further
    // timer runs add no second one.
    if (std::exchange(uploadAwaitsConnection, true))
        return;
    connected.Then(this, [this] {
        uploadAwaitsConnection = false;
        SendTmpLogToServer();
    });
}

Promise<> MobileServiceProvider::SendTmpLogToServer()
{
    const Promise<> ended;
    UploadBatch(ended);
    return ended;
}

void MobileServiceProvider::UploadBatch(Promise<> ended)
{
    // A caller that comes during an upload gets its promise resolved at once, so a resolved
    // promise does not prove that the log is empty.
    if (isUploading)
        return ended.Resolve();
    std::vector<RawJson> batch = log.Oldest(static_cast<std::size_t>(Process::Get<UploadLimit>().MaxLogsPerReq));
    // Counted before the batch is moved into the request; the success handler needs the number to
    // remove the same entries.
    const std::size_t count = batch.size();
    if (count == 0)
        return ended.Resolve();

    GameLogger::Debug(fmt::format("{} Logs try send count = {}, total = {}", TAG, count, log.Size()));
    const Promise<ResponsePtr> upload = RequestPromise(LogQueriesOperation{std::move(batch)});
    isUploading = true;
    upload.Handle(
        this,
        [this, ended, count](const ResponsePtr& answer) {
            isUploading = false;
            // Entries leave the log only after the server has answered. Commands logged during the
            // upload stand behind them and stay.
            log.RemoveOldest(count);
            SaveLogsToFile(false);
            Apply(*answer);
            for (const ResponsePtr& response : answer->Responses)
                Apply(*response);
            // Goes on with the next batch and the same promise: 23 entries at 10 per request go as
            // 10, 10 and 3, and the empty fourth call resolves it. `isUploading` must be false by
            // now, or the guard at the top would end the run after one batch.
            UploadBatch(ended);
        },
        [this, ended] {
            // The entries stay in the log, and the next logged command starts the timer that tries
            // them again.
            isUploading = false;
            GameLogger::Debug(fmt::format("{} Logs sending to server failed", TAG));
            ended.Resolve();
        });
}

void MobileServiceProvider::SaveLogsToFile(bool instant)
{
    if (instant)
    {
        // Drops a pending delayed save, which this write makes needless.
        saveTimer.Dispose();
        log.Save();
    }
    else if (!saveTimer.IsActive())
    {
        // Unlike the upload timer, a running save timer is left alone, so steady play cannot keep
        // pushing the write back.
        const int delay = Game::HasSettings() ? Game::Settings().LogSaveDelay : 0;
        saveTimer = Schedule::After(
            this, static_cast<float>(delay), [this] { SaveLogsToFile(true); }, Clock::Real);
    }
}

void MobileServiceProvider::CheckActionToSendUserProfile(const Operation& operation)
{
    if (std::ranges::count(profileUpdateActions, operation.Kind.Action) == 0)
        return;
    // The profile is read when the callback runs, one frame later, so it includes what the rest of
    // this frame changed.
    Schedule::AfterFrames(
        this, 1, [this] { asyncQueryManager.RequestPromise(SendUserProfileToServerOperation{local.Data().User}); });
}

void MobileServiceProvider::ClearLogs()
{
    log.Clear();
}

void MobileServiceProvider::InvalidateAll()
{
    isValid = false;
    local.Invalidate();
    queryManager.Invalidate();
    asyncQueryManager.Invalidate();
}

Promise<> SocialServiceProvider::Identify()
{
    UserRegisterData& identity = Game::User().RegisterData();
    const AbstractSocialAdapter* page = Game::Social().Adapter();
    // Either half may differ, as a page can issue a new key for the same uid. Without an adapter
    // the stored identity is kept, and no request is made in either case.
    if (page && (identity.Uid() != page->Uid() || identity.AuthKey() != page->AuthKey()))
        identity.ChangeUid(page->Uid(), page->AuthKey());
    return Promise<>::Resolved();
}

}
