#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

/// Whole-file reading and writing. Safe on any thread.
namespace tillwave::Files
{

enum class Access
{
    /// What the game keeps holds profiles, logs, receipts and keys: nobody else's business.
    OwnerOnly,
    /// As readable as the umask allows, for what the user takes elsewhere, such as pictures.
    Everyone
};

/// Nothing when the file is missing or cannot be read.
std::optional<std::string> Read(const std::filesystem::path& path);

/// Writes a temporary file and renames it over `path`, making the folders on the way. On failure it throws
/// `std::system_error` and the old file stands.
void Replace(const std::filesystem::path& path, std::string_view bytes, Access access = Access::OwnerOnly);

/// Makes the folder, with those on the way, and shuts everyone but its owner out of it, also when it was there before.
/// Only failing to make it is an error: a folder that cannot be changed, on a read-only disk say, stays as it is.
void MakePrivateFolder(const std::filesystem::path& folder, std::error_code& error);

/// Whether `relative` stays below the folder it is joined to: not empty, not absolute and without "..".
bool StaysInside(std::string_view relative);

}
