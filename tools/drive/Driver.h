#pragma once

#include "app/GameHost.h"
#include "engine/scene/Object.h"

#include <functional>
#include <stdexcept>
#include <utility>

namespace tillwave
{

class Display;
class Joystick;
class Renderer;

/// Something that the driver was asked to do and a player could not have done either.
class DriveError : public std::runtime_error
{
public:
    using runtime_error::runtime_error;
};

/// Plays the game without a window and as fast as it can, with a finger and the back key like anybody else.
///
/// Every frame is 1/60 s of a virtual clock, which stands still while the built-in server or a stand-in owes an answer,
/// so one seed gives one run. While a transfer to any other server, or to one that hangs, is in flight, the clock
/// runs at real speed.
class Driver
{
public:
    static constexpr int FRAME_RATE = 60;

    /// `options` must have a virtual calendar. Nothing is loaded until `Host().Start()`.
    explicit Driver(const HostOptions& options);

    /// Like a killed process, unless `Quit` came first.
    ~Driver();

    GameHost& Host() { return host; }
    void Quit() { host.Engine().Quit(); }

    // Time. Frames stop once the game has quit.

    void Frames(int count = 1);
    void Wait(float seconds);

    /// False when `condition` still does not hold after `limit` seconds.
    bool WaitUntil(const std::function<bool()>& condition, float limit = 30);

    /// Goes to the background for that long, and comes back.
    void Away(double seconds);

    // The finger and the back key

    /// Presses and releases the UI object of that name, or the one at the end of such a path as "Row2/Buy".
    void Tap(std::string_view name);
    void Tap(const Object& object);
    void TapAt(Vec2 screenPoint);
    void Drag(Vec2 from, Vec2 to, float seconds = 0.2f);
    void Back();

    /// What `Tap` would press, if a finger can reach it now.
    Ref<Object> FindButton(std::string_view name) const;

    /// Taps the button if it can be reached now.
    bool TryTap(std::string_view name);
    bool AcceptTerms() { return TryTap("AcceptTerms"); }

    // The joystick

    bool CanSteer() const;

    /// Pushes it for one frame and keeps hold of it; false when it cannot be reached.
    bool Steer(Vec2 direction);
    bool IsSteering() const { return grip.has_value(); }
    void LetGo();
    void Stick(Vec2 direction, float seconds);

    /// Steers one frame along the way to `goal`; true once the player is there.
    bool StepTowards(Vec3 goal);

    /// Steers the player to a scene object, or into its zone when it has one, and stops there.
    void Walk(std::string_view name);
    void Walk(Vec3 goal);

    /// Where a player stands to use the object.
    static Vec3 PlaceToUse(const Object& object);

    // Looking

    tillwave::Renderer& Renderer();
    void Shot(const std::filesystem::path& file);

    double Seconds() const;
    bool IsLoaded() const;

    /// 0 while no location is open.
    int Location() const;
    int TutorStep() const;
    int Money1() const;
    int Money2() const;

    /// Class names, the top one last.
    std::vector<std::string> Windows() const;
    std::vector<std::string> Locks() const;

    /// The names that `Tap` can reach now.
    std::vector<std::string> Buttons() const;

    /// The error-level log lines so far.
    const std::vector<std::string>& Errors() const { return errors; }
    std::vector<std::string> TakeErrors() { return std::exchange(errors, {}); }

    /// Raised after each frame with the real seconds that its logic took.
    Signal<double> FrameRan;

private:
    void AwaitAnswers();
    void Press(Vec2 screenPoint);

    std::vector<std::string> errors;
    std::unique_ptr<Display> display;
    GameHost host;
    std::unique_ptr<tillwave::Renderer> renderer;

    struct Grip
    {
        Ref<Joystick> Stick;
        Vec2 Center{0};
        int FramesWithoutEffect = 0;
    };
    std::optional<Grip> grip;

    struct Route
    {
        Vec3 Goal{0};
        std::vector<Vec3> Corners;
        double PlannedAt = -1;
    };
    Route route;
};

}
