#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

/// Whole-file reading and writing. Safe on any thread.
namespace tillwave::Files
{

enum class Access
{
    Default,
    OwnerOnly
};

/// Nothing when the file is missing or cannot be read.
std::optional<std::string> Read(const std::filesystem::path& path);

/// Writes a temporary file and renames it over `path`, making the folders on the way. On failure it throws
/// `std::system_error` and the old file stands.
void Replace(const std::filesystem::path& path, std::string_view bytes, Access access = Access::Default);

/// Whether `relative` stays below the folder it is joined to: not empty, not absolute and without "..".
bool StaysInside(std::string_view relative);

}
