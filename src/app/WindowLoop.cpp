/*
 * Drives the engine from an SDL window. Each round of Run hands waiting events to Input or the
 * engine, runs the frames that have fallen due and draws one picture, so the number of frames
 * follows the clock and not the drawing speed. playedUntil ties this together: RunDueFrames
 * advances it with each step, and time that is not played as frames goes to Engine::Skip as the
 * mark jumps to the present. Losing the focus pauses the engine, and Run then sleeps between
 * events.
 */
#include "app/WindowLoop.h"

#include "engine/Engine.h"
#include "engine/base/Input.h"
#include "engine/base/Screen.h"
#include "engine/render/Display.h"
#include "platform/device/Device.h"
#include "platform/page/HostingPage.h"

#include <thread>

#include <SDL.h>

namespace tillwave
{
namespace
{

/// The walking speed is counted in frames, so slow drawing skips pictures rather than frames, up to this many.
constexpr int MOST_FRAMES_PER_PICTURE = 8;

/// Whatever its size, the window stands for the screen of a phone.
constexpr float LONGER_SIDE_INCHES = 4.8f;

constexpr int BACKGROUND_WAKE_MILLISECONDS = 200;

std::optional<Key> KeyOf(SDL_Scancode code)
{
    switch (code)
    {
    case SDL_SCANCODE_ESCAPE:
    case SDL_SCANCODE_AC_BACK: return Key::Back;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER: return Key::Enter;
    case SDL_SCANCODE_BACKSPACE: return Key::Backspace;
    case SDL_SCANCODE_SPACE: return Key::Space;
    case SDL_SCANCODE_LEFT: return Key::Left;
    case SDL_SCANCODE_RIGHT: return Key::Right;
    case SDL_SCANCODE_UP: return Key::Up;
    case SDL_SCANCODE_DOWN: return Key::Down;
    default:
        if (code < SDL_SCANCODE_A || code > SDL_SCANCODE_Z)
            return std::nullopt;
        // Relies on the letters standing in order in both enums: C is two past A, so it becomes
        // Key::A + 2.
        return static_cast<Key>(static_cast<int>(Key::A) + (code - SDL_SCANCODE_A));
    }
}

std::optional<PointerButton> ButtonOf(int button)
{
    switch (button)
    {
    case SDL_BUTTON_LEFT: return PointerButton::Primary;
    case SDL_BUTTON_RIGHT: return PointerButton::Secondary;
    case SDL_BUTTON_MIDDLE: return PointerButton::Middle;
    default: return std::nullopt;
    }
}

}

WindowLoop::WindowLoop(Engine& engine, Display& display) : engine(engine), display(display), renderer(display)
{
    if (HostingPage* page = Process::Find<HostingPage>())
        page->CaptureScreen = [this] { return renderer.Capture(); };
    MeasureScreen();
    DeviceFacts& facts = Device::Get().Facts;
    facts.GraphicsDeviceName = display.Device().Name;
    facts.MaxTextureSize = display.Device().MaxTextureSize;
}

void WindowLoop::Run()
{
    // The time between construction and this call is not owed to the game.
    playedUntil = Clock::now();
    while (!engine.IsQuitRequested())
    {
        SDL_Event event;
        // A null event leaves what arrived in the queue for the loop below. On a timeout the round
        // starts over, so a quit requested elsewhere is still noticed.
        if (engine.IsPaused() && !SDL_WaitEventTimeout(nullptr, BACKGROUND_WAKE_MILLISECONDS))
            continue;
        while (SDL_PollEvent(&event))
            Handle(event);
        if (!engine.IsPaused())
            RunDueFrames();
        renderer.Draw();
    }
    engine.Quit();
}

void WindowLoop::RunDueFrames()
{
    const std::chrono::duration<float> frame(1.0f / static_cast<float>(Screen::Get().TargetFrameRate));
    const auto length = std::chrono::duration_cast<Clock::duration>(frame);
    std::this_thread::sleep_until(playedUntil + length);

    const Clock::time_point now = Clock::now();
    // At 60 frames a second a frame lasts 16.7 ms. After 40 ms two frames run and 6.7 ms stay
    // owed; after 500 ms eight frames cover 133 ms and the other 367 ms are skipped below.
    for (int count = 0; count < MOST_FRAMES_PER_PICTURE && playedUntil + length <= now; ++count)
    {
        engine.Step(frame.count());
        playedUntil += length;
    }
    if (playedUntil + length <= now)
        engine.Skip(std::chrono::duration<double>(now - std::exchange(playedUntil, now)).count());
    Screen::Get().StaysAwake ? SDL_DisableScreenSaver() : SDL_EnableScreenSaver();
}

void WindowLoop::Handle(const SDL_Event& event)
{
    switch (event.type)
    {
    case SDL_QUIT: return engine.RequestQuit();
    case SDL_MOUSEMOTION: return MovePointer(event.motion.x, event.motion.y);
    case SDL_MOUSEWHEEL: return Input::Scroll({event.wheel.preciseX, event.wheel.preciseY});
    case SDL_TEXTINPUT: return Input::Type(event.text.text);
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        // Moved first, so that the press lands where the button changed.
        MovePointer(event.button.x, event.button.y);
        if (const auto button = ButtonOf(event.button.button))
            Input::SetButton(*button, event.type == SDL_MOUSEBUTTONDOWN);
        return;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        if (const auto key = KeyOf(event.key.keysym.scancode))
            Input::SetKey(*key, event.type == SDL_KEYDOWN);
        return;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
            MeasureScreen();
        else if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST || event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
            SetFocused(event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED);
        return;
    }
}

void WindowLoop::SetFocused(bool focused)
{
    // The time in the background goes to Skip in one piece; left owed, it would first be played as
    // a burst of up to eight frames.
    if (focused && engine.IsPaused())
    {
        const Clock::time_point now = Clock::now();
        engine.Skip(std::chrono::duration<double>(now - std::exchange(playedUntil, now)).count());
    }
    engine.SetPaused(!focused);
}

void WindowLoop::MovePointer(int x, int y)
{
    glm::ivec2 points(1);
    SDL_GetWindowSize(display.Window(), &points.x, &points.y);
    // SDL counts y down from the top and in window points; Input takes it up from the bottom and
    // in pixels. In a 540x960 window with a 1080x1920 picture, (270, 0) becomes (540, 1918).
    Input::MovePointer(Vec2(x, points.y - 1 - y) * Screen::Get().Size() / Vec2(points));
}

void WindowLoop::MeasureScreen()
{
    Screen& screen = Screen::Get();
    const glm::ivec2 size = glm::max(display.Size(), 1);
    screen.Width = size.x;
    screen.Height = size.y;
    // A 540x960 picture gives 960 / 4.8 = 200.
    screen.Dpi = static_cast<float>(std::max(size.x, size.y)) / LONGER_SIDE_INCHES;
}

}
