/*
 * Emits, moves and draws short-lived sprites whose positions and velocities are in their object's
 * own space. Start opens a round with a burst, and OnLateUpdate then ages and moves the particles,
 * drops the dead, emits at the steady rate and ends or repeats the round. Draw only reads the
 * particles, and works out their growth and fading from their age. Play, Stop and Clear walk the
 * systems below as well, while Start and Emit act on one system.
 */
#include "engine/render/ParticleSystem.h"

#include "engine/base/Random.h"
#include "engine/base/Time.h"
#include "engine/render/Camera.h"

namespace tillwave
{
namespace
{

const RegisterComponents<ParticleSystem> registered;

/// The shares of its life in which a particle grows in and fades out.
constexpr float GROWING = 0.1f;
constexpr float FADING = 0.35f;

float Within(Vec2 range)
{
    return Random::Range(range.x, range.y);
}

Vec3 RandomHeading(float spread, bool flat)
{
    const float limit = glm::radians(spread);
    if (flat)
    {
        const float tilt = Random::Range(-limit, limit);
        return {std::sin(tilt), std::cos(tilt), 0};
    }
    // Equal bands of height on a sphere have equal area, so an evenly drawn cosine spreads
    // headings evenly over the cone. An even angle would crowd them around +Y. At 180 degrees the
    // range is -1 to 1, the whole sphere.
    const float rise = Random::Range(std::cos(limit), 1.0f);
    const float turn = Random::Range(0.0f, 2 * PI);
    const float out = std::sqrt(1 - rise * rise);
    return {std::cos(turn) * out, rise, std::sin(turn) * out};
}

}

void ParticleSystem::Describe(Fields<ParticleSystem>& fields)
{
    fields.Inherit<Drawable>();
    fields.Add("sprite", &ParticleSystem::sprite);
    fields.Add("colors", &ParticleSystem::colors);
    fields.Add("look", &ParticleSystem::look);
    fields.Add("playOnEnable", &ParticleSystem::playOnEnable);
    fields.Add("loop", &ParticleSystem::loop);
    fields.Add("duration", &ParticleSystem::duration);
    fields.Add("burst", &ParticleSystem::burst);
    fields.Add("rate", &ParticleSystem::rate);
    fields.Add("lifetime", &ParticleSystem::lifetime);
    fields.Add("speed", &ParticleSystem::speed);
    fields.Add("size", &ParticleSystem::size);
    fields.Add("spin", &ParticleSystem::spin);
    fields.Add("area", &ParticleSystem::area);
    fields.Add("spread", &ParticleSystem::spread);
    fields.Add("gravity", &ParticleSystem::gravity);
    fields.Add("drag", &ParticleSystem::drag);
    fields.Add("endScale", &ParticleSystem::endScale);
}

void ParticleSystem::Play()
{
    for (const Ref<ParticleSystem>& system : GetAllInChildren<ParticleSystem>())
        if (!system->emitting && system->IsActiveAndEnabled())
            system->Start();
}

void ParticleSystem::Stop()
{
    for (const Ref<ParticleSystem>& system : GetAllInChildren<ParticleSystem>())
        system->emitting = false;
}

void ParticleSystem::Clear()
{
    for (const Ref<ParticleSystem>& system : GetAllInChildren<ParticleSystem>())
        system->particles.clear();
}

void ParticleSystem::Draw(DrawList& list)
{
    if (particles.empty())
        return;

    // In the world each particle faces the camera, from wherever the object's pose puts it.
    const Ref<Camera> camera = IsHosted() ? nullptr : Camera::Main();
    Mat4 facing(1);
    if (camera)
    {
        facing = glm::mat4_cast(camera->GetObject().Rotation()) * GetObject().WorldScale().x;
        facing[3] = Vec4(Position(), 1);
        list.PlaceInWorld(facing);
    }
    // One region serves all the particles, chosen for the upper end of the size range.
    const Region picture = sprite ? sprite->RegionAt(list.PixelsPerUnit() * size.y / sprite->Size().x) : Region{};

    for (const Particle& particle : particles)
    {
        Vec2 center = particle.Position;
        if (camera)
        {
            // The matrix already holds the particle's place, so its quad is built around zero.
            facing[3] = Vec4(GetObject().ToWorld(particle.Position), 1);
            list.PlaceInWorld(facing);
            center = Vec2(0);
        }

        const float age = particle.Age / particle.Lifetime;
        // The size grows from nothing: at 0.05 of its life a particle has half its width. Fading
        // starts at 0.65, and at 0.825 half the alpha is left.
        const float half = particle.Size / 2 * Mix(1.0f, endScale, age) * Clamp01(age / GROWING);
        const Color tint = particle.Tint.WithAlpha(particle.Tint.A * Clamp01((1 - age) / FADING));
        const Vec2 right = Vec2(std::cos(particle.Angle), std::sin(particle.Angle)) * half;
        // This is `right` turned by 90 degrees, so the quad stays square at any angle.
        const Vec2 up(-right.y, right.x);
        list.AddQuad({{{center - right - up, {0, 0}, tint},
                       {center - right + up, {0, 1}, tint},
                       {center + right + up, {1, 1}, tint},
                       {center + right - up, {1, 0}, tint}}},
                     picture, look);
    }
}

void ParticleSystem::OnEnabled()
{
    Drawable::OnEnabled();
    if (playOnEnable && !emitting)
        Start();
}

// The particles go at once, so none of them reappear when the system is enabled again.
void ParticleSystem::OnDisabled()
{
    Drawable::OnDisabled();
    emitting = false;
    particles.clear();
}

void ParticleSystem::OnLateUpdate()
{
    const float delta = Time::Delta();
    for (Particle& particle : particles)
    {
        particle.Age += delta;
        // The clamp keeps a long frame from reversing the motion: drag 3 over 0.5 s would give
        // -0.5, and gives 0. Gravity pulls along the object's own -Y.
        particle.Velocity = particle.Velocity * Clamp01(1 - drag * delta) - UP * gravity * delta;
        particle.Position += particle.Velocity * delta;
        particle.Angle += particle.Spin * delta;
    }
    // The dead go before Draw runs, so the age share there stays below 1.
    std::erase_if(particles, [](const Particle& particle) { return particle.Age >= particle.Lifetime; });
    if (!emitting)
        return;

    // The fraction is carried over, so low rates still emit: at 30 a second and 0.05 s a frame,
    // 1.5 is owed, one particle comes out and 0.5 stays for the next frame.
    owed += rate * delta;
    Emit(static_cast<int>(owed));
    owed -= std::floor(owed);

    elapsed += delta;
    if (elapsed < duration)
        return;
    // Start sets `elapsed` to zero, so time beyond the duration is not carried into the next
    // round.
    emitting = false;
    if (loop)
        Start();
}

void ParticleSystem::Start()
{
    emitting = true;
    elapsed = 0;
    Emit(burst);
}

void ParticleSystem::Emit(int count)
{
    for (int i = 0; i < count; ++i)
    {
        const Vec3 offset{Within({-1, 1}), Within({-1, 1}), Within({-1, 1})};
        const Vec3 heading = RandomHeading(spread, IsHosted());
        // A particle that cannot spin keeps angle 0 and so stands upright. The least lifetime
        // keeps Draw from dividing by zero.
        particles.push_back({.Position = offset * area,
                             .Velocity = heading * Within(speed),
                             .Size = Within(size),
                             .Angle = spin == Vec2(0) ? 0 : Within({0, 2 * PI}),
                             .Spin = glm::radians(Within(spin)),
                             .Lifetime = std::max(Within(lifetime), 0.001f),
                             .Tint = colors.empty() ? WHITE : Random::Pick(colors)});
    }
}

}
