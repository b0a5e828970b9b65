/*
 * Runs full-screen shader effects, gives graphics looks of their own and places copies or
 * templates of objects. An enabled effect hangs a filter component on the main camera's object.
 * The filter has the effect refresh its material each time it is asked for one, then hands that
 * material over. Disabling drops both material and filter, so the next enabling starts afresh. The
 * placing components work once per call or start, and timed removal runs on the real clock.
 */
#include "ui/effects/VisualEffects.h"

#include "engine/async/Schedule.h"
#include "engine/base/Random.h"
#include "engine/base/Screen.h"
#include "engine/canvas/Canvas.h"
#include "engine/canvas/Graphic.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Scene.h"

#include <fmt/core.h>

namespace tillwave
{

namespace
{

const RegisterComponents<ImageEffect, LensEffect, UiMaterialCloner, ObjectRotateInstantiator,
                         RandomTemplateTimedInstantiator>
    registered;

// Gives the object's place as fractions of the screen. On a canvas, pixel 960 of a 1920 pixel
// width becomes 0.5. Off a canvas the main camera does the projection and must exist.
Vec2 ViewportPointOf(const Object& object)
{
    if (const Ref<Canvas> canvas = Canvas::RootOf(object))
        return canvas->WorldToScreen(object.Position()) / Screen::Get().Size();
    return Camera::Main()->WorldToViewport(object.Position());
}

/// How much wider than its reference the screen's canvas is.
float CanvasWidening()
{
    const Ref<CanvasScaler> scaler = Scene::FindFirst<CanvasScaler>();
    // A canvas 2400 wide with a reference of 1920 gives 1.25. Without a scaler nothing is
    // corrected.
    return scaler ? scaler->Get<UiRect>()->Size().x / scaler->ReferenceResolution.x : 1;
}

void FadeOutAndDestroy(Object& instance)
{
    const Ref<ParticleSystem> particles = instance.GetInChildren<ParticleSystem>();
    if (!particles)
        return instance.Destroy();
    particles->Stop();
    Log::Debug(fmt::format("ANIM CURVE {} {}", particles->MinLifetime(), particles->MaxLifetime()));
    // A particle born just before the stop may live for the longest lifetime, so the object has to
    // stay that long.
    Schedule::After(
        instance, particles->MaxLifetime(), [&instance] { instance.Destroy(); }, Clock::Real);
}

}

/// What stands in for an effect beside the camera.
class ImageEffect::Filter : public Component, public FrameFilter
{
public:
    explicit Filter(ImageEffect& effect) : effect(effect) {}

