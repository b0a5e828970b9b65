/*
 * Moves the enabled animators on once a frame: each layer may take a transition, its clip clock
 * advances, and the tracks of all layers are blended into channel values that are then written to
 * the objects. Events met on the way are raised last. The graph is only read here; what changes
 * lives in a Playback, built on first need. Enabling lists an animator, and the frame callback
 * drops it once it is disabled or destroyed.
 */
#include "engine/animation/Animator.h"

#include "engine/Engine.h"
#include "engine/animation/AnimatorGraph.h"
#include "engine/base/Time.h"
#include "engine/render/Camera.h"

namespace tillwave
{
namespace
{

const RegisterComponents<Animator> registered;

using Graph = AnimatorGraph;

// Tests a single point, so the margin lets a large object pose before its origin is on screen.
// Without a main camera everything counts as seen.
bool IsInView(Vec3 point)
{
    constexpr float MARGIN = 0.25f;
    const Ref<Camera> camera = Camera::Main();
    return !camera || Rect{Vec2(-MARGIN), Vec2(1 + MARGIN)}.Contains(camera->WorldToViewport(point));
}

}

/// A state and how far it has got.
struct ClipCursor
{
    std::size_t State = 0;
    // Runs on past the length in a loop; Sample wraps it, while Advance needs the full count to
    // tell one pass from the next.
    float Seconds = 0;

    /// Whether an event at time 0 is still to come.
    bool IsFresh = true;
};

struct LayerPlayback
{
    ClipCursor Current;
    ClipCursor Previous;
    float FadeSeconds = 0;
    float FadeLeft = 0;
};

/// A channel tied to its object.
class ChannelBinding
{
public:
    ChannelBinding(const Graph::Channel& channel, Object& top) : channel(&channel), shown(channel.Rest())
    {
        target = channel.Path == "." ? Ref(top) : top.Find(channel.Path);
        if (!target)
            target = top.FindDescendant(channel.Path);
        // The binding stays in place without an object, since tracks address bindings by channel
        // index; Apply then does nothing.
        if (!target)
            return;
        // The authored pose is taken once, before anything is applied, because animated position,
        // rotation and scale are relative to it.
        position = target->LocalPosition();
        rotation = target->LocalRotation();
        scale = target->LocalScale();
        rest = channel.Kind == Graph::Property::Active ? Vec3(target->IsActiveSelf() ? 1.0f : 0.0f) : channel.Rest();
        if (channel.Kind == Graph::Property::Other)
            listeners = target->GetAll<IAnimatable>();
    }

    // The first call in a frame starts from the rest value, later ones from the result so far:
    // from a rest of 1, weight 0.5 towards 3 gives 2, and a following weight of 1 replaces that.
    void Blend(Vec3 to, float weight) { value = Mix(value.value_or(rest), to, weight); }

    /// Leaves the object alone unless the value has changed, so that an idle animator does not fight tweens.
    void Apply()
    {
        const bool wasDriven = std::exchange(driven, value.has_value());
        // Taking the value out clears it for the next frame. A channel that was driven last time
        // but not now gets its rest value written once, which puts the object back.
        const Vec3 wanted = std::exchange(value, std::nullopt).value_or(rest);
        if (!target || (!driven && !wasDriven) || (std::exchange(shown, wanted) == wanted && driven == wasDriven))
            return;
        switch (channel->Kind)
        {
        case Graph::Property::Position: return target->SetLocalPosition(position + wanted);
        case Graph::Property::Rotation: return target->SetLocalRotation(rotation * Euler(wanted));
        case Graph::Property::Scale: return target->SetLocalScale(scale * wanted);
        case Graph::Property::Active: return target->SetActive(wanted.x >= 0.5f);
        case Graph::Property::Other:
            for (const Ref<IAnimatable>& listener : listeners)
                if (listener)
                    listener->SetAnimated(channel->Name, wanted.x);
        }
    }

private:
    // Points into the graph held by Playback::Source, which must outlive the binding.
    const Graph::Channel* channel;
    Ref<Object> target;
    std::vector<Ref<IAnimatable>> listeners;
    Vec3 position{0};
    Quat rotation = NO_ROTATION;
    Vec3 scale{1};

    Vec3 rest{0};
    std::optional<Vec3> value;
    Vec3 shown;
    bool driven = false;
};

struct Animator::Playback
{
    const Graph::State& StateOf(std::size_t layer, const ClipCursor& cursor) const
    {
        return Source->Layers[layer].States[cursor.State];
    }

    float Parameter(AnimatorName name) const { return Parameters.ValueOr(name.Hash); }
    float Reading(const Graph::Dial& dial) const { return Parameter(dial.Parameter) / dial.Full; }

    float NormalizedTime(std::size_t layer) const
    {
        const ClipCursor& cursor = Layers[layer].Current;
        const float length = StateOf(layer, cursor).Length;
        // Without a length the state is at 0 until its first Advance and at 1 afterwards, so AtEnd
        // can only fire from the next step on.
        return length > 0 ? cursor.Seconds / length : (cursor.IsFresh ? 0.0f : 1.0f);
    }

