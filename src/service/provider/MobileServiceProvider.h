// The game service of the phone builds, made anew at every load. It runs a command on the device when it can and asks
// the server when it must, logs the player in, and uploads what ran on the device in batches.
#pragma once

#include "engine/async/Signal.h"
#include "service/network/QueryManager.h"
#include "service/network/ServerOperations.h"
#include "service/provider/ActionLog.h"
#include "service/provider/IServiceProvider.h"
#include "service/provider/LocalServiceProvider.h"

#include <functional>
#include <string>
#include <vector>

namespace tillwave
{

class MobileServiceProvider : public IServiceProvider, public Lifetime
{
public:
    MobileServiceProvider();

    tillwave::QueryManager& QueryManager() { return queryManager; }
    LocalServiceProvider& Local() { return local; }

    bool IsValid() const override { return isValid; }
    const std::string& Server() const override { return queryManager.Server; }
    void SetServer(const std::string& address) override;
    Promise<> OnConnect() const override { return connected; }
    void SendLog(LogType type, const std::string& logText, const std::string& name = {}) override;
    void Init(bool relogin) override;

    Promise<> Send(const std::shared_ptr<Operation>& operation, bool needLock) override;
    void Batch(const std::shared_ptr<Operation>& operation) override;

    /// Runs the login, again and again until it succeeds; never rejects.
    Promise<> GetLoadPromise(bool relogin);

    /// Resolves when the static data have been refreshed, or when that has taken too long.
    Promise<> WaitForLoadOrContinue(std::function<void(float)> onProgress);
    /// Deletes the static data that an older version of the application downloaded.
    void TryClearOldStaticData();

    /// Writes the profile and the action log, and returns when they are on disk. For pause, quit and reload.
    void SaveNow();
    /// `SaveNow`, and then no timer or answer does anything more: the next provider is about to read the files.
    void Retire();

    /// Uploads the action log until it is empty or an upload fails; never rejects.
    Promise<> SendTmpLogToServer();
    void SaveLogsToFile(bool instant);
    std::size_t UnsentLogCount() const { return log.Size(); }
    void ClearLogs();

    void InvalidateAll();

    /// Whether a command that ran on the device goes into the action log, which is what its number is for. A game that
    /// is quitting records nothing more.
    static bool IsRecorded(const Operation& operation);

protected:
    /// The steps of one login attempt that tell the server who the player is.
    virtual Promise<> Identify();

private:
    void TryLogin(bool relogin, Promise<> result);
    Promise<> RegisterUser();
    Promise<> GetProfile();
    Promise<> GetBackendServer(bool relogin);
    Promise<> GetServerProfile(bool relogin);
    void OnConnected();
    void ApplyBackendSettings(const GetServerOperation::Response& answer, bool relogin);

    void RefuseWhileOffline(const Operation& operation) const;
    void LogAction(Operation& operation);
    void OnUploadTimer();
    void UploadBatch(Promise<> ended);
    void CheckActionToSendUserProfile(const Operation& operation);

    tillwave::QueryManager queryManager;
    QueryManagerAsync asyncQueryManager;
    LocalServiceProvider local;
    Promise<> connected;
    bool isValid = true;
    /// Seconds that the server asks the load to wait longer for the static data.
    float waitLoadModelTime = 0;
    std::vector<std::string> profileUpdateActions;

    ActionLog log;
    bool wasStartWithoutLogs = false;
    bool uploadAwaitsConnection = false;
    bool isUploading = false;
    Subscription uploadTimer;
    Subscription saveTimer;
};

/// The game service of the web build, where the hosting page has already said who the player is.
class SocialServiceProvider : public MobileServiceProvider
{
protected:
    Promise<> Identify() override;
};

}
