/*
 * Gives goods their look: a selling animation, and an open or closed state. SetOnDisplay passes
 * the state on to an IProductState found among the product's children, which either moves a part
 * or switches between two objects. Slots call it as they take goods in, and OnStarted works it out
 * from the parent.
 */
#include "gameplay/mapobjects/goods/MapObjectProduct.h"

#include "engine/animation/Animator.h"
#include "foundation/animation/AbstractAnimationController.h"
#include "gameplay/mapobjects/goods/MapObjectSlot.h"

namespace tillwave
{

namespace
{

const RegisterComponents<MapObjectProduct, MapObjectPlaceableProduct, PlaceableProduct, PlaceableProductState>
    registered;

}

void MapObjectProduct::OnSell(bool isVip)
{
    if (Get<Animator>())
        AnimationControllerFactory::CreateAnimationController(GetObject()).Play(isVip ? "sell_vip" : "sell");
}

void MapObjectPlaceableProduct::SetOnDisplay(bool onDisplay)
{
    // A product without such a part keeps its one look.
    if (const auto state = GetInChildren<IProductState>())
        state->SetOpen(onDisplay);
}

void MapObjectPlaceableProduct::OnStarted()
{
    // Only a parent that is a slot for placeable content opens the product; without a parent, or
    // under another object, it starts closed.
    const Object* parent = GetObject().Parent();
    const Ref<MapObjectSlot> slot = parent ? parent->Get<MapObjectSlot>() : nullptr;
    SetOnDisplay(slot && slot->PlaceableContent());
}

void PlaceableProduct::Describe(Fields<PlaceableProduct>& fields)
{
    fields.Add("element", &PlaceableProduct::element);
    fields.Add("openState", &PlaceableProduct::openState);
    fields.Add("closeState", &PlaceableProduct::closeState);
}

void PlaceableProduct::SetOpen(bool open)
{
    element->SetLocalPosition(open ? openState : closeState);
    element->SetLocalAngles({open ? 8.749f : -90, 0, 0});
}

void PlaceableProductState::Describe(Fields<PlaceableProductState>& fields)
{
    fields.Add("openState", &PlaceableProductState::openState);
    fields.Add("closeState", &PlaceableProductState::closeState);
}

void PlaceableProductState::SetOpen(bool open)
{
    openState->SetActive(open);
    closeState->SetActive(!open);
}

}
