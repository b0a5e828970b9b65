#include "service/provider/LocalServiceProvider.h"

#include "core/Game.h"
#include "engine/async/Schedule.h"
#include "engine/base/Files.h"
#include "engine/base/Process.h"
#include "engine/base/Strings.h"
#include "engine/base/Time.h"
#include "foundation/GameLogger.h"
#include "foundation/GameTime.h"
#include "foundation/Utils.h"
#include "gameplay/map/ShopConfig.h"
#include "platform/storage/Preferences.h"
#include "platform/storage/ProtectedStorage.h"
#include "player/UserData.h"
#include "player/static/StaticData.h"
#include "service/ServerLogs.h"
#include "service/provider/LocalHandlers.h"
#include "service/provider/MobileServiceProvider.h"
#include "service/staticfiles/FileResourcesLoader.h"
#include "social/SocialNetwork.h"

#include <fmt/core.h>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <utility>

namespace tillwave
{
namespace
{

namespace fs = std::filesystem;

constexpr const char* TAG = "[LocalServiceProvider]";
/// Names both a file and a preference.
constexpr const char* SEQUENCE = "seq";
constexpr const char* USER_DATA_PREF = "user_data_prefs";
constexpr float SAVE_RETRY_SECONDS = 5;
/// In the data folder, for the copies of the profile that a load refused.
constexpr const char* REFUSED_FOLDER = "refused";
/// Of those, the newest are kept.
constexpr std::size_t KEPT_COPIES = 8;

struct SharedState
{
    ServerItems ChangeItems;
    bool StampsLastActionTime = true;
};

void WriteLater(const std::string& name, std::string text, Action onFailure = {})
{
    FileResourcesLoader::WriteTextToFileLater(FileResourcesLoader::NoGroup().GetJsonPath(name), std::move(text),
                                              std::move(onFailure));
}

/// The names of the refused copies that are kept, without ".json", the oldest first. Their files' own times order
/// them, which no change of the clock's zone moves, and a name orders only copies of the same moment. Whatever is not
/// a plain file there is passed over.
std::vector<std::string> KeptCopies()
{
    std::vector<std::pair<fs::file_time_type, std::string>> found;
    std::error_code error;
    for (const fs::directory_entry& entry :
         fs::directory_iterator(FileResourcesLoader::NoGroup().GetFilesGroupPath() / REFUSED_FOLDER, error))
    {
        std::error_code unread;
        if (entry.path().extension() != ".json" || !fs::is_regular_file(entry.symlink_status(unread)))
            continue;
        const fs::file_time_type time = fs::last_write_time(entry.path(), unread);
        if (!unread)
            found.emplace_back(time, fmt::format("{}/{}", REFUSED_FOLDER, entry.path().stem().string()));
    }
    std::ranges::sort(found);
    std::vector<std::string> names;
    for (auto& [time, name] : found)
        names.push_back(std::move(name));
    return names;
}

/// A link or a file in the place of the folder of refused copies is damage, which gives way to a real folder.
void MakeKeepingFolder()
{
    const fs::path folder = FileResourcesLoader::NoGroup().GetFilesGroupPath() / REFUSED_FOLDER;
    std::error_code error;
    const fs::file_status status = fs::symlink_status(folder, error);
    if (fs::exists(status) && !fs::is_directory(status) && !fs::is_symlink(status))
    {
        GameLogger::Warning(fmt::format("{} {} is not a folder, and a folder takes its place", TAG, folder.string()));
        fs::remove(folder, error);
    }
    Files::MakePrivateFolder(folder, error);
    if (error)
        throw fs::filesystem_error("Cannot make the folder", folder, error);
}

bool IsKeptAs(const std::string& name, const std::string& text)
{
    try
    {
        return FileResourcesLoader::NoGroup().ReadFile(name) == text;
    }
    catch (const std::runtime_error&)
    {
        return false;
    }
}

/// A save is about to write over a copy that the load refused, so its text goes aside first, where a person can still
/// bring it back. The name tells when and which copy. A text that is kept already is not kept again, so that a copy
/// that is refused at every start does not push out the others. False when it could not be kept: the copy must then
/// stand. Nothing here stops the load.
bool KeepAside(const std::string& copy, const std::string& text)
{
    if (Strings::Trim(text).empty())
        return true;
    const FileVersionsByGroup& folder = FileResourcesLoader::NoGroup();
    const auto tell = [&](const std::string& name) {
        GameLogger::Warning(
            fmt::format("{} The refused copy {} is kept as {}", TAG, copy, folder.GetJsonPath(name).string()));
    };
    try
    {
        MakeKeepingFolder();
        std::vector<std::string> kept = KeptCopies();
        const auto same = std::ranges::find_if(kept, [&](const std::string& name) { return IsKeptAs(name, text); });
        if (same != kept.end())
        {
            tell(*same);
            return true;
        }
        const std::string stamp = fmt::format("{}/{}_{}", REFUSED_FOLDER,
                                              Utils::LocalTimeText(Time::UnixSeconds(), "%Y-%m-%d_%H-%M-%S"), copy);
        std::string name = stamp;
        for (int another = 2; fs::exists(fs::symlink_status(folder.GetJsonPath(name))); ++another)
            name = fmt::format("{}_{}", stamp, another);
        if (!folder.SaveJsonString(name, text))
            return false;
        tell(name);

        kept = KeptCopies();
        for (std::size_t old = 0; old + KEPT_COPIES < kept.size(); ++old)
            folder.RemoveJson(kept[old], false);
        return true;
    }
    catch (const std::exception& error)
    {
        GameLogger::Warning(fmt::format("{} Cannot keep the refused copy {}: {}", TAG, copy, error.what()));
        return false;
    }
}

}

LocalServiceProvider::LocalServiceProvider() : handlers(std::make_unique<LocalHandlers>(*this))
{
    LoadSequence();
    Schedule::AfterFrames(this, 1, [] {
        ServerLogs::StartLoadingProfile(FileResourcesLoader::NoGroup().GetJsonPath(USER_DATA_FILE).string());
    });
    LoadProfile();
    GameLogger::Debug(fmt::format("LastSessionTime = {}", data.User ? data.User->LastActionTime : 0));
}

LocalServiceProvider::~LocalServiceProvider() = default;

LocalServiceProvider& LocalServiceProvider::Current()
{
    return Game::MobileServiceProvider().Local();
}

ServerItems& LocalServiceProvider::ChangeItems()
{
    return Process::Get<SharedState>().ChangeItems;
}

void LocalServiceProvider::SetSaveLastSessionTimeAvailable(bool value)
{
    Process::Get<SharedState>().StampsLastActionTime = value;
}

void LocalServiceProvider::LoadSequence()
{
    Preferences& preferences = Preferences::Get();
    sequence = preferences.GetInt(SEQUENCE);
    if (sequence != 0)
        return;

    sequence = FileResourcesLoader::NoGroup().LoadJsonFromFile<int>(SEQUENCE, true);
    if (sequence != 0)
    {
        preferences.SetInt(SEQUENCE, sequence);
        preferences.Save();
    }
}

int LocalServiceProvider::GetSequence()
{
    // Only a damaged store can be at either end of the range.
    const int number = sequence = std::max(sequence % std::numeric_limits<int>::max(), 0) + 1;
    GameLogger::Debug(fmt::format("{}--> Got sequence [{}]", TAG, number));
    Preferences::Get().SetInt(SEQUENCE, number);
    Preferences::Get().SaveLater();
    WriteLater(SEQUENCE, std::to_string(number));
    return number;
}

void LocalServiceProvider::LoadProfile()
{
    const std::pair<const char*, const char*> files[] = {
        {USER_DATA_FILE, ""}, {BACKUP_FILE, "backup"}, {LAST_SESSION_FILE, "last session"}};
    std::size_t taken = 0;
    while (taken < std::size(files) && !LoadFromFile(files[taken].first, files[taken].second))
        ++taken;
    if (taken < std::size(files) || LoadFromPreferences())
    {
        partial.reset();
        return;
    }

    if (partial)
    {
        // What the sign-in cannot make again as it was is still better kept than lost with all the rest.
        GameLogger::Warning(fmt::format("{} No copy of the profile is whole: the game goes on from {}, whose {} the "
                                        "sign-in makes as for a new player",
                                        TAG, partial->Copy, partial->Part));
        data = std::move(partial->Profile);
        partial.reset();
        return;
    }

    data = {};
    const std::string uid = Preferences::Get().GetString(UserRegisterData::UID_KEY, UserData::DEFAULT_UID);
    if (uid == UserData::DEFAULT_UID)
        return;
    const std::string line = fmt::format("{} Was UID {} but no user data", TAG, uid);
    GameLogger::Warning(line);
    ReportLoadFailure(line);
}

BaseApiResponse LocalServiceProvider::ReadProfile(const std::string& copy, const std::string& text)
{
    BaseApiResponse profile = FromJsonText<BaseApiResponse>(text);
    // Taking a copy that lacks a part would throw away the progress that an older copy still holds. The first of
    // them is still taken when no copy is whole.
    if (const std::optional<std::string> missing = profile.User ? profile.User->MissingPart() : std::nullopt)
    {
        if (!partial)
            partial = Partial{copy, *missing, std::move(profile)};
        throw JsonError(fmt::format("user.{}: the profile has no such part", *missing));
    }
    return profile;
}

void LocalServiceProvider::Refuse(const std::string& copy, const std::string& text)
{
    if (!KeepAside(copy, text))
        notKept[copy] = {text};
}

bool LocalServiceProvider::MayWriteOver(const std::string& copy, const std::string& text)
{
    const auto stored = notKept.find(copy);
    if (stored == notKept.end())
        return true;
    NotKept& aside = stored->second;
    if (aside.Text != text && !KeepAside(copy, aside.Text))
    {
        if (!std::exchange(aside.IsTold, true))
            GameLogger::Warning(fmt::format("{} {} is not written over until what it holds is kept", TAG, copy));
        return false;
    }
    notKept.erase(stored);
    return true;
}

bool LocalServiceProvider::LoadFromFile(const std::string& name, const std::string& copyName)
{
    const bool isCopy = !copyName.empty();
    std::string text;
    try
    {
        text = FileResourcesLoader::NoGroup().ReadFile(name);
        data = ReadProfile(name, text);
    }
    catch (const std::exception& error)
    {
        Log::Write(isCopy ? LogLevel::Info : LogLevel::Warning,
                   fmt::format("{} Cant load {}.json, ex = {}", TAG, name, error.what()));
        ReportLoadFailure(error.what());
        Refuse(name, text);
        return false;
    }

    if (isCopy && data.User)
    {
        GameLogger::Error(fmt::format("{} Loaded data from {}", TAG, copyName));
        Commit();
    }
    else if (isCopy)
    {
        GameLogger::Info(fmt::format("{} No {}.json data", TAG, name));
        ReportLoadFailure(fmt::format("No {}.json data", name));
    }
    if (!data.User)
        Refuse(name, text);
    return data.User != nullptr;
}

bool LocalServiceProvider::LoadFromPreferences()
{
    if (!Preferences::Get().HasKey(USER_DATA_PREF))
    {
        GameLogger::Info(fmt::format("{} No user_data in {}", TAG, USER_DATA_PREF));
        ReportLoadFailure(fmt::format("No user_data in {}", USER_DATA_PREF));
        return false;
    }

    const std::string text = Preferences::Get().GetString(USER_DATA_PREF);
    try
    {
        data = ReadProfile(USER_DATA_PREF, text);
        if (!data.User)
            Refuse(USER_DATA_PREF, text);
        return data.User != nullptr;
    }
    catch (const std::exception& error)
    {
        GameLogger::Info(
            fmt::format("{} Cant load user_data from prefs {}, ex = {}", TAG, USER_DATA_PREF, error.what()));
        ReportLoadFailure(error.what());
        Refuse(USER_DATA_PREF, text);
        return false;
    }
}

void LocalServiceProvider::ReportLoadFailure(const std::string& what)
{
    // Events go through the game service, which is still being made.
    Schedule::AfterFrames(this, 1, [what] { ServerLogs::CantLoadProfile(what); });
}

bool LocalServiceProvider::IsSaved() const
{
    try
    {
        return FileResourcesLoader::NoGroup().ReadFile(USER_DATA_FILE) == dataBackup;
    }
    catch (const std::runtime_error&)
    {
        return false;
    }
}

void LocalServiceProvider::OnLateUpdate()
{
    if (!std::exchange(needCommit, false) || !canSaveData)
        return;
    if (!data.User)
    {
        GameLogger::Warning("Trying save null data. This will kill the user! Data = null: False, "
                            "Data.User = null: True");
        return;
    }
    // Until the first user-info command has made the whole player, a save would only replace a good copy.
    if (const std::optional<std::string> missing = data.User->MissingPart())
    {
        GameLogger::Warning(fmt::format("{} Not saving a profile without {}", TAG, *missing));
        return;
    }

    if (Process::Get<SharedState>().StampsLastActionTime)
        data.User->LastActionTime = GameTime::Now();

    const std::string text = ToJsonText(data);
    // The file on disk stands as it was, and the profile is written whole again until the disk has room for it.
    const Action retry = Owner(this).Bind([this] {
        if (!saveRetry.IsActive())
            saveRetry = Schedule::After(
                this, SAVE_RETRY_SECONDS, [this] { Commit(); }, Clock::Real);
    });
    if (MayWriteOver(USER_DATA_FILE, text))
        WriteLater(USER_DATA_FILE, text, retry);
    else
        retry();
    if (std::optional<std::string> previous = std::exchange(dataBackup, text);
        previous && MayWriteOver(BACKUP_FILE, *previous))
        WriteLater(BACKUP_FILE, std::move(*previous));
    if (!wasFirstSafeInSession && MayWriteOver(LAST_SESSION_FILE, text))
    {
        wasFirstSafeInSession = true;
        WriteLater(LAST_SESSION_FILE, text);
    }
    if (MayWriteOver(USER_DATA_PREF, text))
        Preferences::Get().SetString(USER_DATA_PREF, text);
}

bool LocalServiceProvider::HasHandler(const Operation& operation) const
{
    return handlers->Has(operation);
}

Promise<> LocalServiceProvider::Send(const std::shared_ptr<Operation>& operation, bool)
{
    if (!isValid || !HasHandler(*operation))
        return Promise<>::Rejected(MakeError("Can't send"));

    GameLogger::Debug(
        fmt::format("{}--> Request local {}\r\n{}", TAG, operation->ToString(), operation->RequestJson().Text()));
    try
    {
        handlers->Run(*operation);
    }
    catch (const std::exception& error)
    {
        GameLogger::Warning(fmt::format("{} {} failed: {}", TAG, operation->ToString(), error.what()));
        return Promise<>::Rejected(std::current_exception());
    }

    operation->Response().IsLocal = true;
    ReportChangedItems(operation->Response());
    if (MobileServiceProvider::IsRecorded(*operation))
        operation->Common->Sequence = static_cast<std::uint32_t>(GetSequence());
    operation->OnResponse();
    return operation->Outcome;
}

void LocalServiceProvider::ReportChangedItems(BaseResponse& response)
{
    const ServerItems* stored = data.User ? data.User->Items.get() : nullptr;
    for (const auto& [itemId, change] : std::exchange(ChangeItems(), {}))
        response.ChangeItems[itemId] = {change, stored ? stored->GetCount(itemId) : 0};
}

void LocalServiceProvider::ClearUserData()
{
    canSaveData = false;
    ChangeItems().clear();
    for (const char* name : {REGISTER_DATA_FILE, USER_DATA_FILE, BACKUP_FILE, LAST_SESSION_FILE, SEQUENCE})
        FileResourcesLoader::NoGroup().RemoveJson(name, false);
    Game::MobileServiceProvider().ClearLogs();
    // Before signing out, which may send events: a numbered command would bring the sequence back.
    Game::MobileServiceProvider().InvalidateAll();

    UserRegisterData::EraseStored();
    if (AbstractSocialAdapter* adapter = Game::Social().Adapter())
        adapter->Logout();

    Game::ShopConfig().ClearProgress();
    Preferences& preferences = Preferences::Get();
    for (const char* key : {USER_DATA_PREF, StaticData::GRP_KEY})
        preferences.DeleteKey(key);
    preferences.SetInt(SEQUENCE, 0);
    preferences.Save();
}

}
