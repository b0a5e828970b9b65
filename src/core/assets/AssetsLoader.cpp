/*
 * Answers a request from a load in flight, then from the cache, and otherwise reads the asset one
 * frame later. Assets travel without their type, so each entry records the type it was asked for,
 * and the templates in the header restore it. Built-in assets are held until UnloadAll, while
 * packaged ones are only tracked weakly unless they are cached.
 */
#include "core/assets/AssetsLoader.h"

#include "core/assets/AssetPackages.h"
#include "engine/async/Schedule.h"
#include "engine/base/Strings.h"

namespace tillwave
{
namespace
{

constexpr int PACKAGE_ATTEMPTS = 2;

}

Promise<Asset<void>> AssetsLoader::LoadAny(Kind kind, const std::string& key, OnProgress onProgress)
{
    if (const auto loading = nowLoading.find(key); loading != nowLoading.end() && loading->second.Type == kind.Type)
        return loading->second.Result;
    // A key has one cached type. If it is cached as a sprite and asked for as a template, the
    // answer is null and nothing is read.
    if (const auto cached = cache.find(key); cached != cache.end())
        return Promise<Asset<void>>::Resolved(cached->second.Type == kind.Type ? cached->second.Value : nullptr);

    const Promise<Asset<void>> result;
    // Replaces a load of the same key under another type. That load still finishes for those who
    // wait for it, but is no longer shared.
    nowLoading.insert_or_assign(key, InFlight{kind.Type, result});
    Schedule::AfterFrames(this, 1, [=, this] {
        const bool isPackaged = AssetPackages::Get().CanLocate(key, Strings::TypeName(kind.Type));
        Asset<void> asset;
        Log::Guard([&] { asset = isPackaged ? ReadPackaged(kind, key) : ReadBuiltIn(kind, key); });
        // Found by its promise and not by key, since the key may by now belong to a load of
        // another type. It goes before Resolve, so that listeners asking for the key again do not
        // meet a finished load.
        std::erase_if(nowLoading, [&](const auto& entry) { return entry.second.Result == result; });
        // Progress is reported once, as complete, even for a miss. The guard keeps a throwing
        // listener from leaving the promise unresolved.
        if (onProgress)
            Log::Guard([&] { onProgress(1); });
        result.Resolve(asset);
    });
    return result;
}

Promise<Asset<void>> AssetsLoader::LoadAndCacheAny(Kind kind, const std::string& key, OnProgress onProgress)
{
    return LoadAny(kind, key, std::move(onProgress)).Then(this, [=, this](const Asset<void>& asset) {
        // Requests that shared one load all come through here; the first fills the entry and the
        // others leave it as it is.
        cache.try_emplace(key, Cached{kind.Type, asset});
        return asset;
    });
}

Asset<void> AssetsLoader::ReadBuiltIn(Kind kind, const std::string& key)
{
    const Asset<void> asset = kind.ReadBuiltIn(key);
    if (asset)
        loadedResources.insert(asset);
    return asset;
}

Asset<void> AssetsLoader::ReadPackaged(Kind kind, const std::string& key)
{
    // Reuses the asset while somebody still holds it. An expired or new entry gives null, which
    // leads to a read.
    Asset<void> asset = packagedInUse[key].lock();
    for (int attempt = 0; attempt < PACKAGE_ATTEMPTS && !asset; ++attempt)
    {
        try
        {
            AssetPackages::Get().ReadFrom(key, [&] { asset = kind.ReadFile(key); });
        }
        catch (const ContentError& error)
        {
            // Only a ContentError leads to another attempt here; other exceptions leave the method
            // and end in the guard of LoadAny, which then resolves with null.
            Log::Warning(error.what());
        }
    }
    if (!asset)
        Log::Error("Error while loading Addressable " + key);
    packagedInUse[key] = asset;
    return asset;
}

Promise<> AssetsLoader::UnloadAll()
{
    // The weak entries of packaged assets can stay, as they keep nothing alive.
    cache.clear();
    loadedResources.clear();

    // What was destroyed in this frame holds on to its assets until the frame ends.
    return Schedule::Frames(1).Then(Assets::UnloadUnused);
}

}
