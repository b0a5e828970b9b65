#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

/// Whole-file reading and writing. Safe on any thread.
///
/// What the program keeps lies in folders of its own, whose paths have no link on the way: a user may reach such a
/// folder through a link, which is resolved once when the folder is chosen. Below it, a link can only be damage. The
/// functions that take such a path follow none: a link in the place of a folder or a file on the way is logged, is
/// neither followed nor read, and a file's place is taken by a real file at the next write.
namespace tillwave::Files
{

enum class Access
{
    /// What the game keeps holds profiles, logs, receipts and keys: nobody else's business.
    OwnerOnly,
    /// As readable as the umask allows, for what the user takes elsewhere, such as pictures.
    Everyone
};

/// Nothing when the file is missing or cannot be read. Links are followed, as for a file that the user names: never
/// use it for a file that the program keeps, which `ReadKept` reads.
std::optional<std::string> Read(const std::filesystem::path& path);

/// The same for a file that the program keeps. Follows no link: the file is missing when one stands on the way.
std::optional<std::string> ReadKept(const std::filesystem::path& path);

/// Writes a temporary file, made afresh, and renames it over `path`, making the folders on the way. Follows no link.
/// On failure it throws `std::system_error` and the old file stands. The bytes reach the disk before the rename, and
/// the rename before it returns, so that after a power cut the file holds either the old bytes or the new ones whole; a
/// folder that the disk will not flush is logged, and the new file stands all the same.
void Replace(const std::filesystem::path& path, std::string_view bytes, Access access = Access::OwnerOnly);

/// `open`, closed on exec, of a file that the program keeps; -1 with `errno` ELOOP where a link stands on the way. With
/// `O_CREAT`, a link in the file's own place gives way to a new file.
int Open(const std::filesystem::path& path, int flags, unsigned mode = 0);

/// Makes the folder, with those on the way, and shuts everyone but its owner out of it, also when it was there before.
/// A link in its place gives way to a real folder. Only failing to make it is an error: a folder that cannot be
/// changed, on a read-only disk say, stays as it is.
void MakePrivateFolder(const std::filesystem::path& folder, std::error_code& error);

/// Whether `relative` stays below the folder it is joined to: not empty, not absolute and without "..".
bool StaysInside(std::string_view relative);

}
