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
    const Owner place = parent ? Owner(parent) : Owner();
    return Create<Template>(key, needCache).Then([parent, place](const Asset<Template>& source) {
        return place.IsAlive() ? Instantiate(source, parent) : nullptr;
    });
}

Ref<Object> AssetsManager::Instantiate(const Asset<Template>& source, Object* parent)
{
    Ref<Object> made;
    if (source)
        Log::Guard([&] { made = source->Instantiate(parent); });
    return made;
}

}
