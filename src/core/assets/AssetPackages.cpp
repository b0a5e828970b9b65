/*
 * Indexes the keys of the asset packages once, from their catalogues, and lends a package's folder
 * to the content system for the length of a single read. Lookups use the index alone, while
 * ReadFrom and LoadScene mount the folder around the actual reading.
 */
#include "core/assets/AssetPackages.h"

#include "engine/assets/Content.h"
#include "engine/async/Schedule.h"
#include "engine/base/Process.h"

namespace tillwave
{
namespace
{

// Ties the mounting to a scope, so the folder is unmounted even when the read throws. A copy would
// unmount it a second time, hence no copying.
class Mounted
{
public:
    explicit Mounted(std::filesystem::path package) : folder(std::move(package)) { Content::Mount(folder); }
    ~Mounted() { Content::Unmount(folder); }
    Mounted(const Mounted&) = delete;
    Mounted& operator=(const Mounted&) = delete;

private:
    std::filesystem::path folder;
};

}

AssetPackages::AssetPackages()
{
    constexpr const char* CATALOG = "/catalog.json";
    // Each catalogue is guarded separately, so a broken one costs only its own package. A key
    // listed by two packages belongs to the one read last.
    for (const std::string& package : Content::List("Packages", CATALOG))
        Log::Guard([&] {
            const std::string file = package + CATALOG;
            for (const auto& [key, kind] : Content::ReadRecord<std::map<std::string, std::string>>(file))
                entries[key] = {kind, Content::Find(file)->parent_path()};
        });
}

AssetPackages& AssetPackages::Get()
{
    return Process::Get<AssetPackages>();
}

bool AssetPackages::CanLocate(const std::string& key, const std::string& kind) const
{
    return Has(key) && entries.at(key).Kind == kind;
}

void AssetPackages::ReadFrom(const std::string& key, const std::function<void()>& read) const
{
    if (!Has(key))
        throw ContentError(key, "no asset package lists it");
    // The folder is in place only until read returns, so read must finish its work at once and not
    // put it off to a later frame.
    const Mounted package(entries.at(key).Folder);
    read();
}

Promise<Ref<Scene>> AssetPackages::LoadScene(const std::string& key) const
{
    // The key is captured by value, as the caller's string may be gone by the next frame.
    return Schedule::Frames(1).Then([key] {
        Ref<Scene> scene;
        Get().ReadFrom(key, [&] { scene = Scene::Load(key); });
        return scene;
    });
}

}
