/*
 * Turns a finger's drag or the keyboard's stick into one direction and moves the handle to match.
 * Both ways end in Push, the finger's through HandleInput, and while a finger holds the stick
 * OnUpdate leaves the keys alone. Lifting the finger or disabling the component brings the stick
 * back to rest.
 */
#include "engine/canvas/Joystick.h"

#include "engine/base/Input.h"
#include "engine/base/Time.h"
#include "engine/canvas/TextInput.h"

namespace tillwave
{

namespace
{

const RegisterComponents<Joystick> registered;

/// Seconds between the hit tests that tell whether the keys count.
constexpr double REACH_CHECK_PERIOD = 0.1;

}

void Joystick::Describe(Fields<Joystick>& fields)
{
    fields.Add("background", &Joystick::background);
    fields.Add("handle", &Joystick::handle);
    fields.Add("handleRange", &Joystick::handleRange);
    fields.Add("deadZone", &Joystick::DeadZone);
}

float Joystick::ScreenRadius() const
{
    return background->ScreenRect().Width() / 2;
}

void Joystick::Reset()
{
    held = false;
    keysHeld = false;
    Push(Vec2(0));
}

void Joystick::OnPointerDown(const PointerEvent& event)
{
    held = true;
    OnDrag(event);
}

void Joystick::OnPointerUp(const PointerEvent&)
{
    Reset();
}

void Joystick::OnDrag(const PointerEvent& event)
{
    const Rect circle = background->LocalRect();
    // On a background 200 wide, a finger 50 to the right of the centre gives a push of 0.5. Once
    // Reset has cleared `held`, further drags do nothing until the next press.
    if (const std::optional<Vec2> point = background->ScreenToLocal(event.Position); point && held)
        HandleInput((*point - circle.Center()) / glm::max(circle.Size() / 2.f, Vec2(1)));
}

void Joystick::OnDisabled()
{
    Reset();
}

// Push is private, so an override has to call this method for the stick to move.
void Joystick::HandleInput(Vec2 push)
{
    Push(push);
}

void Joystick::MoveBackgroundTo(Vec2 screenPoint)
{
    const std::optional<Vec2> point = background->ScreenToLocal(screenPoint);
    Object& object = background->GetObject();
    // The object's origin need not be the middle of its rectangle, so the centre's offset is taken
    // off first.
    if (point)
        object.SetPosition(object.ToWorld({*point - background->LocalRect().Center(), 0}));
}

void Joystick::OnUpdate()
{
    if (held)
        return;
    const Vec2 keys = Input::KeyboardStick();
    // The answer is kept between checks, so `keysReach` can lag behind by up to the period.
    if (keys != Vec2(0) && Time::Now(Clock::Real) >= nextReachCheck)
    {
        nextReachCheck = Time::Now(Clock::Real) + REACH_CHECK_PERIOD;
        keysReach = !TextInput::IsAnySelected() && EventSystem::FindPressPoint(GetObject());
    }
    // When the keys stop counting, one last push of zero returns the stick to rest; after that
    // idle frames leave it alone.
    const bool keysWereHeld = std::exchange(keysHeld, keys != Vec2(0) && keysReach);
    if (keysHeld || keysWereHeld)
        Push(keysHeld ? keys : Vec2(0));
}

void Joystick::Push(Vec2 push)
{
    const float length = glm::length(push);
    // A long push is cut to length 1 and a shorter one keeps its length: (3, 4) becomes (0.6,
    // 0.8), while (0.3, 0) stays as it is if the dead zone is smaller.
    direction = length > DeadZone ? push / std::max(length, 1.f) : Vec2(0);
    if (handle && background)
        handle->SetAnchoredPosition(direction * background->Size() * (handleRange / 2));
}

}
