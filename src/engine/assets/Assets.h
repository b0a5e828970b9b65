#pragma once

#include "engine/assets/Content.h"

#include <memory>
#include <typeindex>

namespace tillwave
{

/// Something loaded from the content and shared: a template, model, sprite or sound. Null stands for none.
template <class T>
using Asset = std::shared_ptr<const T>;

/// An asset class has `static Asset<T> Load(const std::string& key)`, which gives null when there is no such file
/// and throws `ContentError` for a broken one. A key is the file's path without its extension.
template <class T>
concept Loadable = requires(const std::string& key)
{
    T::Load(key);
};

namespace Assets
{

Asset<void> Cached(std::type_index type, const std::string& key, Asset<void> (*load)(const std::string&));

/// Loads each key once. Null when it is missing, or broken, which is logged.
template <Loadable T>
Asset<T> Load(const std::string& key)
{
    return std::static_pointer_cast<const T>(
        Cached(typeid(T), key, [](const std::string& name) -> Asset<void> { return T::Load(name); }));
}

/// Frees the assets that nothing refers to.
void UnloadUnused();

}

/// A member that holds an asset, written in JSON as its key; "" is none. T must be complete where the member is
/// described.
template <Loadable T>
struct Codec<std::shared_ptr<const T>>
{
    static void Read(const Json& json, Asset<T>& asset)
    {
        const std::string key = JsonAccess::ReadText(json);
        asset = key.empty() ? nullptr : Assets::Load<T>(key);
        if (!asset && !key.empty())
            throw JsonError("cannot load \"" + key + "\"");
    }
};

}
