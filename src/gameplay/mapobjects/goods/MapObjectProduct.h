#pragma once

#include "engine/async/Tween.h"
#include "engine/scene/Component.h"

namespace tillwave
{

struct Item;

/// One piece of goods, trash or money: the top of a template under "Products/". An animator on it may have the states
/// "sell" and "sell_vip".
class MapObjectProduct : public Component
{
public:
    const tillwave::Item* Item = nullptr;

    /// 1 for goods; the worth of a piece of money.
    int Count = 1;

    /// Its way to the slot it was last handed to.
    Tween Motion;

    void OnSell(bool isVip);
    void Dispose() { GetObject().Destroy(); }

    /// Takes the look for standing on display, or that for anywhere else.
    virtual void SetOnDisplay(bool) {}
};

/// The part of a product that opens and closes.
class IProductState
{
public:
    virtual ~IProductState() = default;

    virtual void SetOpen(bool open) = 0;
};

/// A product that is open on a stand and closed elsewhere.
class MapObjectPlaceableProduct : public MapObjectProduct
{
public:
    void SetOnDisplay(bool onDisplay) override;

private:
    void OnStarted() override;
};

/// A lid that moves.
class PlaceableProduct : public Component, public IProductState
{
public:
    static void Describe(Fields<PlaceableProduct>& fields);

    void SetOpen(bool open) override;

private:
    // Authored
    Ref<Object> element; ///< Turned about X by 8.749 degrees when open and by -90 when closed.
    Vec3 openState{0};   ///< Its local positions.
    Vec3 closeState{0};
};

/// Two looks, of which one shows.
class PlaceableProductState : public Component, public IProductState
{
public:
    static void Describe(Fields<PlaceableProductState>& fields);

    void SetOpen(bool open) override;

private:
    // Authored
    Ref<Object> openState;
    Ref<Object> closeState;
};

}
