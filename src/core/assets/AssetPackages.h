#pragma once

#include "engine/async/Promise.h"
#include "engine/scene/Scene.h"

#include <filesystem>
#include <functional>
#include <map>
#include <string>

namespace tillwave
{

/// The asset packages: each folder of content/Packages holds a "catalog.json", which gives the kind of each of its keys
/// ("Scene", "Template", "Sprite"...), and their files laid out as in the content folder. Those count as content only
/// while something is read from their package.
class AssetPackages
{
public:
    AssetPackages();

    static AssetPackages& Get();

    bool Has(const std::string& key) const { return entries.contains(key); }
    bool CanLocate(const std::string& key, const std::string& kind) const;

    /// Runs `read` with the package that lists `key` in place; throws `ContentError` when none does.
    void ReadFrom(const std::string& key, const std::function<void()>& read) const;

    /// Loads the scene beside the others in the next frame, or rejects with the `ContentError`.
    Promise<Ref<Scene>> LoadScene(const std::string& key) const;

private:
    struct Entry
    {
        std::string Kind;
        std::filesystem::path Folder;
    };

    std::map<std::string, Entry> entries;
};

}
