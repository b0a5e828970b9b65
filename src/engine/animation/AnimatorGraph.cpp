/*
 * Builds an animator graph from JSON and samples its tracks during play. Load and Read lead to
 * ReadGraph, which walks the layers with their states and transitions. Names become indices on the
 * way, tracks pointing into the graph's channel list and transitions into their layer's states, so
 * stepping needs no search by name. Input such as an unknown state name throws a JsonError.
 */
#include "engine/animation/AnimatorGraph.h"

#include <nlohmann/json.hpp>

namespace tillwave
{

template <>
struct Codec<AnimatorName>
{
    static void Read(const Json& json, AnimatorName& name) { name = JsonAccess::ReadText(json); }
};

template <>
struct Codec<AnimatorGraph::Dial>
{
    static void Read(const Json& json, AnimatorGraph::Dial& dial)
    {
        // Takes a lone name or [name, full]: with ["speed", 5], a parameter of 2.5 reads as 0.5.
        const bool isPair = json.is_array() && json.size() == 2;
        dial = {FromJson<AnimatorName>(isPair ? json[0] : json), isPair ? FromJson<float>(json[1]) : 1};
        if (dial.Full == 0)
            throw JsonError("the full value cannot be 0");
    }
};

template <>
struct Codec<AnimatorGraph::Event>
{
    static void Read(const Json& json, AnimatorGraph::Event& event)
    {
        if (!json.is_array() || json.size() != 2)
            throw JsonError("expected [time, name]");
        event = {FromJson<float>(json[0]), FromJson<std::string>(json[1])};
    }
};

namespace
{

using Graph = AnimatorGraph;

struct StateText : Graph::State
{
    Ease Easing = Ease::Linear;
    // Kept raw at first, because the tracks need the graph's channels and the state's default
    // ease, which has to be known before them.
    RawJson TrackValues;

    static void Describe(Fields<StateText>& fields)
    {
        fields.Add("length", &StateText::Length);
        fields.Add("loop", &StateText::Loops);
        fields.Add("ease", &StateText::Easing);
        fields.Add("time", &StateText::Time);
        fields.Add("weight", &StateText::Weight);
        fields.Add("rate", &StateText::Rate);
        fields.Add("tracks", &StateText::TrackValues);
        fields.Add("events", &StateText::Events);
    }
};

struct TransitionText : Graph::Transition
{
    std::optional<std::string> FromName;
    std::string ToName;

