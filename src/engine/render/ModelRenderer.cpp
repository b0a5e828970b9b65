/*
 * Finds the bones and colours that a model's pieces use, and switches renderers by their size on
 * the screen. An enabled renderer is listed on the stage, where ModelBatch finds it and calls Bind
 * before reading its paints and placed pieces. An empty `placed` means that both must be looked up
 * again, which is why a new material or parent clears it.
 */
#include "engine/render/ModelRenderer.h"

#include "engine/render/Camera.h"
#include "engine/render/Stage.h"

#include <algorithm>

namespace tillwave
{
namespace
{

const RegisterComponents<Palette, ModelRenderer, LODGroup> registered;

/// A model's key, or the model itself.
struct ModelCodec
{
    static void Read(const Json& json, Asset<Model>& model)
    {
        if (JsonAccess::IsText(json) || JsonAccess::IsNull(json))
            ReadJson(json, model);
        else
            model = Model::FromJson(json);
    }
};

// Searches below the object first, then below each ancestor in turn, so the nearest match wins. An
// empty or unknown name gives the object itself.
Ref<Object> FindBone(Object& from, const std::string& name)
{
    for (Object* above = &from; above && !name.empty(); above = above->Parent())
        if (Ref<Object> bone = above->FindDescendant(name))
            return bone;
    return from;
}

}

void Material::Describe(Fields<Material>& fields)
{
    fields.Add("name", &Material::Name);
    fields.Add("colors", &Material::Colors);
}

void Palette::Describe(Fields<Palette>& fields)
{
    fields.Add("colors", &Palette::Colors);
}

void ModelRenderer::Describe(Fields<ModelRenderer>& fields)
{
    fields.Add<ModelCodec>("model", &ModelRenderer::model);
    fields.Add("colors", &ModelRenderer::colors);
    fields.Add("material", &ModelRenderer::material);
}

void ModelRenderer::SetMaterial(Material value)
{
    material = std::move(value);
    placed.clear();
}

Color ModelRenderer::ColorOf(const Model::Paint& paint) const
{
    if (paint.Name.empty())
        return paint.Default;
    // The first list that has the name wins, so the material overrides the renderer's own colours.
    for (const Colors* own : {&material.Colors, &colors})
        if (const Color* color = own->Find(paint.Name))
            return *color;
    for (const Object* above = &GetObject(); above; above = above->Parent())
        if (const Ref<Palette> palette = above->Get<Palette>(); palette && palette->Colors.contains(paint.Name))
            return *palette->Colors.Find(paint.Name);
    return paint.Default;
}

void ModelRenderer::OnEnabled()
{
    Stage::Get().Models.push_back(this);
}

void ModelRenderer::OnDisabled()
{
    std::erase(Stage::Get().Models, this);
}

void ModelRenderer::OnParentChanged()
{
    placed.clear();
}

void ModelRenderer::Bind()
{
    if (!placed.empty())
        return;
    // Colours are copied here, so a palette that changes later shows only once `placed` has been
    // cleared.
    paints.clear();
    for (const Model::Paint& paint : model->Paints)
        paints.push_back(ColorOf(paint));
    for (const Model::Piece& piece : model->Pieces)
        placed.push_back({FindBone(GetObject(), piece.Bone)});
}

void LODGroup::Describe(Fields<LODGroup>& fields)
{
    fields.Add("size", &LODGroup::size);
    fields.Add("levels", &LODGroup::levels);
}

void LODGroup::Level::Describe(Fields<Level>& fields)
{
    fields.Add("screenShare", &Level::ScreenShare);
    fields.Add("renderers", &Level::Renderers);
}

void LODGroup::OnLateUpdate()
{
    const Ref<Camera> camera = Camera::Main();
    if (!camera)
        return;

    const float viewHeight = 2 * camera->HalfHeightAt(glm::distance(camera->Position(), Position()));
    const float height = size * GetObject().WorldScale().y;
    // Takes the first level that the height reaches, so levels must run from the largest share to
    // the smallest. With shares 0.5 and 0.1, a model that fills 0.2 of the view gets the second.
    const auto used =
        std::ranges::find_if(levels, [&](const Level& level) { return height >= level.ScreenShare * viewHeight; });
    // When no level fits, `used` is the end and all the renderers are switched off. A renderer
    // listed in two levels keeps the setting of the later one.
    for (auto level = levels.begin(); level != levels.end(); ++level)
        for (const Ref<ModelRenderer>& renderer : level->Renderers)
            renderer->SetEnabled(level == used);
}

}
