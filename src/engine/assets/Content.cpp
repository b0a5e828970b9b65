/*
 * Finds, lists and reads files across an ordered list of root folders, which starts with the
 * content folder from the engine's options. `Read` and `ReadJson` both go through `Find`, so the
 * first root that holds a file hides the same path in later roots. Mounting puts a folder at the
 * front of that list.
 */
#include "engine/assets/Content.h"

#include "engine/Engine.h"
#include "engine/base/Files.h"

#include <set>

namespace tillwave::Content
{
namespace
{

struct Folders
{
    /// In the order they are searched.
    std::vector<std::filesystem::path> Roots{Engine::Get().Options().ContentFolder};
};

std::vector<std::filesystem::path>& Roots()
{
    return Process::Get<Folders>().Roots;
}

}

std::optional<std::filesystem::path> Find(std::string_view file)
{
    if (!Files::StaysInside(file))
        return std::nullopt;
    std::error_code ignored;
    for (const std::filesystem::path& root : Roots())
        if (std::filesystem::is_regular_file(root / file, ignored))
            return root / file;
    return std::nullopt;
}

std::optional<std::string> Read(std::string_view file)
{
    const auto path = Find(file);
    return path ? Files::Read(*path) : std::nullopt;
}

std::vector<std::string> List(std::string_view folder, std::string_view extension)
{
    if (!Files::StaysInside(folder))
        return {};
    // The set merges a path found in several roots into one key and gives the sorted order. With
    // the extension ".json", "ui/menu.json" becomes "ui/menu".
    std::set<std::string> keys;
    // Lets a root that lacks the folder count as empty instead of throwing.
    std::error_code ignored;
    for (const std::filesystem::path& root : Roots())
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root / folder, ignored))
            if (const std::string file = entry.path().lexically_relative(root);
                entry.is_regular_file() && file.ends_with(extension))
                keys.insert(file.substr(0, file.size() - extension.size()));
    return {keys.begin(), keys.end()};
}

void ReadJson(const std::string& file, const std::function<void(const Json&)>& read)
{
    const std::optional<std::string> text = Read(file);
    if (!text)
        throw ContentError(file, "no such file");
    try
    {
        const StrictReading strict;
        read(*RawJson::Parse(*text));
    }
    catch (const JsonError& error)
    {
        throw ContentError(file, error.what());
    }
}

void Mount(const std::filesystem::path& folder)
{
    // Mounting a folder again moves it to the front instead of listing it twice.
    Unmount(folder);
    Roots().insert(Roots().begin(), folder);
}

void Unmount(const std::filesystem::path& folder)
{
    // Paths compare as written, so unmounting needs the spelling used to mount.
    std::erase(Roots(), folder);
}

}
