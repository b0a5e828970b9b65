#pragma once

#include "engine/render/Renderer.h"

#include <chrono>

union SDL_Event;

namespace tillwave
{

class Engine;

/// Runs the game in a window, as a phone would: the mouse is the finger, Escape the back key, and losing the focus
/// the way into the background.
class WindowLoop
{
public:
    WindowLoop(Engine& engine, Display& display);

    /// Until the window is closed, the process is told to end, or the game quits.
    void Run();

private:
    using Clock = std::chrono::steady_clock;

    void RunDueFrames();
    void Handle(const SDL_Event& event);
    void SetFocused(bool focused);
    void MovePointer(int x, int y);
    void MeasureScreen();

    Engine& engine;
    Display& display;
    Renderer renderer;

    /// The moment up to which the game has been run.
    Clock::time_point playedUntil = Clock::now();
};

}
