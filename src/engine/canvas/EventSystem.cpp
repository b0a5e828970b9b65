/*
 * Once per input phase, the first enabled system compares the pointer with the hit list from
 * `Canvases` and sends what follows from it: hover changes first, then a press, a drag or a
 * release. The gesture lives in `event`, `pressed` and `grabbed` between frames. A press and a
 * drag each look for their own receiver, so a button inside something that scrolls can lose its
 * press to the drag. The searches for press points use the same hit test and the same choice of
 * receiver as real presses.
 */
#include "engine/canvas/EventSystem.h"

#include "engine/Engine.h"
#include "engine/base/Input.h"
#include "engine/base/Screen.h"
#include "engine/canvas/Canvases.h"
#include "engine/canvas/Graphic.h"

#include <algorithm>

namespace tillwave
{

namespace
{

const RegisterComponents<EventSystem, PointerEvents> registered;

/// Where a graphic is tried for a press, along each of its axes: the middle first.
constexpr float PROBES[] = {0.5f, 0.3f, 0.7f, 0.12f, 0.88f, 0.02f, 0.98f};

using Targets = std::vector<Canvases::Item>;

// In the order they were enabled. The front one works, and the next takes over when it leaves.
struct EnabledSystems
{
    std::vector<EventSystem*> List;
};

template <class Handler>
std::vector<Ref<Handler>> HandlersOn(const Object& object)
{
    std::vector<Ref<Handler>> handlers = object.GetAll<Handler>();
    std::erase_if(handlers, [](const Ref<Handler>& handler) {
        // A handler has to be a component as well, or this cast throws.
        return !dynamic_cast<const Component&>(*handler).IsActiveAndEnabled();
    });
    return handlers;
}

template <class Handler>
Object* ReceiverOf(Object* hit)
{
    while (hit && HandlersOn<Handler>(*hit).empty())
        hit = hit->Parent();
    return hit;
}

template <class Handler, class Parameter, class Argument>
void Send(const Ref<Object>& target, void (Handler::*handle)(Parameter), const Argument& argument)
{
    if (!target)
        return;
    // The list is made before the first call. A handler destroyed by an earlier one is skipped
    // through its ref, while one merely disabled meanwhile still gets the event.
    for (const Ref<Handler>& handler : HandlersOn<Handler>(*target))
        if (handler)
            Log::Guard([&] { ((*handler).*handle)(argument); });
}

template <class Handler>
bool AnyHandler(const Object& object, bool (Handler::*test)() const)
{
    return std::ranges::any_of(HandlersOn<Handler>(object),
                               [&](const Ref<Handler>& handler) { return ((*handler).*test)(); });
}

bool IsHit(const Canvases::Item& target, Vec2 point)
{
    if (!target.Clip.Contains(point))
        return false;
    const std::optional<Vec2> local = Canvases::Unproject(target.ToScreen, point);
    return local && target.Shape->IsHitAt(*local);
}

Object* TopmostAt(const Targets& targets, Vec2 point)
{
    const auto found = std::ranges::find_if(targets, [&](const auto& target) { return IsHit(target, point); });
    return found == targets.end() ? nullptr : found->Holder;
}

// Tries 49 points on each of the object's graphics, the lowest drawn first, and tests each point
// against all targets, so a covered point does not count.
std::optional<Vec2> FindPressPointAmong(const Targets& targets, const Object& object)
{
    // If the object handles presses itself, a point that goes to a handler further down is no use.
    // If not, anything within it will do.
    const bool handlesPresses = !HandlersOn<PointerHandler>(object).empty();
    const auto reaches = [&](Object* hit) {
        return hit && hit->IsWithin(object) && (!handlesPresses || ReceiverOf<PointerHandler>(hit) == &object);
    };
    for (auto target = targets.rbegin(); target != targets.rend(); ++target)
    {
        if (!reaches(target->Holder))
            continue;
        const Rect bounds = Canvases::Project(target->ToScreen, target->Shape->GetRect().LocalRect());
        // Probes only the part that the clip leaves. For a part of 200 by 100 at (100, 100), the
        // first point is (200, 150) and the next (160, 150).
        const Rect seen{glm::max(bounds.Min, target->Clip.Min), glm::min(bounds.Max, target->Clip.Max)};
        for (const float y : PROBES)
            for (const float x : PROBES)
                if (const Vec2 point = seen.Min + seen.Size() * Vec2(x, y); reaches(TopmostAt(targets, point)))
                    return point;
    }
    return std::nullopt;
}

}

Ref<EventSystem> EventSystem::Current()
{
    const std::vector<EventSystem*>& systems = Process::Get<EnabledSystems>().List;
    return systems.empty() ? nullptr : systems.front();
}

std::vector<Ref<Object>> EventSystem::HitTest(Vec2 screenPoint)
{
    std::vector<Ref<Object>> hits;
    for (const Canvases::Item& target : Canvases::Get().Targets())
        if (IsHit(target, screenPoint))
            hits.emplace_back(target.Holder);
    return hits;
}

std::optional<Vec2> EventSystem::FindPressPoint(const Object& object)
{
    return FindPressPointAmong(Canvases::Get().Targets(), object);
}

std::vector<Ref<Object>> EventSystem::Pressables()
{
    const Targets targets = Canvases::Get().Targets();
    std::vector<const Object*> seen;
    std::vector<Ref<Object>> pressables;
    for (auto target = targets.rbegin(); target != targets.rend(); ++target)
    {
        Object* receiver = ReceiverOf<PointerHandler>(target->Holder);
        // A button with a background and a label comes up once for each graphic; it is judged and
        // listed at the first, the lowest drawn.
        if (!receiver || std::ranges::count(seen, receiver) > 0)
            continue;
        seen.push_back(receiver);
        if (AnyHandler(*receiver, &PointerHandler::AcceptsPress) && FindPressPointAmong(targets, *receiver))
            pressables.emplace_back(receiver);
    }
    return pressables;
}

void EventSystem::OnEnabled()
{
    Process::Get<EnabledSystems>().List.push_back(this);
    // Each enabled system listens, but those behind the first do nothing, so one can take over
    // without subscribing anew.
    listening.Replace(Engine::On(Phase::Input).Add(this, [this] {
        if (Current() == this)
            FollowPointer();
    }));
}

void EventSystem::OnDisabled()
{
    std::erase(Process::Get<EnabledSystems>().List, this);
    listening.Dispose();
    // Clearing the hover first means that `Release` finds nothing under the pointer: a held object
    // gets its release but no click.
    Hover(nullptr);
    Release();
}

void EventSystem::FollowPointer()
{
    const Vec2 position = Input::PointerPosition();
    event.Delta = position - std::exchange(event.Position, position);
    const auto hit = [&] { return TopmostAt(Canvases::Get().Targets(), position); };

    if (const Vec2 notches = Input::ScrollDelta(); notches != Vec2(0))
        Send(ReceiverOf<DragHandler>(hit()), &DragHandler::OnWheel, notches);

    // A finger hovers over nothing unless it is down, and a resting one costs no hit test.
    const bool moved = Input::IsHeld() && event.Delta != Vec2(0);
    if (!moved && !Input::WentDown() && !Input::WentUp())
        return;
    // `Press` and `Release` both read `event.Hovered`, so it must be brought up to date before
    // them.
    Hover(hit());
    // Returns before `Drag`, because the delta of this frame may be the jump from where the last
    // touch ended.
    if (Input::WentDown())
        return Press();
    // Comes before the release, so that movement in the last frame can still make the gesture a
    // drag and prevent a click.
    if (event.Delta != Vec2(0))
        Drag();
    if (Input::WentUp())
    {
        Release();
        // Waits until after `Release`, which needs the hovered object to decide on a click.
        Hover(nullptr);
    }
}

void EventSystem::Hover(const Ref<Object>& hit)
{
    event.Hovered = hit;
    std::vector<Ref<Object>> chain;
    for (Object* above = hit.Get(); above; above = above->Parent())
        chain.emplace_back(above);

    // Only the difference between the old and new chains is told. Moving from one child to another
    // sends an exit and an enter to the children and nothing to their common parent.
    const std::vector<Ref<Object>> before = std::exchange(entered, chain);
    const auto sendToMissing = [&](const auto& these, const auto& from, auto handle) {
        for (const Ref<Object>& object : these)
            if (std::ranges::find(from, object.Get(), &Ref<Object>::Get) == from.end())
                Send(object, handle, event);
    };
    sendToMissing(before, chain, &PointerHandler::OnPointerExit);
    sendToMissing(chain, before, &PointerHandler::OnPointerEnter);
}

void EventSystem::Press()
{
    event.PressPosition = event.Position;
    event.Dragging = false;
    pressed = ReceiverOf<PointerHandler>(event.Hovered.Get());
    grabbed = ReceiverOf<DragHandler>(event.Hovered.Get());
    Send(pressed, &PointerHandler::OnPointerDown, event);
    Send(grabbed, &DragHandler::OnGrab, event);
}

void EventSystem::Drag()
{
    if (!grabbed)
        return;
    if (!event.Dragging)
    {
        // Measured from the press, not from the last frame. With a threshold of 10, steps of 4
        // pixels in one direction start the drag at the third, at 12.
        const float distance = glm::distance(event.Position, event.PressPosition);
        if (distance < DragThreshold && !AnyHandler(*grabbed, &DragHandler::DragsAtOnce))
            return;
        event.Dragging = true;
        // The other object gets its release now and is forgotten, so no click can follow. An
        // object that is both pressed and grabbed keeps its press until the pointer goes up.
        if (pressed != grabbed)
            Send(std::exchange(pressed, nullptr), &PointerHandler::OnPointerUp, event);
        Send(grabbed, &DragHandler::OnBeginDrag, event);
    }
    // The frame that begins a drag also sends its first `OnDrag`.
    Send(grabbed, &DragHandler::OnDrag, event);
}

void EventSystem::Release()
{
    // Both are cleared before anything is sent, so a handler that disables this system does not
    // cause a second release.
    const Ref<Object> released = std::exchange(pressed, nullptr);
    const Ref<Object> dropped = std::exchange(grabbed, nullptr);
    // Decided before `OnPointerUp`, whose handlers may change the scene. The receiver is looked up
    // again, so an object whose handlers were disabled during the press gets no click.
    const bool clicks = !event.Dragging && released == ReceiverOf<PointerHandler>(event.Hovered.Get());
    Send(released, &PointerHandler::OnPointerUp, event);
    if (clicks)
        Send(released, &PointerHandler::OnPointerClick, event);
    if (event.Dragging)
        Send(dropped, &DragHandler::OnEndDrag, event);
    event.Dragging = false;
}

}
