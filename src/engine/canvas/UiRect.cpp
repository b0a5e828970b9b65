/*
 * Derives each UI rectangle from its parent's. The anchors choose a box within the parent,
 * sizeDelta is added to the size of that box, and the anchored position moves the pivot away from
 * its anchor point. The setters lead to Place, which writes the object's local position and passes
 * a changed rectangle on to the children. Template fields are first collected and then adopted
 * together, since their defaults depend on each other. An object may also be moved directly, which
 * AnchoredPosition detects by comparing with the place last written.
 */
#include "engine/canvas/UiRect.h"

#include "engine/canvas/Canvas.h"
#include "engine/canvas/Layout.h"

#include <nlohmann/json.hpp>

namespace tillwave
{

/// What the field "anchor" stands for.
struct Anchors
{
    Vec2 Min{0};
    Vec2 Max{1};
    Vec2 Pivot{0.5f};
};

namespace
{

const RegisterComponents<UiRect> registered;

constexpr std::pair<std::string_view, Rect> STRETCHES[] = {
    {"Fill", {{0, 0}, {1, 1}}},       {"FillTop", {{0, 1}, {1, 1}}},   {"FillBottom", {{0, 0}, {1, 0}}},
    {"FillLeft", {{0, 0}, {0, 1}}},   {"FillRight", {{1, 0}, {1, 1}}}, {"FillX", {{0, 0.5f}, {1, 0.5f}}},
    {"FillY", {{0.5f, 0}, {0.5f, 1}}}};

/// One number, a pair for both corners, or all four.
Vec4 ReadCorners(const Json& json)
{
    if (!json.is_array() || json.size() != 2)
        return FromJson<Vec4>(json);
    const Vec2 pair = FromJson<Vec2>(json);
    // For margins, a pair of 10 and 20 means 10 at the left and right and 20 at the bottom and
    // top.
    return {pair, pair};
}

Anchors ReadAnchors(const Json& json)
{
    if (!json.is_string())
    {
        // Anchors given as numbers leave the pivot in the centre.
        const Vec4 corners = ReadCorners(json);
        return {{corners.x, corners.y}, {corners.z, corners.w}};
    }
    // The pivot is the centre of the stretch, so "FillTop" gets (0.5, 1) and grows downwards from
    // the upper edge.
    for (const auto& [name, box] : STRETCHES)
        if (json.get_ref<const std::string&>() == name)
            return {box.Min, box.Max, box.Center()};
    // A named point serves as both anchors and the pivot, so "TopRight" puts the corner of the
    // rectangle on the same corner of its parent.
    const Vec2 point = ShareOf(FromJson<Alignment>(json));
    return {point, point, point};
}

}

template <>
struct Codec<Anchors>
{
    static void Read(const Json& json, Anchors& anchors) { anchors = ReadAnchors(json); }
};

std::vector<std::string_view> EnumNames(Axis)
{
    return {"Horizontal", "Vertical"};
}

std::vector<std::string_view> EnumNames(Alignment)
{
    return {"TopLeft", "Top", "TopRight", "Left", "Center", "Right", "BottomLeft", "Bottom", "BottomRight"};
}

Vec2 ShareOf(Alignment alignment)
{
    // The values count three to a row from the top left: 5 gives (2, 1) * 0.5 = (1, 0.5), the
    // middle of the right edge.
    const int index = static_cast<int>(alignment);
    return Vec2(index % 3, 2 - index / 3) * 0.5f;
}

void Codec<Margins>::Read(const Json& json, Margins& margins)
{
    const Vec4 sides = ReadCorners(json);
    margins = {{sides.x, sides.y}, {sides.z, sides.w}};
}

/// The fields of a template, whose meanings depend on each other.
struct UiRect::Authored
{
    // Empty means that the template did not give the field, which AdoptAuthored must tell apart
    // from a given zero.
    std::optional<Anchors> Anchor;
    std::optional<Vec2> Pivot;
    std::optional<Vec2> Position;
    std::optional<Vec2> Size;
    Margins Margin;
};

void UiRect::Describe(Fields<UiRect>& fields)
{
    fields.Set<Anchors>("anchor", [](UiRect& rect, Anchors value) { rect.Authoring().Anchor = value; });
    fields.Set<Vec2>("pivot", [](UiRect& rect, Vec2 value) { rect.Authoring().Pivot = value; });
    fields.Set<Vec2>("pos", [](UiRect& rect, Vec2 value) { rect.Authoring().Position = value; });
    fields.Set<Vec2>("size", [](UiRect& rect, Vec2 value) { rect.Authoring().Size = value; });
    fields.Set<Margins>("margin", [](UiRect& rect, Margins value) { rect.Authoring().Margin = value; });
    fields.AfterRead(&UiRect::AdoptAuthored);
}

UiRect::Authored& UiRect::Authoring()
{
    if (!authored)
        authored = std::make_shared<Authored>();
    return *authored;
}

void UiRect::AdoptAuthored()
{
    // The collected fields are released here, so another read starts afresh. If no field was
    // given, this creates an empty set and the defaults apply.
    const Authored given = Authoring();
    authored.reset();

    // Without anchors, a rectangle with a size sits at the parent's centre, and one without a size
    // fills the parent.
    const Anchors anchors = given.Anchor.value_or(given.Size ? Anchors{Vec2(0.5f), Vec2(0.5f)} : Anchors());
    anchorMin = anchors.Min;
    anchorMax = anchors.Max;
    pivot = given.Pivot.value_or(anchors.Pivot);
    sizeDelta = given.Size.value_or(Vec2(0));

    Vec2 position = given.Position.value_or(AnchoredPosition());
    for (const Axis axis : {HORIZONTAL, VERTICAL})
    {
        // Margins apply only where the anchors are apart, and there they replace the size. Margins
        // of 10 and 30 with a centred pivot give a sizeDelta of -40 and a shift of 10 - 20 = -10;
        // in a parent of 200 that spans 10..170.
        if (anchorMin[axis] == anchorMax[axis])
            continue;
        sizeDelta[axis] = -given.Margin.Total()[axis];
        position[axis] += given.Margin.Min[axis] + sizeDelta[axis] * pivot[axis];
    }
    SetAnchoredPosition(position);
}

UiRect& UiRect::Of(Object& object)
{
    if (const Ref<UiRect> existing = object.Get<UiRect>())
        return *existing;
    UiRect& rect = object.Add<UiRect>();
    // Attaching here hands the caller a rectangle that is already placed, whether or not OnCreated
    // has run.
    rect.Attach();
    return rect;
}

UiRect& UiRect::Create(std::string name, Object* parent, Vec2 size)
{
    UiRect& rect = Of(Object::Create(std::move(name), parent));
    rect.SetAnchors(Vec2(0.5f), Vec2(0.5f));
    rect.SetSizeDelta(size);
    return rect;
}

void UiRect::SetAnchors(Vec2 min, Vec2 max)
{
    anchorMin = min;
    anchorMax = max;
    Place();
}

void UiRect::SetPivot(Vec2 value)
{
    pivot = value;
    Place();
}

Vec2 UiRect::AnchoredPosition() const
{
    const Vec2 local = GetObject().LocalPosition();
    // While the object is where Place left it, the stored value is exact. If it was moved
    // directly, the offset is worked out from the last anchor point.
    return local == placedAt ? anchored : local - anchorPoint;
}

void UiRect::SetAnchoredPosition(Vec2 value)
{
    anchored = value;
    // Makes AnchoredPosition return the new value when Place asks for it; otherwise a direct move
    // made earlier would override it.
    placedAt = GetObject().LocalPosition();
    Place();
}

void UiRect::SetSizeDelta(Vec2 value)
{
    sizeDelta = value;
    Place();
}

void UiRect::SetSize(Vec2 value)
{
    // The anchors already contribute the box: with a box of 200, a wanted size of 150 needs a
    // sizeDelta of -50.
    SetSizeDelta(value - AnchorBox().Size());
}

void UiRect::SetSize(Axis axis, float value)
{
    sizeDelta[axis] = value - AnchorBox().Size()[axis];
    Place();
}

void UiRect::SetOffsets(Vec2 min, Vec2 max)
{
    // The offsets count from the lower left and upper right anchors. With (10, 10), (-10, -10) and
    // a centred pivot, the size shrinks by 20 and the position is 0, a border of 10 all round.
    sizeDelta = max - min;
    SetAnchoredPosition(min + sizeDelta * pivot);
}

void UiRect::PlaceAlong(Axis axis, float inset, float length)
{
    Vec2 position = AnchoredPosition();
    // The inset counts from the left edge or, downwards, from the top one, and the position is
    // that of the pivot. An inset of 20 and a length of 100 with a centred pivot give 70 across or
    // -70 in height.
    position[axis] = axis == HORIZONTAL ? inset + length * pivot.x : -inset - length * (1 - pivot.y);
    anchorMin[axis] = anchorMax[axis] = axis == HORIZONTAL ? 0 : 1;
    sizeDelta[axis] = length;
    SetAnchoredPosition(position);
}

std::array<Vec3, 4> UiRect::WorldCorners() const
{
    const auto [min, max] = LocalRect();
    const Object& object = GetObject();
    return {object.ToWorld({min, 0}), object.ToWorld({min.x, max.y, 0}), object.ToWorld({max, 0}),
            object.ToWorld({max.x, min.y, 0})};
}

Ref<UiRect> UiRect::ParentRect() const
{
    const Object* parent = GetObject().Parent();
    return parent ? parent->Get<UiRect>() : nullptr;
}

Rect UiRect::ScreenRect() const
{
    const Ref<Canvas> canvas = Canvas::RootOf(GetObject());
    if (!canvas)
        return {};
    const std::array<Vec3, 4> corners = WorldCorners();
    // The box starts at a real corner and not at zero, which would otherwise be included in the
    // result.
    const Vec2 first = canvas->WorldToScreen(corners.front());
    Rect bounds{first, first};
    for (const Vec3 corner : corners)
    {
        const Vec2 point = canvas->WorldToScreen(corner);
        bounds = {glm::min(bounds.Min, point), glm::max(bounds.Max, point)};
    }
    return bounds;
}

std::optional<Vec2> UiRect::ScreenToLocal(Vec2 screenPoint) const
{
    const Ref<Canvas> canvas = Canvas::RootOf(GetObject());
    return canvas ? canvas->ScreenToPlane(GetObject(), screenPoint) : std::nullopt;
}

bool UiRect::ContainsScreenPoint(Vec2 screenPoint) const
{
    const std::optional<Vec2> local = ScreenToLocal(screenPoint);
    return local && LocalRect().Contains(*local);
}

void UiRect::OnCreated()
{
    Attach();
}

void UiRect::OnEnabled()
{
    Attach();
    Layout::MarkDirty(GetObject());
}

void UiRect::OnDisabled()
{
    // The parent is marked because its layout has to close the gap.
    if (Object* parent = GetObject().Parent())
        Layout::MarkDirty(*parent);
}

void UiRect::OnParentChanged()
{
    if (placedIn != GetObject().Parent())
        Attach();
}

/// An object that merely groups UI gets a rectangle too, so that anchors reach through it.
void UiRect::Attach()
{
    Object* parent = GetObject().Parent();
    // The parent must have its rectangle before Place reads it. Of attaches the parent in turn, so
    // this climbs through several plain objects.
    if (parent && !parent->Get<UiRect>() && (parent->GetInParents<UiRect>() || parent->GetInParents<Canvas>()))
        Of(*parent);
    Place();
}

Rect UiRect::AnchorBox() const
{
    const Ref<UiRect> parent = ParentRect();
    const Rect area = parent ? parent->LocalRect() : Rect();
    return {area.Min + area.Size() * anchorMin, area.Min + area.Size() * anchorMax};
}

void UiRect::Place()
{
    Object& object = GetObject();
    const Rect box = AnchorBox();
    // The anchor point lies within the box at the pivot's share: a box of 0..200 and a pivot of
    // 0.25 give 50.
    const Vec2 newAnchorPoint = box.Min + box.Size() * pivot;

    // A position that came with a new parent is already in that parent's space.
    if (placedIn && *placedIn != object.Parent())
        anchorPoint = newAnchorPoint;
    // This must come before anchorPoint is replaced, since a direct move is measured from the old
    // one.
    anchored = AnchoredPosition();
    anchorPoint = newAnchorPoint;
    placedAt = anchorPoint + anchored;
    placedIn = object.Parent();
    // Depth is not part of the layout and is kept.
    if (const Vec3 local = object.LocalPosition(); Vec2(local) != placedAt)
        object.SetLocalPosition({placedAt, local.z});

    const Vec2 oldSize = std::exchange(size, box.Size() + sizeDelta);
    // Children depend only on this rectangle in its own space, so when that is unchanged the
    // descent stops here, even if the object has moved.
    if (std::exchange(placedRect, LocalRect()) == LocalRect())
        return;
    // Children are placed before Resized is emitted, so its handlers find them up to date.
    for (const Ref<Object>& child : object.ChildRefs())
        if (const Ref<UiRect> rect = child ? child->Get<UiRect>() : nullptr)
            rect->Place();
    // A new pivot shifts the rectangle and so the children, but it does not count as a resize.
    if (size != oldSize)
    {
        Layout::MarkDirty(object);
        Resized.Emit();
    }
}

UiRect& UiComponent::GetRect() const
{
    // The rectangle is looked up, or added, on first use and then kept.
    if (!rect)
        rect = UiRect::Of(GetObject());
    return *rect;
}

}
