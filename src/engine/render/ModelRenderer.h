#pragma once

#include "engine/render/Bitmap.h"
#include "engine/render/Model.h"
#include "engine/scene/Component.h"

namespace tillwave
{

/// A named set of colours to dress a model in: `{"name": "Gold", "colors": {"body": "#ffc83c"}}`.
struct Material
{
    std::string Name;
    tillwave::Colors Colors;

    static void Describe(Fields<Material>& fields);
};

/// Named colours for all the models at and below its object; the nearest palette that has a name wins.
class Palette : public Component
{
public:
    static void Describe(Fields<Palette>& fields);

    tillwave::Colors Colors;
};

/// Shows a model at its object. A named colour comes from the material, the renderer's own colours, the palettes above
/// it or the model, in that order.
class ModelRenderer : public Component
{
public:
    static void Describe(Fields<ModelRenderer>& fields);

    const Asset<Model>& GetModel() const { return model; }

    const Material& GetMaterial() const { return material; }
    void SetMaterial(Material value);

    Color ColorOf(const Model::Paint& paint) const;

protected:
    void OnEnabled() override;
    void OnDisabled() override;
    void OnParentChanged() override;

private:
    friend class ModelBatch;

    struct LitVertex
    {
        Vec3 Position;
        Pixel Tint;
    };

    /// A piece as it stands in the world; worked out again only when it has moved or the light has changed.
    struct PlacedPiece
    {
        Ref<Object> Bone;
        std::optional<std::uint32_t> PoseVersion;
        bool IsFlattened = false;
        Vec3 Center{0};
        Vec3 Extent{0};
        Mat4 ToLocal{1};
        std::optional<std::uint32_t> LightVersion;
        std::vector<LitVertex> Vertices;
    };

    /// Looks up the bones and colours unless they are known.
    void Bind();

    Asset<Model> model;
    Colors colors;
    Material material;

    std::vector<Color> paints;
    std::vector<PlacedPiece> placed;
};

/// Shows one of several versions of a model, the plainer the smaller it is on the screen.
class LODGroup : public Component
{
public:
    static void Describe(Fields<LODGroup>& fields);

private:
    struct Level
    {
        /// The least share of the screen's height at which it is used.
        float ScreenShare = 0;
        std::vector<Ref<ModelRenderer>> Renderers;

        using OnlyRead = void;
        static void Describe(Fields<Level>& fields);
    };

    void OnLateUpdate() override;

    float size = 1;
    std::vector<Level> levels;
};

}
