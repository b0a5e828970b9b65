#pragma once

#include "engine/async/Signal.h"
#include "engine/scene/Component.h"

#include <array>
#include <optional>

namespace tillwave
{

class Canvas;

/// Also the index of that axis in a vector.
enum Axis
{
    HORIZONTAL,
    VERTICAL
};

std::vector<std::string_view> EnumNames(Axis);

enum class Alignment
{
    TopLeft,
    Top,
    TopRight,
    Left,
    Center,
    Right,
    BottomLeft,
    Bottom,
    BottomRight
};

std::vector<std::string_view> EnumNames(Alignment);

/// The point of a rectangle that an alignment stands for, from (0, 0) at the bottom left to (1, 1).
Vec2 ShareOf(Alignment alignment);

/// Distances from the edges of a rectangle inwards: one number, `[x, y]` or `[left, bottom, right, top]`.
struct Margins
{
    Vec2 Min{0};
    Vec2 Max{0};

    Vec2 Total() const { return Min + Max; }
    Rect Shrink(const Rect& rect) const { return {rect.Min + Min, rect.Max - Max}; }
    bool operator==(const Margins&) const = default;
};

template <>
struct Codec<Margins>
{
    static void Read(const Json& json, Margins& margins);
};

/// The rectangle of a UI object, tied to its parent's by anchors. The object's position is the pivot's, and may be set
/// either way: through the object or as the anchored position. Until told otherwise it fills its parent.
class UiRect : public Component
{
public:
    static void Describe(Fields<UiRect>& fields);

    /// The object's rectangle, added when it has none.
    static UiRect& Of(Object& object);

    /// A new object of that size in the middle of `parent`.
    static UiRect& Create(std::string name, Object* parent, Vec2 size);

    Vec2 AnchorMin() const { return anchorMin; }
    Vec2 AnchorMax() const { return anchorMax; }
    void SetAnchors(Vec2 min, Vec2 max);

    Vec2 Pivot() const { return pivot; }
    void SetPivot(Vec2 value);

    /// Of the pivot, from the point between the anchors that corresponds to it.
    Vec2 AnchoredPosition() const;
    void SetAnchoredPosition(Vec2 value);

    /// How much larger it is than the box of its anchors.
    Vec2 SizeDelta() const { return sizeDelta; }
    void SetSizeDelta(Vec2 value);

    Vec2 Size() const { return size; }
    void SetSize(Vec2 value);
    void SetSize(Axis axis, float value);

    /// Its bottom left corner from the lower anchor, and its top right corner from the upper one.
    void SetOffsets(Vec2 min, Vec2 max);

    /// What a layout does to a child: `inset` is from the parent's left edge, or down from its top.
    void PlaceAlong(Axis axis, float inset, float length);

    /// Around the pivot, before the object's scale.
    Rect LocalRect() const { return {-pivot * size, (1.f - pivot) * size}; }

    /// Bottom left, top left, top right, bottom right.
    std::array<Vec3, 4> WorldCorners() const;

    Ref<UiRect> ParentRect() const;

    // These go through the canvas it is on, which knows whether a camera is involved.
    Rect ScreenRect() const;
    std::optional<Vec2> ScreenToLocal(Vec2 screenPoint) const;
    bool ContainsScreenPoint(Vec2 screenPoint) const;

    Signal<> Resized;

protected:
    void OnCreated() override;
    void OnEnabled() override;
    void OnDisabled() override;
    void OnParentChanged() override;

private:
    struct Authored;

    Authored& Authoring();
    void AdoptAuthored();
    void Attach();
    void Place();
    Rect AnchorBox() const;

    Vec2 anchorMin{0};
    Vec2 anchorMax{1};
    Vec2 pivot{0.5f};
    Vec2 anchored{0};
    Vec2 sizeDelta{0};

    // As last placed. An object that is no longer at `placedAt` has been moved by somebody else.
    Vec2 size{0};
    Vec2 anchorPoint{0};
    Vec2 placedAt{0};
    Rect placedRect;
    std::optional<const Object*> placedIn;
    std::shared_ptr<Authored> authored;
};

/// A component of an object with a rectangle.
class UiComponent : public Component
{
public:
    /// Added when the object has none.
    UiRect& GetRect() const;

private:
    mutable Ref<UiRect> rect;
};

}
