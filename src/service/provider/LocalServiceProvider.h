// The device's half of the game service: it holds the stored profile, runs the commands that have a local handler
// against it, and keeps it on disk in several copies.
#pragma once

#include "engine/async/Lifetime.h"
#include "engine/async/Signal.h"
#include "service/network/Operation.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace tillwave
{

class LocalHandlers;

class LocalServiceProvider : public CommandSender, public Lifetime
{
public:
    static constexpr const char* USER_DATA_FILE = "user_data";
    static constexpr const char* BACKUP_FILE = "user_data_back";
    static constexpr const char* LAST_SESSION_FILE = "user_data_last_session";
    static constexpr const char* REGISTER_DATA_FILE = "register_data";

    /// Loads the best copy of the profile that can be read.
    LocalServiceProvider();
    ~LocalServiceProvider() override;

    /// That of the running game; throws before the first load has made one.
    static LocalServiceProvider& Current();

    /// The changes to the stored items that the next local command will report.
    static ServerItems& ChangeItems();
    /// While this is off, saves leave the profile's last action time alone.
    static void SetSaveLastSessionTimeAvailable(bool value);

    /// The stored profile. It has no `User` until the first `UserInfoOperation` of a new player.
    BaseApiResponse& Data() { return data; }

    /// Has the profile written after this frame's updates.
    void Commit() { needCommit = true; }
    void OnLateUpdate();

    /// Whether the last save reached the disk. It reads the file back, so ask only where it matters.
    bool IsSaved() const;

    bool HasHandler(const Operation& operation) const;
    /// Rejects a command that has no handler.
    Promise<> Send(const std::shared_ptr<Operation>& operation, bool needLock) override;
    void Batch(const std::shared_ptr<Operation>& operation) override { Send(operation, true); }

    /// Hands out the next number of a logged command.
    int GetSequence();

    /// Deletes the profile and the credentials, and stops the whole game service.
    void ClearUserData();

    bool IsValid() const { return isValid; }
    /// Commands are refused from now on.
    void Invalidate() { isValid = false; }
    void ResetFirstSafeInSessionFlag() { wasFirstSafeInSession = false; }

private:
    void LoadSequence();
    void LoadProfile();
    bool LoadFromFile(const std::string& name, const std::string& copyName);
    bool LoadFromPreferences();
    BaseApiResponse ReadProfile(const std::string& copy, const std::string& text);
    /// Keeps aside the text of a copy that was refused, or else keeps it from being written over.
    void Refuse(const std::string& copy, const std::string& text);
    /// Whether a save may write this text over the copy, which it may once what the copy holds is kept aside.
    bool MayWriteOver(const std::string& copy, const std::string& text);
    void ReportLoadFailure(const std::string& what);
    void ReportChangedItems(BaseResponse& response);

    /// A copy that has a user but lacks a part that the sign-in makes only anew.
    struct Partial
    {
        std::string Copy;
        std::string Part;
        BaseApiResponse Profile;
    };

    BaseApiResponse data;
    /// While the profile loads: the first such copy, which is taken when no copy is whole.
    std::optional<Partial> partial;
    /// A copy that the load refused, whose text is not kept aside yet.
    struct NotKept
    {
        std::string Text;
        bool IsTold = false;
    };

    /// By copy.
    std::map<std::string, NotKept> notKept;
    std::unique_ptr<LocalHandlers> handlers;
    int sequence = 0;
    /// The text of the previous save.
    std::optional<std::string> dataBackup;
    bool isValid = true;
    bool canSaveData = true;
    bool wasFirstSafeInSession = false;
    bool needCommit = false;
    Subscription saveRetry;
};

}
