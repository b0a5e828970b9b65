/*
 * Keeps one entry of a scrolled list in sight: while it sticks out of the view, it turns
 * transparent and a copy is pinned to the edge it left by. A scroll event measures the entry's
 * world corners against the view, and the resulting `Sides` decide which of the two is visible and
 * where the copy goes. `Element` finds the entry and builds the copy on first need, and again once
 * the entry has gone. The copy is instantiated from a blueprint taken while the entry was read,
 * then given its current look.
 */
#include "ui/scroll/StickyScrollController.h"

#include "engine/canvas/Canvas.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/Label.h"
#include "engine/canvas/ScrollView.h"
#include "foundation/GameLogger.h"
#include "ui/scroll/RendererExtensions.h"

#include <algorithm>

namespace tillwave
{

namespace
{

const RegisterComponents<StickyScrollElement, StickyScrollController> registered;

/// An entry as wide as its list does not stick out by a rounding error.
constexpr float SLACK = 0.01f;

// Walks both trees together and pairs children by name. A component or child that `to` lacks is
// skipped, so the copy keeps whatever its blueprint gave it there.
void CopyAppearance(const Object& from, Object& to)
{
    if (const Ref<Label> label = from.Get<Label>(); label && to.Get<Label>())
        to.Get<Label>()->SetText(label->Text());
    if (const Ref<Image> image = from.Get<Image>(); image && to.Get<Image>())
        to.Get<Image>()->SetSprite(image->GetSprite());
    if (const Ref<Graphic> graphic = from.Get<Graphic>(); graphic && to.Get<Graphic>())
        to.Get<Graphic>()->SetColor(graphic->GetColor());
    for (const Object* child : from.Children())
        if (const Ref<Object> twin = to.Find(child->Name()))
        {
            twin->SetActive(child->IsActiveSelf());
            CopyAppearance(*child, *twin);
        }
}

// Gives 0 for the low side alone, 1 for the high side alone, and 0.5 for neither or both.
float ShareBetween(bool low, bool high)
{
    return low == high ? 0.5f : (high ? 1 : 0);
}

}

void Sides::Describe(Fields<Sides>& fields)
{
    fields.Add("top", &Sides::Top);
    fields.Add("bot", &Sides::Bot);
    fields.Add("left", &Sides::Left);
    fields.Add("right", &Sides::Right);
}

std::string Sides::ToString() const
{
    std::vector<std::string> names;
    for (const auto& [isSet, name] : {std::pair(Top, "Top"), {Bot, "Bot"}, {Left, "Left"}, {Right, "Right"}})
        if (isSet)
            names.emplace_back(name);
    return names.empty() ? "None" : Strings::Join(names, ", ");
}

void StickyScrollElement::Describe(Fields<StickyScrollElement>& fields)
{
    fields.AfterRead([](StickyScrollElement& sticky) { sticky.blueprint = Blueprint::OfObjectBeingRead(); });
}

float StickyScrollElement::Alpha() const
{
    return GetObject().GetOrAdd<CanvasGroup>().Alpha;
}

void StickyScrollElement::SetAlpha(float alpha)
{
    GetObject().GetOrAdd<CanvasGroup>().Alpha = alpha;
}

StickyScrollElement& StickyScrollElement::Copy(Object& parent) const
{
    Object& copy = blueprint.Instantiate(&parent);
    CopyAppearance(GetObject(), copy);
    return *copy.Get<StickyScrollElement>();
}

void StickyScrollElement::AttachForSizeSetter(UiRect& model)
{
    const auto follow = [this, &model] { GetRect().SetSize(model.Size()); };
    following.Replace(model.Resized.Add(this, follow));
    // Takes the size once now, without waiting for the model's next resize.
    follow();
}

void StickyScrollController::Describe(Fields<StickyScrollController>& fields)
{
    fields.Add("ignoreSides", &StickyScrollController::ignoreSides);
}

// One corner beyond a side by more than `SLACK` sets that side. With a top bound of 100, a corner
// at 100.005 does not count and one at 100.02 does. A target larger than the bounds can set
// opposite sides together.
Sides StickyScrollController::CountInsideCornersWithIgnore(const UiRect& target, const Rect& bounds, Sides ignored)
{
    const auto any = [corners = target.WorldCorners()](auto test) { return std::ranges::any_of(corners, test); };
    return {.Top = !ignored.Top && any([&](Vec3 corner) { return corner.y > bounds.Max.y + SLACK; }),
            .Bot = !ignored.Bot && any([&](Vec3 corner) { return corner.y < bounds.Min.y - SLACK; }),
            .Left = !ignored.Left && any([&](Vec3 corner) { return corner.x < bounds.Min.x - SLACK; }),
            .Right = !ignored.Right && any([&](Vec3 corner) { return corner.x > bounds.Max.x + SLACK; })};
}

int StickyScrollController::CountInsideCorners(const UiRect& target, const Rect& bounds)
{
    return static_cast<int>(
        std::ranges::count_if(target.WorldCorners(), [&](Vec3 corner) { return bounds.Contains(corner); }));
}

void StickyScrollController::OnStarted()
{
    Get<ScrollView>()->ValueChanged.Add(this, [this](Vec2) { OnScrollValueChanged2(); });
}

// The copy is a child of this object and carries the same component, so the old one is destroyed
// at once, before the search could find it.
Ref<StickyScrollElement> StickyScrollController::Element()
{
    if (element)
        return element;

    // The copy of an element that has gone must not pass for the next one.
    if (clone)
        clone->GetObject().DestroyNow();
    element = GetInChildren<StickyScrollElement>();
    if (!element)
        return nullptr;
    clone = element->Copy(GetObject());
    clone->GetObject().GetOrAdd<LayoutElement>().SetIgnoresLayout(true);
    clone->GetRect().SetAnchors(Vec2(0.5f), Vec2(0.5f));
    clone->AttachForSizeSetter(element->GetRect());
    // This calls `Element` again, which returns early because `element` is set; the copy must
    // therefore be complete by now.
    OnScrollValueChanged2();
    return element;
}

void StickyScrollController::OnScrollValueChanged2()
{
    if (!Element())
        return;
    const Rect view = RendererExtensions::WorldRectReal(GetRect());
    const Sides sides = CountInsideCornersWithIgnore(element->GetRect(), view, ignoreSides);
    GameLogger::Debug("sides: " + sides.ToString());
    // Hidden by alpha and not deactivated, the entry keeps its place in the list, where the next
    // scroll measures it.
    element->SetAlpha(sides.Any() ? 0 : 1);
    clone->SetActive(sides.Any());
    if (sides.Any())
        Pin(sides);
}

// For the bottom side alone the point is (0.5, 0): pivot and anchors meet at the middle of the
// lower edge, and x is then taken from the entry. For left and bottom it is (0, 0), a corner, and
// neither axis is free. Expects at least one side to be set.
void StickyScrollController::Pin(Sides sides)
{
    UiRect& rect = clone->GetRect();
    const Vec2 point(ShareBetween(sides.Left, sides.Right), ShareBetween(sides.Bot, sides.Top));
    rect.SetPivot(point);
    rect.SetAnchors(point, point);
    rect.SetAnchoredPosition(Vec2(0));

    // Along a free axis its pivot is in the middle, so that is what lines up, whatever the element's own pivot.
    const Vec3 middle = element->GetObject().ToWorld({element->GetRect().LocalRect().Center(), 0});
    Vec3 position = rect.Position();
    if (!sides.Left && !sides.Right)
        position.x = middle.x;
    else if (!sides.Top && !sides.Bot)
        position.y = middle.y;
    rect.GetObject().SetPosition(position);
}

}
