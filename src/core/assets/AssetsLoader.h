#pragma once

#include "engine/assets/Assets.h"
#include "engine/async/Promise.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <typeindex>

namespace tillwave
{

/// Loads assets by key, from an asset package when a catalogue lists the key and else from the built-in content.
/// A missing asset resolves as null; nothing here rejects.
class AssetsLoader : public Lifetime
{
public:
    using OnProgress = std::function<void(float)>;

    /// Requests for a key that is being loaded share that load, and only the first hears of its progress.
    template <Loadable T>
    Promise<Asset<T>> Load(const std::string& key, OnProgress onProgress = {})
    {
        return Typed<T>(LoadAny(KindOf<T>(), key, std::move(onProgress)));
    }

    /// Also remembers the result, even a miss, until `UnloadAll`.
    template <Loadable T>
    Promise<Asset<T>> LoadAndCache(const std::string& key, OnProgress onProgress = {})
    {
        return Typed<T>(LoadAndCacheAny(KindOf<T>(), key, std::move(onProgress)));
    }

    /// At once, and from the built-in content only.
    template <Loadable T>
    Asset<T> LoadSync(const std::string& key) const
    {
        return Assets::Load<T>(key);
    }

    /// Lets go of everything it holds, and frees the assets that nothing else refers to.
    Promise<> UnloadAll();

private:
    struct Kind
    {
        const std::type_info& Type;
        Asset<void> (*ReadBuiltIn)(const std::string& key);

        /// Goes past the engine's cache, where a packaged asset would pass for the built-in one of its key.
        Asset<void> (*ReadFile)(const std::string& key);
    };

    struct Cached
    {
        std::type_index Type;
        Asset<void> Value;
    };

    struct InFlight
    {
        std::type_index Type;
        Promise<Asset<void>> Result;
    };

    template <class T>
    static Kind KindOf()
    {
        return {typeid(T), [](const std::string& key) -> Asset<void> { return Assets::Load<T>(key); },
                [](const std::string& key) -> Asset<void> { return T::Load(key); }};
    }

    template <class T>
    static Promise<Asset<T>> Typed(const Promise<Asset<void>>& loading)
    {
        return loading.Then([](const Asset<void>& asset) { return std::static_pointer_cast<const T>(asset); });
    }

    Promise<Asset<void>> LoadAny(Kind kind, const std::string& key, OnProgress onProgress);
    Promise<Asset<void>> LoadAndCacheAny(Kind kind, const std::string& key, OnProgress onProgress);
    Asset<void> ReadBuiltIn(Kind kind, const std::string& key);
    Asset<void> ReadPackaged(Kind kind, const std::string& key);

    std::map<std::string, InFlight> nowLoading;
    std::map<std::string, Cached> cache;
    std::set<Asset<void>> loadedResources;
    std::map<std::string, std::weak_ptr<const void>> packagedInUse;
};

}
