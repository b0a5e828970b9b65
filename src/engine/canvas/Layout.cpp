/*
 * Collects the objects whose layout is out of date and works them out together in the engine's
 * layout phase. MarkDirty climbs to the topmost object affected and queues it, Flush empties the
 * queue, and Rebuild walks the tree below an object once for widths and once for heights. Sizes
 * come from Measure, which weighs the answers of the object's enabled sources. The components at
 * the end feed this by marking their object whenever their own part in it changes.
 */
#include "engine/canvas/Layout.h"

#include "engine/Engine.h"

#include <algorithm>
#include <limits>

namespace tillwave
{

namespace
{

const RegisterComponents<LayoutElement, SizeFitter> registered;

/// A layout whose listeners keep upsetting it gets its next turn in the next frame.
constexpr int MAX_ROUNDS = 4;

struct PendingLayouts : Lifetime
{
    PendingLayouts() { Engine::On(Phase::Layout).Add(this, &Layout::Flush); }

    std::vector<Ref<Object>> Roots;
    // The object being laid out at the moment, or null outside of Rebuild.
    Ref<Object> Rebuilding;
};

Ref<LayoutGroup> GroupOf(const Object& object)
{
    const Ref<LayoutGroup> group = object.Get<LayoutGroup>();
    return group && group->IsEnabled() ? group : nullptr;
}

void Apply(Object& object, Axis axis)
{
    // The order matters: the object takes its own size first, the group then places the children
    // within it, and the children go on from the sizes they were given.
    if (const Ref<SizeFitter> fitter = object.Get<SizeFitter>(); fitter && fitter->Fits(axis))
        fitter->GetRect().SetSize(axis, Layout::Measure(object, axis).Preferred);
    if (const Ref<LayoutGroup> group = GroupOf(object))
        group->Arrange(axis);
    for (const Ref<Object>& child : object.ChildRefs())
        if (child && child->IsActiveSelf())
            Apply(*child, axis);
}

/// One of the three sizes, as the sources are heard.
struct Verdict
{
    float Value = 0;
    int Priority = std::numeric_limits<int>::min();

    void Hear(float value, int priority)
    {
        // Pairs compare by priority first and then by value. A label's 120 at priority 0 loses to
        // an element's 80 at priority 1, but stands if the element answers -1.
        if (value >= 0 && std::pair(priority, value) > std::pair(Priority, Value))
            *this = {value, priority};
    }
};

}

LayoutSize Layout::Measure(const Object& object, Axis axis)
{
    Verdict min;
    Verdict preferred;
    Verdict flexible;
    for (const Ref<Component>& component : object.GetAll<Component>())
    {
        auto* source = dynamic_cast<LayoutSource*>(component.Get());
        if (!source || !component->IsEnabled())
            continue;
        const LayoutSize size = source->Measure(axis);
        min.Hear(size.Min, source->LayoutPriority());
        preferred.Hear(size.Preferred, source->LayoutPriority());
        flexible.Hear(size.Flexible, source->LayoutPriority());
    }
    // A minimum of 100 lifts a preferred 80 to 100, and a size that no source answered is 0.
    return {min.Value, std::max(min.Value, preferred.Value), flexible.Value};
}

void Layout::MarkDirty(Object& object)
{
    if (!object.IsAlive() || !object.IsActiveInHierarchy())
        return;
    Object* root = &object;
    // A changed size can move siblings and resize the parent, so the climb goes on as long as the
    // parent has an enabled group.
    while (root->Parent() && GroupOf(*root->Parent()))
        root = root->Parent();
    if (root == &object && !GroupOf(object) && !object.Get<SizeFitter>())
        return;

    auto& pending = Process::Get<PendingLayouts>();
    // Laying out changes sizes, which can mark the same objects again. Marks from within the
    // object under way are dropped, or the layout would keep queueing itself.
    const bool underWay = pending.Rebuilding && root->IsWithin(*pending.Rebuilding);
    if (!underWay && std::ranges::find(pending.Roots, root, &Ref<Object>::Get) == pending.Roots.end())
        pending.Roots.emplace_back(root);
}

void Layout::Rebuild(Object& object)
{
    auto& pending = Process::Get<PendingLayouts>();
    // Rebuild may be called from inside another one, so the outer object is remembered and put
    // back afterwards.
    const Ref<Object> outer = std::exchange(pending.Rebuilding, object);
    Log::Guard([&] {
        Apply(object, HORIZONTAL);
        Apply(object, VERTICAL);
    });
    pending.Rebuilding = outer;
}

void Layout::Flush()
{
    auto& pending = Process::Get<PendingLayouts>();
    for (int round = 0; round < MAX_ROUNDS && !pending.Roots.empty(); ++round)
        for (const Ref<Object>& root : std::exchange(pending.Roots, {}))
            if (root && root->IsActiveInHierarchy())
                Rebuild(*root);
}

void LayoutElement::Describe(Fields<LayoutElement>& fields)
{
    fields.Add("min", &LayoutElement::min);
    fields.Add("preferred", &LayoutElement::preferred);
    fields.Add("flexible", &LayoutElement::flexible);
    fields.Add("ignore", &LayoutElement::ignore);
    fields.Add("priority", &LayoutElement::priority);
}

void LayoutElement::SetIgnoresLayout(bool value)
{
    ignore = value;
    Layout::MarkDirty(GetObject());
}

void LayoutElement::OnEnabled()
{
    Layout::MarkDirty(GetRect().GetObject());
}

void LayoutElement::OnDisabled()
{
    Layout::MarkDirty(GetObject());
}

void SizeFitter::Describe(Fields<SizeFitter>& fields)
{
    fields.Add("width", &SizeFitter::width);
    fields.Add("height", &SizeFitter::height);
}

void SizeFitter::OnEnabled()
{
    Layout::MarkDirty(GetRect().GetObject());
}

void LayoutGroup::Describe(Fields<LayoutGroup>& fields)
{
    fields.Add("padding", &LayoutGroup::padding);
    fields.Add("align", &LayoutGroup::alignment);
}

void LayoutGroup::OnEnabled()
{
    Layout::MarkDirty(GetRect().GetObject());
}

void LayoutGroup::OnChildrenChanged()
{
    Layout::MarkDirty(GetObject());
}

std::vector<UiRect*> LayoutGroup::Items() const
{
    std::vector<UiRect*> items;
    for (const Object* child : GetObject().Children())
    {
        if (!child->IsActiveSelf() || child->IsBeingDestroyed())
            continue;
        const Ref<LayoutElement> element = child->Get<LayoutElement>();
        // A disabled element cannot take its object out of the layout.
        const bool ignored = element && element->IsEnabled() && element->IgnoresLayout();
        if (const Ref<UiRect> rect = child->Get<UiRect>(); rect && !ignored)
            items.push_back(rect.Get());
    }
    return items;
}

float LayoutGroup::AlignmentAlong(Axis axis) const
{
    const Vec2 share = ShareOf(alignment);
    // The vertical share counts from the bottom but insets count from the top, so it is turned
    // round: a share of 1 gives 0.
    return axis == HORIZONTAL ? share.x : 1 - share.y;
}

float LayoutGroup::StartOf(Axis axis, float length) const
{
    // With a width of 200, padding of 10 on both sides and centred content 100 long, the start is
    // 10 + 80 * 0.5 = 50. Content 220 long starts at -10 and so sticks out equally on both sides.
    return LeadingPadding(axis) + (GetRect().Size()[axis] - padding.Total()[axis] - length) * AlignmentAlong(axis);
}

}