    const ShaderMaterial* PrepareFilter() override
    {
        // The effect may be gone before its filter; then there is no material to offer.
        if (!effect)
            return nullptr;
        // Values are refreshed before the material is handed out, so the frame uses current
        // positions.
        effect->UpdateMaterial();
        return &effect->Material();
    }

private:
    Ref<ImageEffect> effect;
};

void ImageEffect::Describe(Fields<ImageEffect>& fields)
{
    fields.Add("shader", &ImageEffect::shader);
}

ShaderMaterial& ImageEffect::Material()
{
    // After a disable this builds a new material, so values set earlier are lost unless
    // `UpdateMaterial` writes them again.
    return material ? *material : material.emplace(ShaderMaterial{shader});
}

void ImageEffect::OnEnabled()
{
    Attach();
}

void ImageEffect::Attach()
{
    // Both enabling and starting come here. The second call helps when there was no camera at the
    // first, and the `filter` check keeps it from adding another.
    if (const Ref<Camera> camera = Camera::Main(); camera && !filter)
        filter = camera->GetObject().Add<Filter>(*this);
}

void ImageEffect::OnDisabled()
{
    material.reset();
    // The field is emptied along with the removal, so that `Attach` can add a new filter later.
    if (const Ref<Component> attached = std::exchange(filter, nullptr))
        attached->DestroyComponent();
}

void LensEffect::Describe(Fields<LensEffect>& fields)
{
    fields.Inherit<ImageEffect>();
    fields.Add("power", &LensEffect::power);
    fields.Add("radius", &LensEffect::radius);
}

// Rewrites the whole set of values each time. With a parent scale of 2, a widening of 1.25 and a
// radius of 0.037, the shader gets 2 / 1.25 * 0.037 = 0.0592.
void LensEffect::UpdateMaterial()
{
    const Vec2 center = ViewportPointOf(GetObject());
    const Vec2 screen = Screen::Get().Size();
    const float scale = GetObject().Parent() ? GetObject().Parent()->LocalScale().x : 1;
    Material().Values = {{"_LensX", center.x},
                         {"_LensY", center.y},
                         {"_Power", power},
                         {"_Radius", scale / CanvasWidening() * radius},
                         {"_Aspect", screen.x / screen.y}};
}

void UiMaterialCloner::Init()
{
    // `Material` may be called before `OnCreated`; whichever comes first makes the copy, and later
    // calls keep it.
    if (clone)
        return;
    Graphic& graphic = *Get<Graphic>();
    clone = std::make_shared<Look>(graphic.GetLook());
    graphic.ShareLook(clone);
}

Look& UiMaterialCloner::Material()
{
    Init();
    return *clone;
}

void ObjectRotateInstantiator::Describe(Fields<ObjectRotateInstantiator>& fields)
{
    fields.Add("totalObjects", &ObjectRotateInstantiator::totalObjects);
    fields.AfterRead([](ObjectRotateInstantiator& ring) { ring.blueprint = Blueprint::OfObjectBeingRead(); });
}

std::vector<Ref<Object>> ObjectRotateInstantiator::CreateClones() const
{
    const Object& source = GetObject();
    std::vector<Ref<Object>> clones;
    // The source is number 0 and stays as it is. A total of 4 adds copies turned by 90, 180 and
    // 270 degrees; a total of 0 or 1 adds none.
    for (int index = 1; index < totalObjects; ++index)
    {
        Object& clone = blueprint.Instantiate(source.Parent());
        const float degrees = 360 * static_cast<float>(index) / static_cast<float>(totalObjects);
        clone.SetName(source.Name() + std::to_string(index));
        clone.SetLocalPosition(source.LocalPosition());
        clone.SetLocalScale(source.LocalScale());
        clone.SetLocalRotation(source.LocalRotation() * Euler({0, 0, degrees}));
        clones.emplace_back(clone);
    }
    return clones;
}

std::vector<Ref<ObjectRotateInstantiator>> ObjectRotateInstantiator::CloneEditor() const
{
    std::vector<Ref<ObjectRotateInstantiator>> instantiators;
    for (const Ref<Object>& clone : CreateClones())
        instantiators.push_back(clone->Get<ObjectRotateInstantiator>());
    return instantiators;
}

void RandomTemplateTimedInstantiator::Describe(Fields<RandomTemplateTimedInstantiator>& fields)
{
    fields.Add("templates", &RandomTemplateTimedInstantiator::templates);
    fields.Add("parent", &RandomTemplateTimedInstantiator::parent);
    fields.Add("timerToDestroy", &RandomTemplateTimedInstantiator::timerToDestroy);
    fields.Add("setScale", &RandomTemplateTimedInstantiator::setScale);
}

void RandomTemplateTimedInstantiator::OnStarted()
{
    // The list is checked before picking, and the picked entry may itself be empty.
    const Asset<Template> chosen = templates.empty() ? nullptr : Random::Pick(templates);
    if (!chosen)
        return;
    Object& instance = chosen->Instantiate(parent.Get());
    // Multiplies the template's own scale: 0.5 with a `setScale` of 2 ends at 1.
    instance.SetLocalScale(instance.LocalScale() * setScale);
    // The fade comes on top of the timer: 3 seconds with particles living up to 2 removes the
    // object after about 5.
    if (timerToDestroy > 0)
        Schedule::After(
            instance, timerToDestroy, [&instance] { FadeOutAndDestroy(instance); }, Clock::Real);
}

}