    void Enter(std::size_t layer, std::size_t state, float fade)
    {
        // The running state becomes the outgoing one with its time intact, and an older outgoing
        // one is dropped. A fade of 0 leaves FadeLeft at 0, so Pose does not divide by it.
        Layers[layer] = {{state}, Layers[layer].Current, fade, fade};
    }

    bool Allows(std::size_t layer, const Graph::Transition& way) const
    {
        const std::size_t state = Layers[layer].Current.State;
        // With no From, the way is open from any state, but it restarts its own target only if it
        // has a trigger; otherwise a condition that stays true would restart the state every step.
        // If and Unless split at one threshold: with Above at 0.5, a value of 0.5 satisfies Unless
        // and not If.
        return (way.From ? *way.From == state : way.To != state || way.Trigger) &&
               (!way.If || Parameter(*way.If) > way.Above) && (!way.Unless || Parameter(*way.Unless) <= way.Above) &&
               (!way.Trigger || Parameter(*way.Trigger) > 0) && (!way.AtEnd || NormalizedTime(layer) >= 1);
    }

    void TakeTransition(std::size_t layer)
    {
        for (const Graph::Transition& way : Source->Layers[layer].Transitions)
        {
            if (!Allows(layer, way))
                continue;
            // Only the transition that is taken, the first allowed one, uses up its trigger.
            // Layers go in order, so a later layer no longer sees it in this step.
            if (way.Trigger)
                Parameters[way.Trigger->Hash] = 0;
            return Enter(layer, way.To, way.Fade);
        }
    }

    /// Adds the events that it passes to `passed`, when that is given.
    void Advance(std::size_t layer, ClipCursor& cursor, float seconds, std::vector<std::string>* passed) const
    {
        const Graph::State& state = StateOf(layer, cursor);
        // A fresh cursor counts as just before 0, so that the strict comparison below still passes
        // an event at time 0.
        const float before = std::exchange(cursor.IsFresh, false) ? -1e-6f : cursor.Seconds;
        // A state with a Time dial follows its parameter and ignores elapsed time; moving it
        // backwards raises no events.
        if (state.Time)
            cursor.Seconds = Clamp01(Reading(*state.Time)) * state.Length;
        else
            cursor.Seconds += seconds * (state.Rate ? std::max(Reading(*state.Rate), 0.0f) : 1);
        if (!passed)
            return;

        for (const Graph::Event& event : state.Events)
        {
            const bool repeats = state.Loops && state.Length > 0;
            // For a loop this is the latest occurrence up to the new time: with length 2 and an
            // event at 0.5, moving from 2.4 to 2.6 gives 0.5 + floor(1.05) * 2 = 2.5, which was
            // just passed. A step across several loops raises the event once.
            const float due =
                event.Time + (repeats ? std::floor((cursor.Seconds - event.Time) / state.Length) * state.Length : 0);
            if (due >= 0 && before < due && due <= cursor.Seconds)
                passed->push_back(event.Name);
        }
    }

    void Sample(std::size_t layer, const ClipCursor& cursor, float weight)
    {
        const Graph::State& state = StateOf(layer, cursor);
        weight *= state.Weight ? Clamp01(Reading(*state.Weight)) : 1;
        // Returning without a Blend matters: a channel that nothing blends counts as undriven.
        if (weight <= 0)
            return;
        const float time = state.Loops && state.Length > 0 ? std::fmod(cursor.Seconds, state.Length) : cursor.Seconds;
        for (const Graph::Track& track : state.Tracks)
            Bindings[track.ChannelIndex].Blend(
                track.At(time, Source->Channels[track.ChannelIndex].Kind == Graph::Property::Active), weight);
    }

    void Pose()
    {
        for (std::size_t layer = 0; layer < Layers.size(); ++layer)
        {
            // Order counts: later layers blend over earlier ones, and the current state over the
            // outgoing one.
            const LayerPlayback& playing = Layers[layer];
            const float fading = playing.FadeLeft > 0 ? playing.FadeLeft / playing.FadeSeconds : 0;
            Sample(layer, playing.Previous, fading);
            Sample(layer, playing.Current, 1 - fading);
        }
        for (ChannelBinding& binding : Bindings)
            binding.Apply();
    }

    Asset<Graph> Source;
    std::vector<LayerPlayback> Layers;
    OrderedMap<int, float> Parameters;
    std::vector<ChannelBinding> Bindings;
    bool IsListed = false;
};

/// Steps the enabled animators once a frame.
struct Animators
{
    Animators()
    {
        Engine::On(Phase::Animation).Add(Life, [this] {
            const float seconds = Time::Delta();
            // Goes by index and rereads the size, as an event listener may enable another animator
            // and so grow the list during the loop.
            for (std::size_t index = 0; index < Listed.size(); ++index)
                if (Animator* animator = Listed[index].Get(); animator && animator->IsActiveAndEnabled())
                    animator->Step(seconds);
            // The assignment inside the test keeps IsListed true to the list, so OnEnabled can add
            // a dropped animator again without listing one twice.
            std::erase_if(Listed, [](const Ref<Animator>& animator) {
                return !animator || !(animator->Running().IsListed = animator->IsActiveAndEnabled());
            });
        });
    }

