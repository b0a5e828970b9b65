#pragma once

#include "engine/animation/Animator.h"
#include "engine/async/Ease.h"

namespace tillwave
{

/// The states, clips and transitions that animators share; see docs/content.md.
class AnimatorGraph
{
public:
    struct Key
    {
        float Time = 0;
        Vec3 Value{0};
        Ease Easing = Ease::Linear;
    };

    enum class Property
    {
        Position,
        Rotation,
        Scale,
        Active,
        Other
    };

    /// One property of one object, which any number of states may drive.
    struct Channel
    {
        std::string Path;
        AnimatorName Name;
        Property Kind;

        /// The value that leaves the object as it was authored.
        Vec3 Rest() const { return Vec3(Kind == Property::Position || Kind == Property::Rotation ? 0.0f : 1.0f); }
    };

    struct Track
    {
        std::size_t ChannelIndex;
        std::vector<Key> Keys;

        Vec3 At(float time, bool stepped) const;
    };

    struct Event
    {
        float Time = 0;
        std::string Name;
    };

    /// A parameter, and its value that counts as 1.
    struct Dial
    {
        AnimatorName Parameter;
        float Full = 1;
    };

    struct State
    {
        std::string Name;
        AnimatorName Id;
        float Length = 0;
        bool Loops = false;
        std::optional<Dial> Time;
        std::optional<Dial> Weight;
        std::optional<Dial> Rate;
        std::vector<Track> Tracks;
        std::vector<Event> Events;
    };

    struct Transition
    {
        std::optional<std::size_t> From;
        std::size_t To = 0;
        std::optional<AnimatorName> If;
        std::optional<AnimatorName> Unless;
        std::optional<AnimatorName> Trigger;
        float Above = 0;
        bool AtEnd = false;
        float Fade = 0;
    };

    struct Layer
    {
        std::vector<State> States;
        std::vector<Transition> Transitions;

        std::optional<std::size_t> IndexOf(AnimatorName state) const;
    };

    static Asset<AnimatorGraph> Load(const std::string& key);

    /// From a key, or from the graph written in its place.
    static void Read(const Json& json, Asset<AnimatorGraph>& graph);

    std::vector<Channel> Channels;
    std::vector<Layer> Layers;
};

}
