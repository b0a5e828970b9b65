#pragma once

#include "engine/render/ModelRenderer.h"
#include "engine/scene/Component.h"

#include <vector>

/// The stand-alone model viewer, in which models are browsed and re-coloured part by part. A part belongs to level of
/// detail n when its name contains "_LOD0n". None of this needs the game.
namespace tillwave
{

class Label;
class LODSelector;
class MaterialsSlider;
class Slider;

/// Knows the materials on offer, the material sliders, and the models below the trackball.
class Manager final : public Component
{
public:
    static void Describe(Fields<Manager>& fields);
    static Manager& Instance();

    std::vector<Material> Materials;
    std::vector<Ref<MaterialsSlider>> ColorSliders;

    /// One for each model.
    std::vector<Ref<LODGroup>> LODGroups;

private:
    void OnCreated() override;
};

/// Remembers what is selected, for tools that want to take it from there.
class PrefabMaker final : public Component
{
public:
    void SetSelected(LODGroup& group, std::vector<Ref<ModelRenderer>> renderers);

    Ref<Object> SelectedModel;
    Ref<LODGroup> SelectedGroup;
    std::vector<Ref<ModelRenderer>> SelectedRenderers;
};

/// Shows the model that its slider chooses.
class Showcase final : public Component
{
public:
    static void Describe(Fields<Showcase>& fields);

    void SelectObject();

    /// Gives each of the level's parts a material slider, and hides the sliders left over.
    void GetObjectParts(int level);

    /// Shows that level's parts only.
    void LODManager(int level);

private:
    void OnStarted() override;

    Ref<Slider> objSelector;
    Ref<Label> objectName;
    Ref<LODSelector> lodSelector;
    Ref<PrefabMaker> prefabMaker;

    std::vector<Ref<ModelRenderer>> renderers;
};

class LODSelector final : public Component
{
public:
    static void Describe(Fields<LODSelector>& fields);

    int Level() const;
    void SetLOD();

private:
    void OnStarted() override;

    Ref<Slider> lodSlider;
    Ref<Label> lodLabel;
    Ref<Showcase> showcase;
};

/// Chooses the material of one part.
class MaterialsSlider final : public Component
{
public:
    static void Describe(Fields<MaterialsSlider>& fields);

    void ResetSlider();
    void SetMesh(Ref<ModelRenderer> renderer);

private:
    void OnStarted() override;

    void SetMaterial();
    void UpdateLabel();

    Ref<Slider> slider;
    Ref<Label> label;
    Ref<LODSelector> lodSelector;
    Ref<ModelRenderer> part;
};

}
