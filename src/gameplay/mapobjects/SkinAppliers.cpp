/*
 * Applies a chosen skin to map objects, either by showing one of several child objects or by
 * swapping materials. TryToSetSkin is the common entry point, and StoredSkin calls it with the
 * skin from the user's data once the map object is initialised. A skin number may exceed what was
 * authored, and each class settles that in its own way.
 */
#include "gameplay/mapobjects/SkinAppliers.h"

#include "foundation/Util.h"
#include "gameplay/mapobjects/goods/MapObjectSlot.h"
#include "player/UserMapObject.h"
#include "service/serverobjects/ServerMaps.h"

#include <algorithm>

namespace tillwave
{

namespace
{

const RegisterComponents<ProductSkin, CashierSkin, VipSkin, CopterSkin> registered;

// Both limits are indexes from 0, so there are three levels and three skins.
constexpr int LAST_LEVEL = 2;
constexpr int LAST_SKIN = 2;

/// Shows the object at `shown` and hides the others.
void ShowOnly(const std::vector<Ref<Object>>& objects, int shown)
{
    // An index outside the list, such as -1, hides all of them.
    for (int index = 0; index < std::ssize(objects); ++index)
        Util::SetActive(objects[index], index == shown);
}

void Dress(const std::vector<Ref<ModelRenderer>>& renderers, const Material& material)
{
    for (const Ref<ModelRenderer>& renderer : renderers)
        renderer->SetMaterial(material);
}

template <class Skin>
const Skin& Nearest(const std::vector<Skin>& skins, int skin)
{
    // Needs a non-empty list, which the callers check first. With three skins, 7 gives the last
    // and -1 the first.
    return skins[std::clamp(skin, 0, static_cast<int>(skins.size()) - 1)];
}

}

void ProductSkin::Describe(Fields<ProductSkin>& fields)
{
    fields.Add("levels", &ProductSkin::levels);
}

void ProductSkin::TryToSetSkin(int level, int skin)
{
    // Levels count from 1 and the list from 0: level 1 shows entry 0, level 5 shows entry 2, and
    // level 0 also shows entry 0.
    const int shownLevel = std::clamp(level - 1, 0, LAST_LEVEL);
    // The other levels are visited too and get -1, which hides what an earlier call left visible.
    for (int index = 0; index < std::ssize(levels); ++index)
        ShowOnly(levels[index], index == shownLevel ? std::clamp(skin, 0, LAST_SKIN) : -1);

    const auto product = Get<MapObjectProduct>();
    const auto slot = GetInParents<MapObjectSlot>();
    // Comes after the choice above, so that the product is put on display with its new skin
    // already active.
    if (product && slot && slot->PlaceableContent())
        product->SetOnDisplay(true);
}

void StoredSkin::OnCreated()
{
    const auto mapObject = Get<MapObjectBase>();
    if (!mapObject)
        return;
    // The data is read when initialisation is done, not now, and an object without data keeps its
    // authored look. No level is known here, so 0 is passed.
    const auto showStored = [this, mapObject] {
        if (const UserMapObject* data = mapObject->UserMapObject())
            TryToSetSkin(0, data->Data().Skin);
    };
    mapObject->OnInit().Then(this, showStored).Done();
}

void CashierSkin::MaterialSkin::Describe(Fields<MaterialSkin>& fields)
{
    fields.Add("shoes", &MaterialSkin::Shoes);
    fields.Add("stickman", &MaterialSkin::Stickman);
    fields.Add("cap", &MaterialSkin::Cap);
}

void CashierSkin::Describe(Fields<CashierSkin>& fields)
{
    fields.Add("skins", &CashierSkin::skins);
    fields.Add("shoes", &CashierSkin::shoes);
    fields.Add("stickman", &CashierSkin::stickman);
    fields.Add("cap", &CashierSkin::cap);
}

void CashierSkin::TryToSetSkin(int, int skin)
{
    if (skins.empty())
        return;
    const MaterialSkin& materials = Nearest(skins, skin);
    Dress(shoes, materials.Shoes);
    Dress(stickman, materials.Stickman);
    Dress(cap, materials.Cap);
}

void VipSkin::Describe(Fields<VipSkin>& fields)
{
    fields.Add("skins", &VipSkin::skins);
    fields.Add("additionalSlot", &VipSkin::additionalSlot);
}

void VipSkin::TryToSetSkin(int, int skin)
{
    if (skins.empty())
        return;
    // Not clamped, unlike the material skins: a number beyond the list hides all the skins.
    ShowOnly(skins, skin);
    // The extra slot comes with skin 2 alone and is hidden again for any other.
    Util::SetActive(additionalSlot, skin == LAST_SKIN);
}

void CopterSkin::Describe(Fields<CopterSkin>& fields)
{
    fields.Add("renderers", &CopterSkin::renderers);
    fields.Add("skins", &CopterSkin::skins);
}

void CopterSkin::TryToSetSkin(int, int skin)
{
    // Limited twice: skin 4 becomes 2 even if five materials exist, and with only two materials
    // Nearest lowers it to 1.
    if (!skins.empty())
        Dress(renderers, Nearest(skins, std::min(skin, LAST_SKIN)));
}

}
