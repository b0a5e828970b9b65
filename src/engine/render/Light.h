#pragma once

#include "engine/scene/Component.h"

namespace tillwave
{

/// One light from far away over an ambient that differs above and below. A scene without a `Light` has these values.
struct Lighting
{
    /// The way it shines.
    Vec3 Direction{0.42f, -0.8f, 0.43f};
    Color Sun{0.32f, 0.31f, 0.25f};
    Color Sky{0.75f, 0.755f, 0.81f};
    Color Ground{0.73f, 0.66f, 0.72f};

    bool operator==(const Lighting&) const = default;
};

/// Lights the models along its object's +Z. The one enabled last counts.
class Light : public Component
{
public:
    static void Describe(Fields<Light>& fields);
    static Lighting Current();

protected:
    void OnEnabled() override;
    void OnDisabled() override;

private:
    Color sun = Lighting().Sun;
    Color sky = Lighting().Sky;
    Color ground = Lighting().Ground;
};

}
