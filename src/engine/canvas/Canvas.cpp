/*
 * Flattens each topmost canvas and the objects below it into a list of items, which both drawing
 * and hit tests use. `Gather` walks down the tree, passing on clip, alpha, input blocking and
 * rank, and a stable sort by rank then gives the drawing order. Screen canvases are drawn together
 * from the stage's overlay, while a world canvas gathers and draws its own items when its `Draw`
 * is called. `Projection` and its inverse, `Unproject`, link world positions, pixels and points on
 * an object's plane. Items hold raw pointers and copied matrices, so the lists are built anew for
 * each use.
 */
#include "engine/canvas/Canvas.h"

#include "engine/Engine.h"
#include "engine/base/Screen.h"
#include "engine/canvas/Canvases.h"
#include "engine/canvas/Graphic.h"
#include "engine/canvas/Layout.h"
#include "engine/render/Camera.h"
#include "engine/render/Stage.h"

#include <algorithm>
#include <limits>

#include <glm/gtc/matrix_transform.hpp>

namespace tillwave
{

namespace
{

const RegisterComponents<Canvas, CanvasScaler, CanvasGroup, RectMask> registered;

Rect WholeScreen()
{
    return {Vec2(0), Screen::Get().Size()};
}

// Puts the origin at the middle of the screen, scales around it and flattens Z. On a 1080 by 1920
// screen with scale 1, (100, 200) lands at (640, 1160).
Mat4 FromScreenCenter(Vec2 scale)
{
    return glm::scale(glm::translate(Mat4(1), Vec3(Screen::Get().Size() * 0.5f, 0)), Vec3(scale, 0));
}

// A point level with the eye or behind it has no place on the screen and gives (-1, -1).
Vec2 ToPixels(const Mat4& toScreen, Vec3 point)
{
    const Vec4 projected = toScreen * Vec4(point, 1);
    return projected.w > 0 ? Vec2(projected) / projected.w : Vec2(-1);
}

// Has to be stable: items of equal rank keep the order they were gathered in, which puts children
// over their parents.
void SortByRank(std::vector<Canvases::Item>& items)
{
    std::ranges::stable_sort(items, {}, &Canvases::Item::Rank);
}

template <class PlacePlane>
void DrawItems(const std::vector<Canvases::Item>& items, DrawList& list, PlacePlane placePlane)
{
    for (const Canvases::Item& item : items)
    {
        // Masks that do not overlap leave a clip of negative size, hence the test for 0 or less.
        if (item.Alpha <= 0 || item.Clip.Width() <= 0 || item.Clip.Height() <= 0)
            continue;
        // The clip is in pixels, so it is pushed under plain screen placement, before the item's
        // own plane is set.
        list.PlaceOnScreen();
        list.PushClip(item.Clip);
        placePlane(item);
        Log::Guard([&] { item.Shape ? item.Shape->Draw(list, item.Alpha) : item.Guest->Draw(list); });
        list.PopClip();
    }
}

}

void Canvas::Describe(Fields<Canvas>& fields)
{
    fields.Inherit<Drawable>();
    fields.Add("world", &Canvas::inWorld);
    fields.Add("overrideSorting", &Canvas::OverrideSorting);
}

Ref<Canvas> Canvas::RootOf(const Object& object)
{
    Ref<Canvas> topmost;
    for (const Object* above = &object; above; above = above->Parent())
        if (const Ref<Canvas> canvas = above->Get<Canvas>())
            topmost = canvas;
    return topmost;
}

const Canvas& Canvas::Root() const
{
    // The walk starts at this canvas's own object, so it finds at least this canvas.
    return *RootOf(GetObject());
}

bool Canvas::IsInWorld() const
{
    return Root().inWorld;
}

float Canvas::ScaleFactor() const
{
    const Ref<CanvasScaler> scaler = Root().Get<CanvasScaler>();
    return scaler ? scaler->ScaleFor(Screen::Get().Size()) : 1;
}

// Uses this canvas's own position and mode, so callers go through the topmost one. For a world
// canvas, clip space from -1 to 1 is stretched by half the screen: 0.5 across 1080 pixels becomes
// 810. Without a camera the zero matrix makes every w 0, so `Unproject` finds nothing.
Mat4 Canvas::Projection() const
{
    if (!inWorld)
        return glm::translate(FromScreenCenter(Vec2(ScaleFactor())), -Position());
    const Ref<Camera> camera = Camera::Main();
    return camera ? FromScreenCenter(Screen::Get().Size() * 0.5f) * camera->WorldToClip() * Facing() : Mat4(0);
}

Mat4 Canvas::Facing() const
{
    const Ref<Camera> camera = Camera::Main();
    if (!Billboard || !camera)
        return Mat4(1);
    // Takes away the canvas's own rotation and adds the camera's. Applied to world positions
    // around the canvas's position, it leaves that point where it is.
    const Quat turn = camera->GetObject().Rotation() * glm::inverse(GetObject().Rotation());
    return glm::translate(glm::translate(Mat4(1), Position()) * glm::mat4_cast(turn), -Position());
}

Vec2 Canvas::WorldToScreen(Vec3 point) const
{
    return ToPixels(Root().Projection(), point);
}

std::optional<Vec3> Canvas::ScreenToWorld(Vec2 point) const
{
    const std::optional<Vec2> local = ScreenToPlane(GetObject(), point);
    return local ? std::optional(GetObject().ToWorld({*local, 0})) : std::nullopt;
}

std::optional<Vec2> Canvas::ScreenToPlane(const Object& object, Vec2 point) const
{
    return Canvases::Unproject(Root().Projection() * object.WorldMatrix(), point);
}

void Canvas::SortAt(SortingLayer layer, int order)
{
    OverrideSorting = true;
    Layer = layer;
    Order = order;
}

void Canvas::Draw(DrawList& list)
{
    // A nested canvas draws nothing here, because its items are already in its root's list.
    if (inWorld && &Root() == this)
        Canvases::DrawInWorld(*this, list);
}

void Canvas::OnEnabled()
{
    // A screen canvas skips the base class, since it is drawn from the overlay instead.
    if (inWorld)
        Drawable::OnEnabled();
    Canvases::Get().Add(*this);
    FitScreen();
}

void Canvas::OnDisabled()
{
    if (inWorld)
        Drawable::OnDisabled();
    Canvases::Get().Remove(*this);
}

void Canvas::OnParentChanged()
{
    if (inWorld)
        Drawable::OnParentChanged();
    FitScreen();
}

// Sets the size in canvas units. A 540 by 1200 screen with the reference 1080 by 1920 and no
// `Match` has a factor of 0.5, so the canvas becomes 1080 by 2400.
void Canvas::FitScreen()
{
    UiRect& rect = GetRect();
    if (!inWorld && &Root() == this)
        rect.SetSize(Screen::Get().Size() / ScaleFactor());
}

Canvases::Canvases()
{
    Stage::Get().Overlay.Add(this, [this](DrawList& list) { DrawScreen(list); });
    Engine::On(Phase::Transfers).Add(this, [this] { FollowScreen(); });
}

void Canvases::FollowScreen()
{
    if (std::exchange(screenSize, Screen::Get().Size()) == Screen::Get().Size())
        return;
    // Goes through a copy made of refs, so the loop holds even if resizing one canvas changes
    // `enabled` or destroys another.
    for (const Ref<Canvas>& canvas : std::vector<Ref<Canvas>>(enabled.begin(), enabled.end()))
        if (canvas)
            canvas->FitScreen();
}

void Canvases::Gather(const Canvas& root, std::vector<Item>& items)
{
    Gather(root.GetObject(), root.Projection(), {.Clip = WholeScreen(), .Rank = {root.Layer, root.Order}}, items);
}

// `inherited` is passed by value, so what an object changes in it reaches its own items and those
// below, but not its siblings.
void Canvases::Gather(Object& object, const Mat4& projection, Item inherited, std::vector<Item>& items)
{
    if (const Ref<Canvas> canvas = object.Get<Canvas>())
    {
        // A disabled canvas hides everything below it, nested canvases included.
        if (!canvas->IsEnabled())
            return;
        if (canvas->OverrideSorting)
        {
            // Only rank and clip start afresh; alpha and input blocking still come from above.
            inherited.Rank = {canvas->Layer, canvas->Order};
            inherited.Clip = WholeScreen();
        }
    }
    if (const Ref<CanvasGroup> group = object.Get<CanvasGroup>(); group && group->IsEnabled())
    {
        inherited.Alpha *= group->Alpha;
        inherited.BlocksInput = inherited.BlocksInput && group->BlocksInput;
    }

    inherited.Holder = &object;
    inherited.ToScreen = projection * object.WorldMatrix();
    for (const std::unique_ptr<Component>& component : object.Components())
    {
        if (!component->IsAlive() || !component->IsEnabled())
            continue;
        // Canvases are left out as guests. A topmost world canvas would otherwise find itself in
        // its own list, and drawing it would gather and draw that list again without end.
        if (auto* shape = dynamic_cast<Graphic*>(component.get()))
            items.emplace_back(inherited).Shape = shape;
        else if (auto* guest = dynamic_cast<Drawable*>(component.get()); guest && !dynamic_cast<Canvas*>(guest))
            items.emplace_back(inherited).Guest = guest;
    }

    // Comes after the object's own items, so a mask clips what is below its object but not the
    // graphics beside it.
    if (const Ref<RectMask> mask = object.Get<RectMask>(); mask && mask->IsEnabled())
    {
        const Rect opening = mask->Opening();
        // Padding wider than the rectangle would turn the opening inside out; the `max` makes it
        // empty instead. The clip is an upright box in pixels, so a rotated mask clips to its
        // bounds.
        const Rect seen = Project(inherited.ToScreen, {opening.Min, glm::max(opening.Min, opening.Max)});
        inherited.Clip = {glm::max(inherited.Clip.Min, seen.Min), glm::min(inherited.Clip.Max, seen.Max)};
    }
    for (Object* child : object.Children())
        if (child->IsActiveSelf())
            Gather(*child, projection, inherited, items);
}

std::vector<Canvases::Item> Canvases::Items(bool inWorld) const
{
    std::vector<Item> items;
    // Nested canvases are passed over, because `Gather` reaches them through their root. Sorting
    // all roots together lets a nested canvas with its own rank lie between the items of another
    // root.
    for (const Canvas* canvas : enabled)
        if (canvas->inWorld == inWorld && &canvas->Root() == canvas)
            Gather(*canvas, items);
    SortByRank(items);
    return items;
}

std::vector<Canvases::Item> Canvases::Targets() const
{
    // The world's canvases lie behind the screen's, except those that ask for an order below 0.
    std::vector<Item> targets = Items(false);
    const std::vector<Item> inWorld = Items(true);
    // Relies on the list being sorted. Screen items ranked below the default layer's order 0 stay
    // in front of this position in the list, and thus behind the world once the list is reversed.
    const auto overWorld = std::ranges::lower_bound(targets, std::pair(SortingLayer::Default, 0), {}, &Item::Rank);
    targets.insert(overWorld, inWorld.begin(), inWorld.end());

    std::erase_if(targets, [](const Item& item) { return !item.Shape || !item.Shape->TakesHits || !item.BlocksInput; });
    std::ranges::reverse(targets);
    return targets;
}

void Canvases::DrawScreen(DrawList& list) const
{
    // Has to come before `Items`, which copies world matrices that a later layout would leave out
    // of date.
    Layout::Flush();
    list.SetDepthTest(false);
    DrawItems(Items(false), list, [&](const Item& item) { list.PlaceOnScreen(item.ToScreen); });
}

void Canvases::DrawInWorld(const Canvas& canvas, DrawList& list)
{
    std::vector<Item> items;
    Gather(canvas, items);
    SortByRank(items);
    // `ToScreen`, used for clips and hits, already contains this turn through `Projection`. The
    // world matrix does not, so it is added here to draw things where they are hit.
    const Mat4 facing = canvas.Facing();
    DrawItems(items, list, [&](const Item& item) { list.PlaceInWorld(facing * item.Holder->WorldMatrix()); });
}

// Z takes no part, so an object whose depth is scaled to 0 can still be hit.
std::optional<Vec2> Canvases::Unproject(const Mat4& toScreen, Vec2 point)
{
    // Without Z, the matrix takes (x, y, 1) on the plane to pixels times w, and can be inverted as
    // a 3 by 3 matrix.
    const auto flat = [&](int column) { return Vec3(toScreen[column].x, toScreen[column].y, toScreen[column].w); };
    const glm::mat3 plane(flat(0), flat(1), flat(3));
    // The plane is seen edge-on or is scaled to nothing.
    if (glm::determinant(plane) == 0)
        return std::nullopt;
    const Vec3 local = glm::inverse(plane) * Vec3(point, 1);
    // `local.z` is 1 / w, so it is positive only in front of the eye. Dividing by it undoes the
    // perspective.
    return local.z > 0 ? std::optional(Vec2(local) / local.z) : std::nullopt;
}

Rect Canvases::Project(const Mat4& toScreen, const Rect& rect)
{
    constexpr float FAR = std::numeric_limits<float>::max();
    // Starts inside out, so that the first corner replaces both limits.
    Rect bounds{Vec2(FAR), Vec2(-FAR)};
    for (const Vec2 corner : {rect.Min, Vec2(rect.Min.x, rect.Max.y), rect.Max, Vec2(rect.Max.x, rect.Min.y)})
    {
        const Vec2 point = ToPixels(toScreen, {corner, 0});
        bounds = {glm::min(bounds.Min, point), glm::max(bounds.Max, point)};
    }
    return bounds;
}

void CanvasScaler::Describe(Fields<CanvasScaler>& fields)
{
    fields.Add("reference", &CanvasScaler::ReferenceResolution);
    fields.Add("match", &CanvasScaler::Match);
}

float CanvasScaler::ScaleFor(Vec2 screenSize) const
{
    // At least one pixel each way keeps the factor above 0, as `FitScreen` divides by it.
    const Vec2 ratio = glm::max(screenSize, Vec2(1)) / ReferenceResolution;
    // `Match` blends the two ratios as powers. For 1080 by 2400 against 1080 by 1920 they are 1
    // and 1.25: 0 gives 1, 1 gives 1.25 and 0.5 gives about 1.12. Without `Match` the smaller one,
    // 1, is taken.
    return Match ? std::pow(ratio.x, 1 - *Match) * std::pow(ratio.y, *Match) : std::min(ratio.x, ratio.y);
}

void CanvasGroup::Describe(Fields<CanvasGroup>& fields)
{
    fields.Add("alpha", &CanvasGroup::Alpha);
    fields.Add("interactable", &CanvasGroup::Interactable);
    fields.Add("blocksInput", &CanvasGroup::BlocksInput);
}

bool CanvasGroup::AllowsInteraction(const Object& object)
{
    for (const Object* above = &object; above; above = above->Parent())
        if (const Ref<CanvasGroup> group = above->Get<CanvasGroup>();
            group && group->IsEnabled() && !group->Interactable)
            return false;
    return true;
}

void CanvasGroup::SetAnimated(AnimatorName channel, float value)
{
    if (channel == AnimatorName("alpha"))
        Alpha = value;
}

void RectMask::Describe(Fields<RectMask>& fields)
{
    fields.Add("padding", &RectMask::Padding);
}

}
