/*
 * Reads and stores the static data files of numbered groups, each of which can exist as a built-in
 * resource and as a downloaded copy. Two version lists decide between them: the downloaded copy is
 * read only when its version is higher, and if reading it throws, it is struck from the list and
 * the built-in one is used. Groups without resources of their own borrow those of the default
 * group. `GetGroup` keeps one object per group for the whole process. Writes can run in the
 * background, so direct reads, writes and removals first wait until those are done.
 */
#include "service/staticfiles/FileResourcesLoader.h"

#include "engine/assets/Content.h"
#include "engine/async/Threads.h"
#include "engine/base/Files.h"
#include "engine/base/Process.h"
#include "engine/base/Random.h"
#include "engine/base/Strings.h"
#include "foundation/GameLogger.h"
#include "foundation/Utils.h"
#include "platform/storage/DataFolder.h"

#include <fmt/core.h>

#include <algorithm>
#include <map>
#include <set>

namespace tillwave
{

namespace fs = std::filesystem;

namespace
{

constexpr const char* TAG = "[FileResourcesLoader]";
// Names the folders both among the resources and in the data folder. `GroupFolders` recognises
// saved groups by it, so folders saved under another prefix would no longer be found or cleared.
constexpr std::string_view GROUP_PREFIX = "grp_";
constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";
constexpr std::int64_t DEFAULT_GROUP = 1;

// `GetGroup` hands out references into this map. They stay valid when more groups are added,
// because a `std::map` does not move its entries.
struct GroupCache
{
    std::map<std::int64_t, FileVersionsByGroup> Groups;
};

/// The files whose last write in the background failed.
struct FailingWrites
{
    // Touched only in the function posted to the main thread, so it needs no lock.
    std::set<fs::path> Files;
};

/// Safe on any thread. Gives the line to log when the write fails.
std::optional<std::string> Store(const fs::path& file, const std::string& text)
{
    try
    {
        // `ReadFile` takes off exactly what is added here, the mark in front and one line feed at
        // the end, so the two have to change together. The text "{}" takes 3 + 2 + 1 = 6 bytes on
        // disk.
        Files::Replace(file, fmt::format("{}{}\n", BYTE_ORDER_MARK, text));
        return std::nullopt;
    }
    catch (const std::exception& error)
    {
        return fmt::format("[WriteTextToFile] Save file '{}' err: {}", file.string(), error.what());
    }
}

std::string WithoutMark(std::string text)
{
    return text.starts_with(BYTE_ORDER_MARK) ? text.erase(0, BYTE_ORDER_MARK.size()) : text;
}

std::optional<std::vector<std::string>> Lines(const std::optional<std::string>& text)
{
    if (!text || text->empty())
        return std::nullopt;
    // The pair has to be replaced first; otherwise "\r\n" would turn into two line feeds and add
    // an empty line. "a\r\nb\rc" gives a, b and c.
    return Strings::Split(Strings::ReplaceAll(Strings::ReplaceAll(*text, "\r\n", "\n"), "\r", "\n"), '\n');
}

/// None, with a warning, for a file that is missing or empty.
std::optional<std::string> TextOrWarning(const FileVersionsByGroup& group, const std::string& name,
                                         std::string_view kind, std::string_view reader)
{
    // A queued write may be about to create the file, so the check for its existence has to wait
    // as well.
    Background::WaitUntilIdle();
    if (!fs::exists(group.GetJsonPath(name)))
    {
        GameLogger::Warning(fmt::format("{} {}.json doesn't exist", kind, name));
        return std::nullopt;
    }
    std::string text = group.ReadFile(name);
    if (!text.empty())
        return text;
    GameLogger::Warning(fmt::format("[{}] File {}.json exist but empty", reader, name));
    return std::nullopt;
}

/// Of the files that lie directly in it; -1 when it cannot be read.
std::int64_t FolderSize(const fs::path& folder)
try
{
    std::int64_t size = 0;
    // Subfolders are not entered. For the data folder itself this leaves out the group folders.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        if (entry.is_regular_file())
            size += static_cast<std::int64_t>(entry.file_size());
    return size;
}
catch (const fs::filesystem_error&)
{
    // A missing folder ends up here too, so -1 can be told from the 0 of an empty one. A sum that
    // was only partly counted is discarded.
    return -1;
}

std::vector<fs::path> GroupFolders()
{
    std::vector<fs::path> folders;
    std::error_code error;
    // With the error code, a data folder that cannot be opened gives an empty list instead of an
    // exception.
    for (const fs::directory_entry& entry : fs::directory_iterator(DataFolder::Get().Path(), error))
        if (entry.is_directory(error) && entry.path().filename().string().starts_with(GROUP_PREFIX))
            folders.push_back(entry.path());
    // A directory is listed in no fixed order. The paths are sorted as text, so "grp_10" comes
    // before "grp_2".
    std::ranges::sort(folders);
    return folders;
}

}

// A negative number is treated as 0, the group whose files lie directly in the data folder.
// Loading the built-in list can create other groups through `BuiltIn`.
FileVersionsByGroup::FileVersionsByGroup(std::int64_t group) : group(std::max<std::int64_t>(group, 0))
{
    resourceVersions = LoadJsonFromResources<FileVersions>(FileResourcesLoader::CRC_FILE).value_or(FileVersions());
    fileVersions = LoadJsonFromFile<FileVersions>(FileResourcesLoader::CRC_FILE, true);
}

std::int64_t FileVersionsByGroup::GetMax(const std::string& name) const
{
    return std::max(GetFromFiles(name), GetFromResources(name));
}

// Covers names found in either list. One found in both is visited twice with the same result:
// built in at 3 and downloaded at 5, it gets 5 both times.
FileVersions FileVersionsByGroup::GetMaxFilesVersion() const
{
    FileVersions versions;
    for (const FileVersions* list : {&resourceVersions, &fileVersions})
        for (const auto& [name, version] : *list)
            versions[name] = GetMax(name);
    return versions;
}

// `read` may run twice: if it throws halfway through the downloaded file, it is called again for
// the built-in one and must overwrite what the first run left. The `Json` lives only during the
// call, so `read` has to copy what it keeps.
bool FileVersionsByGroup::LoadJson(const std::string& name, const std::function<void(const Json&)>& read)
{
    const auto readDownloaded = [&] {
        const RawJson json = RawJson::Parse(ReadFile(name));
        // Thrown so that `TryDownloaded` treats a null document as a bad file and the built-in
        // copy gets its turn.
        if (json.IsNull())
            throw JsonError("the file holds null");
        read(*json);
    };
    return TryDownloaded(name, readDownloaded) || LoadJsonFromResources(name, read);
}

std::optional<std::string> FileVersionsByGroup::LoadText(const std::string& name)
{
    std::optional<std::string> text;
    // The condition runs first and fills `text`, which is used only if the read did not throw.
    return TryDownloaded(name, [&] { text = LoadTextFromFile(name); }) ? text : LoadTextFromResources(name);
}

std::optional<std::vector<std::string>> FileVersionsByGroup::LoadLines(const std::string& name)
{
    std::optional<std::vector<std::string>> lines;
    return TryDownloaded(name, [&] { lines = LoadTextLinesFromFile(name); }) ? lines : LoadLinesFromResources(name);
}

bool FileVersionsByGroup::TryDownloaded(const std::string& name, const std::function<void()>& read)
{
    // On a tie the built-in copy wins: 7 against 7 reads the resource, and only a downloaded 8
    // would be read from disk.
    if (GetFromResources(name) >= GetFromFiles(name))
        return false;
    try
    {
        read();
        return true;
    }
    catch (const std::exception& error)
    {
        // Without its entry the file no longer outranks the built-in copy. Saving the list keeps
        // that decision after a restart, so the bad file is not tried again each time.
        fileVersions.erase(name);
        SaveJson(FileResourcesLoader::CRC_FILE, fileVersions);
        GameLogger::Error(fmt::format("{} Bad file {}, read from the built-in copy instead\n{}", TAG,
                                      GetJsonPath(name).string(), error.what()));
        return false;
    }
}

// A missing or empty resource gives false without a log line; a resource that cannot be parsed or
// read gives false with an error.
bool FileVersionsByGroup::LoadJsonFromResources(const std::string& name,
                                                const std::function<void(const Json&)>& read) const
{
    // May be the default group instead of this one, so both the text and the path in the log are
    // taken from it.
    const FileVersionsByGroup& source = BuiltIn();
    const std::optional<std::string> text = source.ReadResource(name);
    if (!text || text->empty())
        return false;
    try
    {
        read(*RawJson::Parse(*text));
        return true;
    }
    catch (const std::exception& error)
    {
        GameLogger::Error(fmt::format("{} Bad file {}.json, whose table stays empty\n{}", TAG,
                                      source.GetResourcesPath(name), error.what()));
        return false;
    }
}

std::optional<std::string> FileVersionsByGroup::LoadTextFromFile(const std::string& name) const
{
    GameLogger::Debug(fmt::format("{} Loading {}.json from files", TAG, name));
    return TextOrWarning(*this, name, "File", "LoadJsonFromFile");
}

std::optional<std::vector<std::string>> FileVersionsByGroup::LoadTextLinesFromFile(const std::string& name) const
{
    GameLogger::Debug(fmt::format("{} Loading lines {}.json from files", TAG, name));
    return Lines(TextOrWarning(*this, name, "File lines", "LoadTextLinesFromFile"));
}

// An empty resource comes back as empty text, whereas `LoadLinesFromResources` gives none for it.
std::optional<std::string> FileVersionsByGroup::LoadTextFromResources(const std::string& name) const
{
    GameLogger::Debug(fmt::format("{} Loading {} from resources", TAG, name));
    return BuiltIn().ReadResource(name);
}

std::optional<std::vector<std::string>> FileVersionsByGroup::LoadLinesFromResources(const std::string& name) const
{
    GameLogger::Debug(fmt::format("{} Loading lines {} from resources", TAG, name));
    return Lines(BuiltIn().ReadResource(name));
}

// Looks only in this group's own folder. Falling back to the default group is up to the callers,
// which go through `BuiltIn` first.
std::optional<std::string> FileVersionsByGroup::ReadResource(const std::string& name) const
{
    const std::optional<std::string> text = Content::Read(GetResourcesPath(name) + ".json");
    return text ? std::optional(WithoutMark(*text)) : std::nullopt;
}

std::string FileVersionsByGroup::ReadFile(const std::string& name) const
{
    // Without the wait, a read soon after `WriteTextToFileLater` could still find the old
    // contents.
    Background::WaitUntilIdle();
    std::optional<std::string> text = Files::ReadKept(GetJsonPath(name));
    // The exception is what makes `TryDownloaded` turn to the built-in copy.
    if (!text)
        throw std::runtime_error("Cannot read " + GetJsonPath(name).string());
    // Takes off just the one line feed that `Store` added, so a text's own ending survives: "a\n"
    // is stored as "a\n\n" and comes back as "a\n".
    if (text->ends_with('\n'))
        text->pop_back();
    return WithoutMark(std::move(*text));
}

bool FileVersionsByGroup::SaveJsonString(const std::string& name, const std::string& text) const
{
    return FileResourcesLoader::WriteTextToFile(GetJsonPath(name), text);
}

// The version is entered only after the file has been written. The other way round, a failed write
// would leave a version that makes `TryDownloaded` choose a file that is missing or out of date.
void FileVersionsByGroup::SaveFileWithVersion(const std::string& name, const std::string& text, std::int64_t version)
{
    if (!SaveJsonString(name, text))
        return;
    fileVersions[name] = version;
    SaveJson(FileResourcesLoader::CRC_FILE, fileVersions);
}

void FileVersionsByGroup::RemoveJson(const std::string& name, bool needError) const
{
    // A write still in the queue would otherwise bring the file back after its removal.
    Background::WaitUntilIdle();
    std::error_code error;
    // Removing a file that does not exist is no error for `fs::remove`, so that case is never
    // logged.
    fs::remove(GetJsonPath(name), error);
    if (error && needError)
        GameLogger::Error(fmt::format("Can't remove {}\n{}", GetJsonPath(name).string(), error.message()));
}

fs::path FileVersionsByGroup::GetFilesGroupPath() const
{
    const fs::path& folder = DataFolder::Get().Path();
    return group == 0 ? folder : folder / fmt::format("{}{}", GROUP_PREFIX, group);
}

fs::path FileVersionsByGroup::GetJsonPath(const std::string& name) const
{
    // The group's reads, saves and removals on disk get their paths here, so this one check on the
    // name covers them all.
    if (!Files::StaysInside(name))
        throw std::invalid_argument("Not a file name: " + name);
    return GetFilesGroupPath() / (name + ".json");
}

std::string FileVersionsByGroup::GetResourcesGroupPath() const
{
    return group == 0 ? "Static/" : fmt::format("Static/{}{}/", GROUP_PREFIX, group);
}

// A group without a folder counts as 0, where `FolderSize` gives -1.
std::int64_t FileVersionsByGroup::GetGroupSize() const
{
    return std::max<std::int64_t>(FolderSize(GetFilesGroupPath()), 0);
}

// For a missing file, `safely` gives -1, and without it `fs::file_size` throws. A name that
// `GetJsonPath` refuses throws either way.
std::int64_t FileVersionsByGroup::GetFileSize(const std::string& name, bool safely) const
{
    if (!safely)
        return static_cast<std::int64_t>(fs::file_size(GetJsonPath(name)));
    std::error_code error;
    const std::uintmax_t size = fs::file_size(GetJsonPath(name), error);
    return error ? -1 : static_cast<std::int64_t>(size);
}

// Group 7, if the list of groups does not name it, reads the resources of group 1. Testing for the
// default group first spares it the lookup and keeps it from asking for itself while it is being
// made.
const FileVersionsByGroup& FileVersionsByGroup::BuiltIn() const
{
    const bool hasOwn = group == DEFAULT_GROUP || FileResourcesLoader::HasResources(group);
    return hasOwn ? *this : FileResourcesLoader::GetGroup(DEFAULT_GROUP);
}

FileVersionsByGroup& FileResourcesLoader::GetGroup(std::int64_t group)
{
    auto& groups = Process::Get<GroupCache>().Groups;
    // Making a group may ask for others, so it is made before it is put in.
    if (!groups.contains(group))
        groups.emplace(group, FileVersionsByGroup(group));
    return groups.at(group);
}

FileVersionsByGroup& FileResourcesLoader::NoGroup()
{
    return GetGroup(0);
}

// Without a readable list the result is empty, and `BuiltIn` then sends groups other than 0 and 1
// to the default group.
std::vector<std::int64_t> FileResourcesLoader::AvailableGroups()
{
    std::vector<std::int64_t> groups;
    for (const auto& [key, entry] : NoGroup().LoadJson<GroupsProbability>(GROUPS_FILE).value_or(GroupsProbability()))
        groups.push_back(entry.Id);
    return groups;
}

bool FileResourcesLoader::HasResources(std::int64_t group)
{
    // Group 0 must be answered without the list: the list is itself a file of group 0, and loading
    // it comes back here through `BuiltIn`, which would never end.
    return group == 0 || std::ranges::count(AvailableGroups(), group) > 0;
}

bool FileResourcesLoader::WriteTextToFile(const fs::path& file, const std::string& text)
{
    if (!Utils::CheckAvailableSpace(text, true))
        return false;

    // An older write of the same file may still be queued and would otherwise land after this one
    // and overwrite the newer text.
    Background::WaitUntilIdle();
    const std::optional<std::string> failure = Store(file, text);
    if (failure)
        GameLogger::Error(*failure);
    return !failure;
}

// `text` is called on the background thread, so it must not use data that the main thread may
// change meanwhile. As the text does not exist yet, the caller gives its `size` for the space
// check.
void FileResourcesLoader::WriteTextToFileLater(const fs::path& file, std::size_t size,
                                               std::function<std::string()> text, Action onFailure)
{
    if (!Utils::CheckAvailableSpace(static_cast<std::int64_t>(size), true))
    {
        // With too little space the callback runs at once, before this method returns; after a
        // failed write it runs later, on the main thread.
        if (onFailure)
            onFailure();
        return;
    }

    Background::Run([file, text = std::move(text), onFailure = std::move(onFailure), mainThread = MainThread::Get()] {
        // `Store` and `text` run while the captures are being made, still on the background
        // thread. Only the logging and the callback move to the main thread.
        mainThread.Post([file, onFailure, failure = Store(file, text())] {
            // On a full disk the same write fails over and over: only the first of a row is worth a line.
            std::set<fs::path>& failing = Process::Get<FailingWrites>().Files;
            if (!failure)
            {
                if (failing.erase(file) > 0)
                    GameLogger::Info(fmt::format("[WriteTextToFile] Saved file '{}' again", file.string()));
                return;
            }
            // `insert` reports true only for a file not yet in the set. Three failures followed by
            // a success give one error line and one line that saving works again, while
            // `onFailure` runs all three times.
            if (failing.insert(file).second)
                GameLogger::Error(*failure);
            if (onFailure)
                onFailure();
        });
    });
}

void FileResourcesLoader::WriteTextToFileLater(const fs::path& file, std::string text, Action onFailure)
{
    // Taken before the call because the order in which arguments are evaluated is not fixed, and a
    // text already moved away has lost its size.
    const std::size_t size = text.size();
    WriteTextToFileLater(
        file, size, [text = std::move(text)] { return text; }, std::move(onFailure));
}

std::vector<int> FileResourcesLoader::GetSavedGroupsNums()
{
    std::vector<int> groups;
    // "grp_12" gives 12; a folder with no number after the prefix is passed over.
    for (const fs::path& folder : GroupFolders())
        if (const auto group = Strings::Parse<int>(folder.filename().string().substr(GROUP_PREFIX.size())))
        {
            GameLogger::Debug(fmt::format("Adding group {}", *group));
            groups.push_back(*group);
        }
    return groups;
}

// Gives -1 for a missing folder, unlike `GetGroupSize`, so callers that add sizes up must allow
// for it.
std::int64_t FileResourcesLoader::GetLogsFolderSize()
{
    return FolderSize(DataFolder::Get().Path() / "Logs");
}

// Only the group folders go; files of group 0 lie directly in the data folder and stay. A folder
// that cannot be removed is logged and does not stop the others.
void FileResourcesLoader::ClearAllGroups()
{
    GameLogger::Debug(fmt::format("{} Clearing all groups.", TAG));
    for (const fs::path& folder : GroupFolders())
    {
        std::error_code error;
        fs::remove_all(folder, error);
        if (error)
            GameLogger::Warning(fmt::format("Can't remove {}\n{}", folder.string(), error.message()));
        else
            GameLogger::Debug(fmt::format("{} Cleared group {}.", TAG, folder.filename().string()));
    }
}

void GroupProbability::Describe(Fields<GroupProbability>& fields)
{
    fields.Add("id", &GroupProbability::Id);
    // The key reads like a version but holds the weight that `GetRandomGroup` draws with.
    fields.Add("ver", &GroupProbability::Probability);
}

// Draws an entry in proportion to its weight, and the weights need not add up to 1. With weights 1
// and 3 and a random value of 0.5, `left` starts at 2, falls to 1 after the first entry and to -2
// after the second, which is chosen. An empty list gives the default group.
int GroupsProbability::GetRandomGroup() const
{
    double total = 0;
    for (const auto& [key, entry] : *this)
        total += entry.Probability;

    double left = Random::Value() * total;
    int chosen = DEFAULT_GROUP;
    for (const auto& [key, entry] : *this)
    {
        // Set before the test, so that the last entry is chosen if rounding keeps `left` from
        // falling below zero.
        chosen = entry.Id;
        left -= entry.Probability;
        // Strictly below zero, so an entry of weight 0 does not end the search even when `left` is
        // exactly 0.
        if (left < 0)
            break;
    }
    return chosen;
}

}