    std::vector<Ref<Animator>> Listed;
    Lifetime Life;
};

// Defined here because the unique_ptr needs the complete Playback, which the header only declares.
Animator::Animator() = default;
Animator::~Animator() = default;

void Animator::Describe(Fields<Animator>& fields)
{
    fields.Add<AnimatorGraph>("graph", &Animator::graph);
    fields.Add("speed", &Animator::Speed);
    fields.Add("keepsState", &Animator::KeepsStateWhenInactive);
}

Animator::Playback& Animator::Running() const
{
    if (!playback)
    {
        // An empty graph stands in for a missing one, so callers need no null check. Even a query
        // such as HasState gets here and thereby fixes the authored pose.
        playback = std::make_unique<Playback>(graph ? graph : std::make_shared<Graph>());
        playback->Layers.resize(playback->Source->Layers.size());
        for (const Graph::Channel& channel : playback->Source->Channels)
            playback->Bindings.emplace_back(channel, GetObject());
    }
    return *playback;
}

int Animator::LayerCount() const
{
    return static_cast<int>(Running().Layers.size());
}

bool Animator::HasState(AnimatorName state) const
{
    return std::ranges::any_of(Running().Source->Layers,
                               [&](const Graph::Layer& layer) { return layer.IndexOf(state).has_value(); });
}

float Animator::StateLength(AnimatorName state) const
{
    for (const Graph::Layer& layer : Running().Source->Layers)
        if (const std::optional<std::size_t> index = layer.IndexOf(state))
            return layer.States[*index].Length;
    return 0;
}

std::vector<std::string> Animator::StateNames() const
{
    std::vector<std::string> names;
    for (const Graph::Layer& layer : Running().Source->Layers)
        for (const Graph::State& state : layer.States)
            names.push_back(state.Name);
    return names;
}

void Animator::Play(AnimatorName state)
{
    Playback& playing = Running();
    // Only the first layer that has the state switches. Playing the current state restarts it, and
    // its events at time 0 come again.
    for (std::size_t layer = 0; layer < playing.Layers.size(); ++layer)
        if (const auto index = playing.Source->Layers[layer].IndexOf(state))
            return playing.Enter(layer, *index, 0);
}

AnimatorName Animator::CurrentState(int layer) const
{
    // LayerCount() has called Running(), so playback exists by now.
    return layer < LayerCount() ? playback->StateOf(layer, playback->Layers[layer].Current).Id : AnimatorName();
}

float Animator::NormalizedTime(int layer) const
{
    return layer < LayerCount() ? playback->NormalizedTime(layer) : 0;
}

void Animator::SetFloat(AnimatorName parameter, float value)
{
    Running().Parameters[parameter.Hash] = value;
}

float Animator::Parameter(AnimatorName parameter) const
{
    return Running().Parameter(parameter);
}

void Animator::OnEnabled()
{
    if (!std::exchange(Running().IsListed, true))
        Process::Get<Animators>().Listed.emplace_back(this);
}

void Animator::OnDisabled()
{
    // Disabling just the component keeps states and parameters; they are reset only when the
    // object is inactive in the hierarchy.
    if (KeepsStateWhenInactive || GetObject().IsActiveInHierarchy())
        return;
    std::ranges::fill(Running().Layers, LayerPlayback());
    playback->Parameters.clear();
}

void Animator::Step(float seconds)
{
    Playback& playing = Running();
    seconds *= Speed;
    std::vector<std::string> events;
    for (std::size_t layer = 0; layer < playing.Layers.size(); ++layer)
    {
        // The transition comes first, so a state entered now already advances in this step.
        playing.TakeTransition(layer);
        LayerPlayback& each = playing.Layers[layer];
        playing.Advance(layer, each.Current, seconds, &events);
        if (each.FadeLeft <= 0)
            continue;
        each.FadeLeft -= seconds;
        playing.Advance(layer, each.Previous, seconds, nullptr);
    }
    if (AnimatesUnseen || IsInView(Position()))
        playing.Pose();
    // Raised after all layers and the pose, since a listener may call Play or SetFloat and would
    // otherwise change the layers in mid-step.
    for (const std::string& event : events)
        Raise(event);
}

void Animator::Raise(const std::string& event)
{
    const auto& components = GetObject().Components();
    for (std::size_t index = 0; index < components.size(); ++index)
        if (Component& listener = *components[index]; !listener.dismantled)
            listener.Call("OnAnimationEvent", [&] { listener.OnAnimationEvent(event); });
}

}