    static void Describe(Fields<TransitionText>& fields)
    {
        fields.Add("from", &TransitionText::FromName);
        fields.Add("to", &TransitionText::ToName);
        fields.Add("if", &TransitionText::If);
        fields.Add("unless", &TransitionText::Unless);
        fields.Add("trigger", &TransitionText::Trigger);
        fields.Add("above", &TransitionText::Above);
        fields.Add("atEnd", &TransitionText::AtEnd);
        fields.Add("fade", &TransitionText::Fade);
    }
};

// Gives at least one key, in the order of time; Track::At relies on both.
std::vector<Graph::Key> ReadKeys(const Json& json, Ease easing)
{
    // An array whose first item is not an array is one constant value, kept as a key at time 0:
    // [1, 2, 3] as against [[0, [1, 2, 3]], [1, [4, 5, 6]]].
    if (!json.is_array() || json.empty() || !json[0].is_array())
        return {{0, FromJson<Vec3>(json)}};

    std::vector<Graph::Key> keys;
    JsonAccess::ReadElements(json, [&](const Json& key) {
        if (!key.is_array() || key.size() < 2)
            throw JsonError("expected [time, value]");
        keys.push_back(
            {FromJson<float>(key[0]), FromJson<Vec3>(key[1]), key.size() > 2 ? FromJson<Ease>(key[2]) : easing});
    });
    // Stable, so that of two keys at the same time the one written later holds from that moment,
    // which makes a jump.
    std::ranges::stable_sort(keys, {}, &Graph::Key::Time);
    return keys;
}

std::size_t ChannelIndex(Graph& graph, const std::string& path, const std::string& name)
{
    // States that drive the same property share one channel, so that their values meet in one
    // binding when blended.
    const auto known =
        std::ranges::find_if(graph.Channels, [&](const auto& each) { return each.Path == path && each.Name == name; });
    if (known != graph.Channels.end())
        return known - graph.Channels.begin();

    static constexpr std::string_view PROPERTIES[] = {"position", "rotation", "scale", "active"};
    // The place in this list is the enum value, so both must keep the same order; a name that is
    // not found gives 4, which is Other.
    const auto kind = static_cast<Graph::Property>(std::ranges::find(PROPERTIES, name) - std::begin(PROPERTIES));
    graph.Channels.push_back({path, name, kind});
    return graph.Channels.size() - 1;
}

Graph::State ReadState(Graph& graph, const std::string& name, const Json& json)
{
    auto state = FromJson<StateText>(json);
    state.Name = name;
    state.Id = name;

    float lastMoment = 0;
    if (!state.TrackValues.IsNull())
        JsonAccess::ReadMembers(*state.TrackValues, [&](const std::string& path, const Json& channels) {
            JsonAccess::ReadMembers(channels, [&](const std::string& channel, const Json& keys) {
                state.Tracks.push_back({ChannelIndex(graph, path, channel), ReadKeys(keys, state.Easing)});
                lastMoment = std::max(lastMoment, state.Tracks.back().Keys.back().Time);
            });
        });
    for (const Graph::Event& event : state.Events)
        lastMoment = std::max(lastMoment, event.Time);
    // Without a positive length the last key or event sets it: keys up to 1 and an event at 1.5
    // give 1.5.
    if (state.Length <= 0)
        state.Length = lastMoment;
    return state;
}

// A transition can only name states already read into its own layer, so those have to come first.
Graph::Transition ReadTransition(const Graph::Layer& layer, const Json& json)
{
    const auto indexOf = [&](const std::string& name) {
        if (const auto index = layer.IndexOf(name))
            return *index;
        throw JsonError("there is no state \"" + name + "\"");
    };
    auto transition = FromJson<TransitionText>(json);
    transition.To = indexOf(transition.ToName);
    if (transition.FromName)
        transition.From = indexOf(*transition.FromName);
    return transition;
}

void ReadLayers(Graph& graph, const Json& json)
{
    Graph::Layer layer;
    // Nested layers join the graph as they are read, ahead of the layer around them, which is
    // added at the end. This sets the order in which layers are blended.
    JsonAccess::ReadMembers(json, [&](const std::string& key, const Json& value) {
        if (key == "layers")
            JsonAccess::ReadElements(value, [&](const Json& inner) { ReadLayers(graph, inner); });
        else if (key == "states")
            JsonAccess::ReadMembers(value, [&](const auto& name, const Json& state) {
                layer.States.push_back(ReadState(graph, name, state));
            });
        else if (key == "transitions")
            JsonAccess::ReadElements(
                value, [&](const Json& each) { layer.Transitions.push_back(ReadTransition(layer, each)); });
        else
            throw JsonError("no such field");
    });
    // A layer without states is left out, because playback starts at state 0 of each layer.
    if (!layer.States.empty())
        graph.Layers.push_back(std::move(layer));
}

Asset<Graph> ReadGraph(const Json& json)
{
    const auto graph = std::make_shared<Graph>();
    ReadLayers(*graph, json);
    return graph;
}

}

// Holds the first value before the keys and the last one after them. In between, the ease of the
// key ahead shapes the way: linear keys of 0 at time 0 and 10 at time 2 give 2.5 at 0.5. When
// stepped, the value jumps as each key is reached.
Vec3 AnimatorGraph::Track::At(float time, bool stepped) const
{
    const auto next = std::ranges::upper_bound(Keys, time, {}, &Key::Time);
    if (next == Keys.begin())
        return next->Value;
    const Key& last = *std::prev(next);
    if (next == Keys.end() || stepped)
        return last.Value;
    return Mix(last.Value, next->Value, Eased(next->Easing, InverseLerp(last.Time, next->Time, time)));
}

std::optional<std::size_t> AnimatorGraph::Layer::IndexOf(AnimatorName state) const
{
    const auto found = std::ranges::find(States, state, &State::Id);
    return found == States.end() ? std::nullopt : std::optional<std::size_t>(found - States.begin());
}

Asset<AnimatorGraph> AnimatorGraph::Load(const std::string& key)
{
    // Stays empty when there is no such file; Animator::Running then puts an empty graph in its
    // place.
    Asset<AnimatorGraph> graph;
    if (Content::Find(key + ".json"))
        Content::ReadJson(key + ".json", [&](const Json& json) { graph = ReadGraph(json); });
    return graph;
}

void AnimatorGraph::Read(const Json& json, Asset<AnimatorGraph>& graph)
{
    if (json.is_object())
        graph = ReadGraph(json);
    else
        ReadJson(json, graph);
}

}
