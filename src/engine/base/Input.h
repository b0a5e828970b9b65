#pragma once

#include "engine/base/Math.h"

#include <string>
#include <vector>

namespace tillwave
{

enum class Key
{
    Back,
    Enter,
    Backspace,
    Space,
    Left,
    Right,
    Up,
    Down,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Count
};

enum class PointerButton
{
    /// The finger, or the left mouse button.
    Primary,
    Secondary,
    Middle,
    Count
};

/// What the player is doing in this frame. A press and its release never fall into the same frame.
namespace Input
{

/// In screen pixels, from the bottom left.
Vec2 PointerPosition();
Vec2 PointerDelta();
bool IsHeld(PointerButton button = PointerButton::Primary);
bool WentDown(PointerButton button = PointerButton::Primary);
bool WentUp(PointerButton button = PointerButton::Primary);
Vec2 ScrollDelta();

bool IsHeld(Key key);
bool WentDown(Key key);
bool WentUp(Key key);

/// `WentDown`, after which nobody else sees the press.
bool TakePress(Key key);

/// Where WASD and the arrows push the on-screen stick; at most 1 long.
Vec2 KeyboardStick();

const std::string& TypedText();

// The window or the driver reports here; it takes effect in the next frames, in order.
void MovePointer(Vec2 position);
void SetButton(PointerButton button, bool held);
void SetKey(Key key, bool held);
void Scroll(Vec2 delta);
void Type(std::string text);

}

}
