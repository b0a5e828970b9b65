/*
 * Connects the viewer's sliders to what is on show: one picks the model, one the level of detail,
 * and the rest re-colour single parts. Manager gathers the shared lists in OnCreated, and the
 * others read them from OnStarted on, so it has to be created before they start. Choosing a model
 * resets the material sliders, deals them the parts of the current level and enables that level's
 * renderers. Choosing a level repeats the last two steps on the same model.
 */
#include "core/viewer/Showcase.h"

#include "core/viewer/ViewerControls.h"
#include "engine/canvas/Label.h"
#include "engine/canvas/Slider.h"
#include "engine/scene/Scene.h"

#include <algorithm>

namespace tillwave
{
namespace
{

const RegisterComponents<Manager, PrefabMaker, Showcase, LODSelector, MaterialsSlider> registered;

constexpr int LAST_LEVEL = 2;

std::string LevelName(int level)
{
    return "LOD0" + std::to_string(level);
}

// Level 1 looks for "_LOD01" anywhere in the name. A renderer with no such mark belongs to no
// level, so LODManager keeps it disabled.
bool IsOfLevel(const ModelRenderer& renderer, int level)
{
    return Strings::Contains(renderer.Name(), "_" + LevelName(level));
}

void SetChoices(Slider& slider, std::size_t count)
{
    // Five choices give a range of 0 to 4. An empty list counts as one choice, because subtracting
    // 1 from an unsigned 0 would wrap to a huge number.
    slider.SetRange(0, static_cast<float>(std::max<std::size_t>(count, 1) - 1));
}

}

void Manager::Describe(Fields<Manager>& fields)
{
    fields.Add("materials", &Manager::Materials);
}

Manager& Manager::Instance()
{
    // The scene must hold a Manager, as the result is used unchecked.
    return *Scene::FindFirst<Manager>();
}

void Manager::OnCreated()
{
    ColorSliders = Scene::FindAll<MaterialsSlider>(Inactive::Include);
    LODGroups = Scene::FindFirst<Trackball>()->GetAllInChildren<LODGroup>(Inactive::Include);
    // Which level is visible is left to LODManager, which goes by the renderers' names.
    for (const Ref<LODGroup>& group : LODGroups)
        group->SetEnabled(false);
}

void PrefabMaker::SetSelected(LODGroup& group, std::vector<Ref<ModelRenderer>> renderers)
{
    SelectedModel = group.GetObject();
    SelectedGroup = group;
    SelectedRenderers = std::move(renderers);
}

void Showcase::Describe(Fields<Showcase>& fields)
{
    fields.Add("objSelector", &Showcase::objSelector);
    fields.Add("objectName", &Showcase::objectName);
    fields.Add("lodSelector", &Showcase::lodSelector);
    fields.Add("prefabMaker", &Showcase::prefabMaker);
}

void Showcase::OnStarted()
{
    SetChoices(*objSelector, Manager::Instance().LODGroups.size());
    objSelector->ValueChanged.Add(this, [this](float) { SelectObject(); });
    // Shows a model before the slider is first moved.
    SelectObject();
}

void Showcase::SelectObject()
{
    const Manager& manager = Manager::Instance();
    // The cast drops any fraction, so 1.9 picks model 1. The slider's range keeps the index inside
    // the list as long as there is at least one model.
    const Ref<LODGroup> model = manager.LODGroups.at(static_cast<std::size_t>(objSelector->Value()));
    for (const Ref<LODGroup>& group : manager.LODGroups)
        group->SetActive(group == model);
    objectName->SetText(model->Name());
    renderers = model->GetAllInChildren<ModelRenderer>();

    // Has to come before GetObjectParts, since a reset makes a slider forget its part.
    for (const Ref<MaterialsSlider>& slider : manager.ColorSliders)
        slider->ResetSlider();
    GetObjectParts(lodSelector->Level());
    LODManager(lodSelector->Level());
    if (prefabMaker)
        prefabMaker->SetSelected(*model, renderers);
}

void Showcase::GetObjectParts(int level)
{
    // Filters a copy, because the full list is needed again when the level changes.
    std::vector<Ref<ModelRenderer>> parts = renderers;
    std::erase_if(parts, [&](const Ref<ModelRenderer>& part) { return !IsOfLevel(*part, level); });

    const std::vector<Ref<MaterialsSlider>>& sliders = Manager::Instance().ColorSliders;
    for (std::size_t i = 0; i < sliders.size(); ++i)
    {
        // Slider i takes part i: with three parts and five sliders, the last two are hidden. Parts
        // beyond the last slider keep the material they have.
        sliders[i]->SetActive(i < parts.size());
        if (i < parts.size())
            sliders[i]->SetMesh(parts[i]);
    }
}

void Showcase::LODManager(int level)
{
    for (const Ref<ModelRenderer>& renderer : renderers)
        renderer->SetEnabled(IsOfLevel(*renderer, level));
}

void LODSelector::Describe(Fields<LODSelector>& fields)
{
    fields.Add("lodSlider", &LODSelector::lodSlider);
    fields.Add("lodLabel", &LODSelector::lodLabel);
}

void LODSelector::OnStarted()
{
    showcase = Scene::FindFirst<Showcase>();
    lodSlider->SetRange(0, LAST_LEVEL);
    lodSlider->ValueChanged.Add(this, [this](float) { SetLOD(); });
}

int LODSelector::Level() const
{
    return static_cast<int>(lodSlider->Value());
}

void LODSelector::SetLOD()
{
    lodLabel->SetText(LevelName(Level()));
    showcase->LODManager(Level());
    // Each slider paints the part it receives with the material it stands on, so a choice carries
    // over to the new level.
    showcase->GetObjectParts(Level());
}

void MaterialsSlider::Describe(Fields<MaterialsSlider>& fields)
{
    fields.Add("slider", &MaterialsSlider::slider);
    fields.Add("label", &MaterialsSlider::label);
    fields.Add("lodSelector", &MaterialsSlider::lodSelector);
}

void MaterialsSlider::OnStarted()
{
    SetChoices(*slider, Manager::Instance().Materials.size());
    // Passing the current part again repaints and relabels it, and does nothing while there is
    // none.
    slider->ValueChanged.Add(this, [this](float) { SetMesh(part); });
}

void MaterialsSlider::ResetSlider()
{
    // Cleared first, so that a change raised by the line below cannot paint the first material
    // onto a part of the model being left.
    part = nullptr;
    slider->SetValue(0);
}

void MaterialsSlider::SetMesh(Ref<ModelRenderer> renderer)
{
    part = std::move(renderer);
    if (!part)
        return;
    // The label reads the material back from the part, so the material must be set first.
    SetMaterial();
    UpdateLabel();
}

void MaterialsSlider::SetMaterial()
{
    part->SetMaterial(Manager::Instance().Materials.at(static_cast<std::size_t>(slider->Value())));
}

void MaterialsSlider::UpdateLabel()
{
    // With level 1 chosen, part "Door_LOD01" in material "Wood(Instance)" reads "Door: Wood".
    label->SetText(Strings::ReplaceAll(part->Name(), "_" + LevelName(lodSelector->Level()), "") + ": " +
                   Strings::ReplaceAll(part->GetMaterial().Name, "(Instance)", ""));
}

}
