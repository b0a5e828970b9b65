#pragma once

#include "engine/render/ModelRenderer.h"
#include "engine/scene/Component.h"

#include <vector>

namespace tillwave
{

/// Shows one of the looks that the player chooses between.
class ISkinApplier
{
public:
    virtual ~ISkinApplier() = default;

    /// `level` counts from 1, with 0 for none; `skin` counts from 0.
    virtual void TryToSetSkin(int level, int skin) = 0;
};

/// The looks of a product: an object for each level and skin of its storage.
class ProductSkin : public Component, public ISkinApplier
{
public:
    static void Describe(Fields<ProductSkin>& fields);

    void TryToSetSkin(int level, int skin) override;

private:
    // Authored
    std::vector<std::vector<Ref<Object>>> levels; ///< Three lists of up to three objects.
};

/// An applier that shows the stored skin of the map object it sits on by itself.
class StoredSkin : public Component, public ISkinApplier
{
public:
    void PreviewFirst() { TryToSetSkin(0, 0); }
    void PreviewSecond() { TryToSetSkin(0, 1); }
    void PreviewThird() { TryToSetSkin(0, 2); }

private:
    void OnCreated() override;
};

class CashierSkin : public StoredSkin
{
public:
    struct MaterialSkin
    {
        Material Shoes;
        Material Stickman;
        Material Cap;

        static void Describe(Fields<MaterialSkin>& fields);
    };

    static void Describe(Fields<CashierSkin>& fields);

    void TryToSetSkin(int level, int skin) override;

private:
    // Authored
    std::vector<MaterialSkin> skins;
    std::vector<Ref<ModelRenderer>> shoes;
    std::vector<Ref<ModelRenderer>> stickman;
    std::vector<Ref<ModelRenderer>> cap;
};

class VipSkin : public StoredSkin
{
public:
    static void Describe(Fields<VipSkin>& fields);

    void TryToSetSkin(int level, int skin) override;

private:
    // Authored
    std::vector<Ref<Object>> skins;
    Ref<Object> additionalSlot; ///< The room's second place for trash, which comes with the third skin.
};

class CopterSkin : public StoredSkin
{
public:
    static void Describe(Fields<CopterSkin>& fields);

    void TryToSetSkin(int level, int skin) override;

private:
    // Authored
    std::vector<Ref<ModelRenderer>> renderers;
    std::vector<Material> skins;
};

}
