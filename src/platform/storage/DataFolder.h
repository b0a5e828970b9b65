#pragma once

#include <filesystem>
#include <string_view>

namespace tillwave
{

/// The folder that holds everything the game keeps between runs. Only one copy of the game can have it open.
class DataFolder
{
public:
    /// Makes the folder when it is missing. Throws `std::runtime_error`, with a line fit for the user, when it cannot
    /// be made or another copy has it. One that cannot be written, on a read-only disk, is only warned of.
    explicit DataFolder(const std::filesystem::path& folder);
    ~DataFolder();
    DataFolder(const DataFolder&) = delete;
    DataFolder& operator=(const DataFolder&) = delete;

    static DataFolder& Get();

    /// "tillwave" in the user's XDG data folder.
    static std::filesystem::path DefaultPath();

    const std::filesystem::path& Path() const { return path; }

    /// Throws `std::invalid_argument` for a path that would leave the folder.
    std::filesystem::path PathOf(std::string_view relative) const;

private:
    std::filesystem::path path;
    int lockFile = -1;
};

}
