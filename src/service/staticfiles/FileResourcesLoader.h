// The game's JSON files on the device. Each test group has a folder of downloaded static data, which compete by
// version with the copies built into the game. Group 0 is the data folder itself, where the profile lives.
#pragma once

#include "engine/async/Signal.h"
#include "engine/base/Fields.h"
#include "service/staticfiles/StaticDataFileName.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tillwave
{

/// One group's files. Names come without ".json".
class FileVersionsByGroup
{
public:
    explicit FileVersionsByGroup(std::int64_t group);

    std::int64_t GetFromFiles(const std::string& name) const { return fileVersions.ValueOr(name); }
    std::int64_t GetFromResources(const std::string& name) const { return resourceVersions.ValueOr(name); }
    std::int64_t GetMax(const std::string& name) const;
    FileVersions GetMaxFilesVersion() const;

    /// The downloaded copy when it is newer and fits a T, else the built-in one; none when that does not fit either.
    template <class T>
    std::optional<T> LoadJson(const std::string& name)
    {
        std::optional<T> value;
        LoadJson(name, [&](const Json& json) { value = FromJson<T>(json); });
        return value;
    }

    /// The same with a reader of one's own, which throws to refuse a copy. False when none was taken.
    bool LoadJson(const std::string& name, const std::function<void(const Json&)>& read);
    /// The newer copy; none when it is missing or empty.
    std::optional<std::string> LoadText(const std::string& name);
    std::optional<std::vector<std::string>> LoadLines(const std::string& name);

    /// Throws when the file is missing or does not fit a T, unless `safely`, which gives an empty T.
    template <class T>
    T LoadJsonFromFile(const std::string& name, bool safely) const
    {
        try
        {
            return FromJsonText<T>(ReadFile(name));
        }
        catch (const std::exception&)
        {
            if (!safely)
                throw;
            return T{};
        }
    }

    template <class T>
    std::optional<T> LoadJsonFromResources(const std::string& name) const
    {
        std::optional<T> value;
        LoadJsonFromResources(name, [&](const Json& json) { value = FromJson<T>(json); });
        return value;
    }

    bool LoadJsonFromResources(const std::string& name, const std::function<void(const Json&)>& read) const;
    std::optional<std::string> LoadTextFromFile(const std::string& name) const;
    std::optional<std::string> LoadTextFromResources(const std::string& name) const;
    std::optional<std::vector<std::string>> LoadTextLinesFromFile(const std::string& name) const;
    std::optional<std::vector<std::string>> LoadLinesFromResources(const std::string& name) const;
    /// The text of the file on the device; throws when it cannot be read.
    std::string ReadFile(const std::string& name) const;

    template <class T>
    bool SaveJson(const std::string& name, const T& record) const
    {
        return SaveJsonString(name, ToJsonText(record));
    }

    bool SaveJsonString(const std::string& name, const std::string& text) const;
    /// The version counts only when the file was written.
    void SaveFileWithVersion(const std::string& name, const std::string& text, std::int64_t version);
    void RemoveJson(const std::string& name, bool needError) const;

    std::filesystem::path GetFilesGroupPath() const;
    std::filesystem::path GetJsonPath(const std::string& name) const;
    /// Content keys.
    std::string GetResourcesGroupPath() const;
    std::string GetResourcesPath(const std::string& name) const { return GetResourcesGroupPath() + name; }

    /// Bytes.
    std::int64_t GetGroupSize() const;
    /// Throws for a missing file, unless `safely`, which gives -1.
    std::int64_t GetFileSize(const std::string& name, bool safely) const;

private:
    /// This group, or group 1 when this one has no built-in copies.
    const FileVersionsByGroup& BuiltIn() const;
    std::optional<std::string> ReadResource(const std::string& name) const;
    /// Runs `read` if the downloaded copy is the newer one, and says whether that worked. A copy that makes it throw no
    /// longer counts.
    bool TryDownloaded(const std::string& name, const std::function<void()>& read);

    std::int64_t group;
    FileVersions fileVersions;
    FileVersions resourceVersions;
};

namespace FileResourcesLoader
{

inline constexpr const char* CRC_FILE = "files_crc";
inline constexpr const char* MODEL_DATA_FILE = "model_data";
inline constexpr const char* GROUPS_FILE = "reg_groups";

/// Made on first use and kept for the process.
FileVersionsByGroup& GetGroup(std::int64_t group);
FileVersionsByGroup& NoGroup();

/// The groups that have built-in copies.
std::vector<std::int64_t> AvailableGroups();
bool HasResources(std::int64_t group);

/// Replaces the file by a byte-order mark, the text and a line feed. False, and logged, when there is no room or the
/// write fails; the old file then stands.
bool WriteTextToFile(const std::filesystem::path& file, const std::string& text);

/// The same on the background thread, for the files that are written during play. `text` is called there, and gives
/// about `size` bytes. Writes keep their order, and reading, writing or removing a file here waits for them. Of a row
/// of failed writes of one file, the first is logged; `onFailure` hears of each on the main thread, and of no room.
void WriteTextToFileLater(const std::filesystem::path& file, std::size_t size, std::function<std::string()> text,
                          Action onFailure = {});
void WriteTextToFileLater(const std::filesystem::path& file, std::string text, Action onFailure = {});

/// The groups that have a folder on the device.
std::vector<int> GetSavedGroupsNums();
/// Bytes; -1 when the folder of the saved client logs cannot be read.
std::int64_t GetLogsFolderSize();
void ClearAllGroups();

}

struct GroupProbability
{
    int Id = 0;
    int Probability = 0;

    static void Describe(Fields<GroupProbability>& fields);
};

/// The table in `GROUPS_FILE`, from which a new player's group is drawn.
class GroupsProbability : public OrderedMap<std::string, GroupProbability>
{
public:
    /// By weight; 1 for an empty table.
    int GetRandomGroup() const;
};

}
