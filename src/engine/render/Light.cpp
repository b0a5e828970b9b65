/*
 * Keeps the enabled lights in the order they were enabled and reports the last; when that one is
 * disabled the light before it counts again, and without any the defaults of `Lighting` do.
 */
#include "engine/render/Light.h"

#include "engine/render/Stage.h"

namespace tillwave
{
namespace
{

const RegisterComponents<Light> registered;

}

void Light::Describe(Fields<Light>& fields)
{
    fields.Add("sun", &Light::sun);
    fields.Add("sky", &Light::sky);
    fields.Add("ground", &Light::ground);
}

Lighting Light::Current()
{
    const std::vector<Light*>& lights = Stage::Get().Lights;
    if (lights.empty())
        return {};
    const Light& light = *lights.back();
    return {light.GetObject().Forward(), light.sun, light.sky, light.ground};
}

void Light::OnEnabled()
{
    Stage::Get().Lights.push_back(this);
}

void Light::OnDisabled()
{
    std::erase(Stage::Get().Lights, this);
}

}
