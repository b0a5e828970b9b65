#pragma once

#include "engine/scene/Component.h"

namespace tillwave
{

/// One light from far away over an ambient that differs above and below. A scene without a `Light` has these values.
struct Lighting
{
    /// The way it shines.
    Vec3 Direction{0.42f, -0.8f, 0.43f};
    Color Sun{0.42f, 0.38f, 0.3f};
    Color Sky{0.68f, 0.7f, 0.77f};
    Color Ground{0.52f, 0.5f, 0.62f};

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
