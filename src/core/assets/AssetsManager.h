#pragma once

#include "core/assets/AssetsLoader.h"
#include "engine/scene/Template.h"
#include "foundation/Singleton.h"

#include <string>

namespace tillwave
{

/// Where the game gets assets by key, and copies of templates. What is missing comes back empty.
class AssetsManager final : public Singleton<AssetsManager>
{
public:
    static AssetsLoader& Loader() { return Singleton::Create().loader; }

    /// Whether an asset package lists the key.
    static bool HasAddressable(const std::string& key);

    /// A new copy of the template `key`, as its top `Object` or that object's component T. Empty when the parent has
    /// been destroyed meanwhile.
    template <class T = Object>
    static Promise<Ref<T>> Create(const std::string& key, Object* parent = nullptr,
                                  bool needCache = false) requires(!Loadable<T>)
    {
        return CreateObject(key, parent, needCache).Then([](const Ref<Object>& made) { return PartOf<T>(made); });
    }

    /// An asset that is not a template, such as a sprite. Assets never change, so it is shared instead of copied.
    template <Loadable T>
    static Promise<Asset<T>> Create(const std::string& key, bool needCache = false)
    {
        if (!CheckKey(key))
            return Promise<Asset<T>>::Resolved(nullptr);
        return needCache ? Loader().LoadAndCache<T>(key) : Loader().Load<T>(key);
    }

    /// At once, and from the built-in content only.
    template <class T = Object>
    static Ref<T> CreateSync(const std::string& key, Object* parent = nullptr)
    {
        return PartOf<T>(Instantiate(Loader().LoadSync<Template>(key), parent));
    }

private:
    static bool CheckKey(const std::string& key);
    static Promise<Ref<Object>> CreateObject(const std::string& key, Object* parent, bool needCache);
    static Ref<Object> Instantiate(const Asset<Template>& source, Object* parent);

    /// A copy without the wanted component is of no use to the caller, who could not even destroy it.
    template <class T>
    static Ref<T> PartOf(const Ref<Object>& made)
    {
        const Ref<T> part = made ? Codec<Ref<T>>::On(*made) : nullptr;
        if (made && !part)
            made->DestroyNow();
        return part;
    }

    AssetsLoader loader;
};

}
