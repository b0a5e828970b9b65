#pragma once

#include "engine/assets/Assets.h"
#include "engine/scene/Component.h"

#include <cstdint>
#include <string_view>

namespace tillwave
{

class AnimatorGraph;

/// The name of a state or parameter as a number, so that asking for it every frame is cheap.
struct AnimatorName
{
    constexpr AnimatorName() = default;
    constexpr explicit AnimatorName(int hash) : Hash(hash) {}
    constexpr AnimatorName(const char* name) : AnimatorName(std::string_view(name)) {}
    AnimatorName(const std::string& name) : AnimatorName(std::string_view(name)) {}

    constexpr AnimatorName(std::string_view name)
    {
        std::uint32_t hash = 2166136261u;
        for (const char letter : name)
            hash = (hash ^ static_cast<unsigned char>(letter)) * 16777619u;
        Hash = static_cast<int>(hash);
    }

    bool operator==(const AnimatorName&) const = default;

    int Hash = 0;
};

/// A component with a number that clips can drive, such as "alpha" or "fill".
class IAnimatable
{
public:
    virtual ~IAnimatable() = default;
    virtual void SetAnimated(AnimatorName channel, float value) = 0;
};

/// Plays the states of a graph on the objects below it; see docs/content.md. States run on and raise their events
/// whether or not anybody sees them. States and parameters that the graph lacks are ignored.
class Animator : public Component
{
public:
    Animator();
    ~Animator() override;

    static void Describe(Fields<Animator>& fields);

    bool HasGraph() const { return graph != nullptr; }
    int LayerCount() const;
    bool HasState(AnimatorName state) const;

    /// Seconds of the state's clip, at a speed of 1; 0 for a state that the graph lacks.
    float StateLength(AnimatorName state) const;
    std::vector<std::string> StateNames() const;

    /// Makes the state current in its layer at once, from its start.
    void Play(AnimatorName state);

    AnimatorName CurrentState(int layer = 0) const;

    /// In lengths of the state's clip; it goes on past 1.
    float NormalizedTime(int layer = 0) const;

    void SetFloat(AnimatorName parameter, float value);
    void SetBool(AnimatorName parameter, bool value) { SetFloat(parameter, value ? 1 : 0); }
    void SetInteger(AnimatorName parameter, int value) { SetFloat(parameter, static_cast<float>(value)); }

    /// Stays set until a transition takes it.
    void SetTrigger(AnimatorName parameter) { SetFloat(parameter, 1); }
    float Parameter(AnimatorName parameter) const;

    float Speed = 1;

    /// Unless this is set, states and parameters start afresh when the object is deactivated.
    bool KeepsStateWhenInactive = false;

    /// Whether the pose is also worked out while the object is off the screen.
    bool AnimatesUnseen = true;

private:
    friend struct Animators;
    struct Playback;

    void OnEnabled() override;
    void OnDisabled() override;
    void Step(float seconds);
    void Raise(const std::string& event);
    Playback& Running() const;

    Asset<AnimatorGraph> graph;
    mutable std::unique_ptr<Playback> playback;
};

}
