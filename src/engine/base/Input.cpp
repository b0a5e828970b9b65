/*
 * Queues what the window or the driver reports and plays it into one shared state once a frame, in
 * `TakeReports`. The setters only add to the queue or to the pending scroll and text, and the
 * getters read what the last playback left. Playback stops at a report that would hide an earlier
 * one of the same frame; it and those behind it wait.
 */
#include "engine/base/Input.h"

#include "engine/Engine.h"
#include "engine/base/Screen.h"

#include <bitset>
#include <deque>
#include <variant>

namespace tillwave
{

Screen& Screen::Get()
{
    return Process::Get<Screen>();
}

namespace Input
{
namespace
{

/// Keys and pointer buttons are numbered as one row of switches.
constexpr auto KEY_COUNT = static_cast<std::size_t>(Key::Count);
using Switches = std::bitset<KEY_COUNT + static_cast<std::size_t>(PointerButton::Count)>;

std::size_t SwitchOf(Key key)
{
    return static_cast<std::size_t>(key);
}

// Buttons follow the keys: with 34 keys, `Primary` is switch 34 and `Middle` 36.
std::size_t SwitchOf(PointerButton button)
{
    return KEY_COUNT + static_cast<std::size_t>(button);
}

struct Flip
{
    std::size_t Switch;
    bool Held;
};

struct State
{
    State()
    {
        // A phase early, so that everybody who reads the input in its own phase sees this frame's.
        Engine::On(Phase::Transfers).Add(Life, [this] { TakeReports(); });
    }

    // A refused report stays at the front, so the order holds. A press and its release queued
    // together take two frames: the press now, the release in the next.
    void TakeReports()
    {
        const Vec2 before = Pointer;
        Flipped.reset();
        Scroll = std::exchange(PendingScroll, Vec2(0));
        Text = std::exchange(PendingText, {});
        while (!Reports.empty() && std::visit([this](const auto& report) { return Take(report); }, Reports.front()))
            Reports.pop_front();
        Moved = Pointer - before;
    }

    /// A press or release is seen where it happened, so later moves wait for the next frame.
    bool Take(Vec2 position)
    {
        // A move to (10, 10), a press and a move to (20, 20) show the press at (10, 10), and
        // `Moved` is (10, 10) a frame later.
        if (Flipped[SwitchOf(PointerButton::Primary)])
            return false;
        Pointer = position;
        return true;
    }

    bool Take(Flip flip)
    {
        // A repeat of the state already held is dropped, so it makes no second press.
        if (Held[flip.Switch] == flip.Held)
            return true;
        if (Flipped[flip.Switch])
            return false;
        Held[flip.Switch] = flip.Held;
        Flipped[flip.Switch] = true;
        return true;
    }

    std::deque<std::variant<Vec2, Flip>> Reports;
    Vec2 PendingScroll{0};
    std::string PendingText;

    Vec2 Pointer{0};
    Vec2 Moved{0};
    Vec2 Scroll{0};
    std::string Text;
    Switches Held;
    Switches Flipped;
    // Declared last and so destroyed first, while the fields that the handler writes still exist.
    Lifetime Life;
};

State& Current()
{
    return Process::Get<State>();
}

// A switch flips at most once a frame, so its state after the flip tells the direction.
bool FlippedTo(std::size_t index, bool held)
{
    return Current().Flipped[index] && Current().Held[index] == held;
}

}

Vec2 PointerPosition()
{
    return Current().Pointer;
}

Vec2 PointerDelta()
{
    return Current().Moved;
}

bool IsHeld(PointerButton button)
{
    return Current().Held[SwitchOf(button)];
}

bool WentDown(PointerButton button)
{
    return FlippedTo(SwitchOf(button), true);
}

bool WentUp(PointerButton button)
{
    return FlippedTo(SwitchOf(button), false);
}

Vec2 ScrollDelta()
{
    return Current().Scroll;
}

bool IsHeld(Key key)
{
    return Current().Held[SwitchOf(key)];
}

bool WentDown(Key key)
{
    return FlippedTo(SwitchOf(key), true);
}

bool WentUp(Key key)
{
    return FlippedTo(SwitchOf(key), false);
}

bool TakePress(Key key)
{
    const bool pressed = WentDown(key);
    // Clears the flip alone: `IsHeld` stays true, and the release is still seen later.
    if (pressed)
        Current().Flipped.reset(SwitchOf(key));
    return pressed;
}

Vec2 KeyboardStick()
{
    // A letter and its arrow count once, opposite keys cancel, and W with D gives about (0.71,
    // 0.71).
    const auto push = [](Key letter, Key arrow) { return IsHeld(letter) || IsHeld(arrow) ? 1.0f : 0.0f; };
    return Normalized(
        Vec2(push(Key::D, Key::Right) - push(Key::A, Key::Left), push(Key::W, Key::Up) - push(Key::S, Key::Down)));
}

const std::string& TypedText()
{
    return Current().Text;
}

void MovePointer(Vec2 position)
{
    Current().Reports.emplace_back(position);
}

void SetButton(PointerButton button, bool held)
{
    Current().Reports.emplace_back(Flip{SwitchOf(button), held});
}

void SetKey(Key key, bool held)
{
    Current().Reports.emplace_back(Flip{SwitchOf(key), held});
}

void Scroll(Vec2 delta)
{
    Current().PendingScroll += delta;
}

void Type(std::string text)
{
    Current().PendingText += text;
}

}

}
