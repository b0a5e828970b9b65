/*
 * Turns keys into copies of templates on top of the asset loader. A copy is made after the load,
 * inside the template's package if it comes from one, and failures along the way end in an empty
 * reference.
 */
#include "core/assets/AssetsManager.h"

#include "core/assets/AssetPackages.h"

namespace tillwave
{

bool AssetsManager::HasAddressable(const std::string& key)
{
    return AssetPackages::Get().Has(key);
}

bool AssetsManager::CheckKey(const std::string& key)
{
    if (key.empty())
        Log::Error("[ERROR] path null: True loader null: False");
    return !key.empty();
}

Promise<Ref<Object>> AssetsManager::CreateObject(const std::string& key, Object* parent, bool needCache)
{
    // The load ends in a later frame, when the parent pointer may dangle. It is therefore used
    // only after this owner has been found alive.
    const Owner place = parent ? Owner(parent) : Owner();
    return Create<Template>(key, needCache).Then([key, parent, place](const Asset<Template>& source) {
        Ref<Object> made;
        const auto make = [&] { made = place.IsAlive() ? Instantiate(source, parent) : nullptr; };

        // A copy reads the models and sprites that it names, which may lie in its package.
        const AssetPackages& packages = AssetPackages::Get();
        packages.CanLocate(key, "Template") ? packages.ReadFrom(key, make) : make();
        return made;
    });
}

Ref<Object> AssetsManager::Instantiate(const Asset<Template>& source, Object* parent)
{
    Ref<Object> made;
    // A null source, from an empty key or a missing template, and a copy that throws both give an
    // empty result.
    if (source)
        Log::Guard([&] { made = source->Instantiate(parent); });
    return made;
}

}
