#pragma once

#include "engine/render/Drawable.h"
#include "engine/render/Sprite.h"

namespace tillwave
{

/// Throws small sprites along its object's +Y, which move with the object. Below a canvas they stay in its plane, and
/// lengths are the canvas's units. A pair of numbers is a range from which each particle draws its own.
class ParticleSystem : public Drawable
{
public:
    static void Describe(Fields<ParticleSystem>& fields);

    /// These also reach the systems below this one. Playing one that is emitting changes nothing.
    void Play();

    /// The particles that are out live on.
    void Stop();
    void Clear();

    bool IsEmitting() const { return emitting; }
    bool IsPlaying() const { return emitting || !particles.empty(); }
    std::size_t ParticleCount() const { return particles.size(); }

    float MinLifetime() const { return lifetime.x; }
    float MaxLifetime() const { return lifetime.y; }

    void Draw(DrawList& list) override;

protected:
    void OnEnabled() override;
    void OnDisabled() override;

private:
    struct Particle
    {
        Vec3 Position;
        Vec3 Velocity;
        float Size;
        float Angle;
        float Spin;
        float Lifetime;
        Color Tint;
        float Age = 0;
    };

    void OnLateUpdate() override;
    void Start();
    void Emit(int count);

    /// Squares without one.
    Asset<Sprite> sprite;
    std::vector<Color> colors{WHITE};
    Look look;

    bool playOnEnable = true;
    bool loop = true;
    float duration = 1;

    /// So many at the start of each round, and so many a second.
    int burst = 0;
    float rate = 0;

    Vec2 lifetime{1};
    Vec2 speed{1};
    Vec2 size{0.2f};
    Vec2 spin{0};

    /// Half the sides of the box in which they start.
    Vec3 area{0};

    /// Degrees from +Y; 180 is every way.
    float spread = 30;
    float gravity = 0;

    /// The share of its speed that a particle loses in a second.
    float drag = 0;
    float endScale = 1;

    bool emitting = false;
    float elapsed = 0;
    float owed = 0;
    std::vector<Particle> particles;
};

}
