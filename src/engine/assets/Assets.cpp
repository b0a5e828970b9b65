/*
 * Shares loaded assets through one process-wide cache, keyed by type and then by key, and drops
 * the entries that only the cache still holds.
 */
#include "engine/assets/Assets.h"

#include "engine/base/Log.h"
#include "engine/base/Process.h"

#include <map>
#include <unordered_map>

namespace tillwave::Assets
{
namespace
{

struct Cache
{
    // Nodes of a `std::map` stay put, so the reference `Cached` holds survives a nested load that
    // adds another type.
    std::map<std::type_index, std::unordered_map<std::string, Asset<void>>> ByType;
};

}

Asset<void> Cached(std::type_index type, const std::string& key, Asset<void> (*load)(const std::string&))
{
    auto& loaded = Process::Get<Cache>().ByType[type];
    if (const auto found = loaded.find(key); found != loaded.end())
        return found->second;
    try
    {
        const Asset<void> asset = load(key);
        // Null is not stored, so a missing or broken asset is tried again at the next request.
        if (asset)
            loaded[key] = asset;
        return asset;
    }
    catch (const ContentError&)
    {
        Log::Exception();
        return nullptr;
    }
}

void UnloadUnused()
{
    // Freeing one asset can leave those it referred to unused.
    for (bool freed = true; std::exchange(freed, false);)
        for (auto& [type, loaded] : Process::Get<Cache>().ByType)
            freed |= std::erase_if(loaded, [](const auto& entry) { return entry.second.use_count() == 1; }) > 0;
}

}
