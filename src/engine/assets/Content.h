#pragma once

#include "engine/base/Fields.h"

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace tillwave
{

/// A content file that is missing or cannot be used; the message names the file and the field.
class ContentError : public std::runtime_error
{
public:
    ContentError(const std::string& file, const std::string& problem) : runtime_error(file + ": " + problem) {}
};

/// The game's read-only files, by their path below the content folder. A path that is absolute or holds ".." is
/// missing.
namespace Content
{

std::optional<std::filesystem::path> Find(std::string_view file);
std::optional<std::string> Read(std::string_view file);

/// The paths of all files below `folder` that end in `extension`, without it, sorted.
std::vector<std::string> List(std::string_view folder, std::string_view extension);

/// Parses the file and reads it strictly; a `JsonError` from either, or a missing file, becomes a `ContentError`.
void ReadJson(const std::string& file, const std::function<void(const Json&)>& read);

template <class T>
T ReadRecord(const std::string& file)
{
    T record{};
    ReadJson(file, [&](const Json& json) { tillwave::ReadJson(json, record); });
    return record;
}

/// Makes the files of another folder, such as an asset package, count as content; the last one mounted wins.
void Mount(const std::filesystem::path& folder);
void Unmount(const std::filesystem::path& folder);

}

}
