/*
 * Runs the game in fixed steps and plays it through the pointer and the back key, as a person
 * would. Time passes through Frames, which lets outstanding work settle before each step; taps,
 * drags, steering and waits are built on it. There is one pointer, so a joystick held by Steer
 * stays pressed between calls until LetGo, and Press lets go of it before touching anything else.
 * Walking plans a route on the navigation mesh and steers along it frame by frame. The remaining
 * methods read the game's state, giving zero or nothing while it is not there yet, and draw
 * pictures.
 */
#include "drive/Driver.h"

#include "core/Game.h"
#include "core/Locker.h"
#include "engine/async/Threads.h"
#include "engine/base/Files.h"
#include "engine/base/Input.h"
#include "engine/base/Screen.h"
#include "engine/base/Time.h"
#include "engine/canvas/Joystick.h"
#include "engine/navigation/NavMesh.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Display.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "gameplay/characters/Player.h"
#include "gameplay/map/MapBase.h"
#include "platform/net/HttpClient.h"
#include "platform/net/Sockets.h"
#include "platform/page/PageStandIn.h"
#include "platform/storage/DataFolder.h"
#include "player/UserData.h"
#include "player/UserItems.h"
#include "player/UserSettings.h"
#include "server/GameServer.h"
#include "ui/windows/WindowsController.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include <fmt/core.h>

namespace tillwave
{
namespace
{

using namespace std::chrono_literals;

/// A little more than the fastest player covers in the two frames that the stick takes to answer.
constexpr float ARRIVAL_DISTANCE = 0.2f;
// A corner this near counts as passed, so that the player turns to the next without having to
// touch it.
constexpr float CORNER_DISTANCE = 0.25f;
constexpr double REPLAN_SECONDS = 0.25;
constexpr float LONGEST_WALK_SECONDS = 60;

Vec2 OnFloor(Vec3 point)
{
    return {point.x, point.z};
}

/// Where a picture that the user names goes: through the links that they name, but none inside the data folder.
std::filesystem::path PlaceOf(const std::filesystem::path& file)
{
    const std::filesystem::path& dataFolder = DataFolder::Get().Path();
    // Compares whole path parts, so with a data folder of /data, /data/a is inside but /database
    // is not. The folder itself counts as inside.
    const auto isInside = [&](const std::filesystem::path& path) {
        return std::mismatch(dataFolder.begin(), dataFolder.end(), path.begin(), path.end()).first == dataFolder.end();
    };
    const std::filesystem::path whole = std::filesystem::absolute(file);
    std::filesystem::path place = whole.root_path();
    // Links are resolved one directory at a time, and only until the path enters the data folder;
    // from there on parts are appended as they stand. The file's own name is never resolved.
    for (const std::filesystem::path& part : whole.relative_path().parent_path())
        place = isInside(place) ? place / part : std::filesystem::weakly_canonical(place / part);
    return place / whole.filename();
}

Ref<MapBase> OpenMap()
{
    return Game::Exists() ? Game::CurrentMap().Value() : nullptr;
}

bool HasPlayerState()
{
    // The order matters: each check makes the next one possible.
    return Game::Exists() && Game::HasUser() && Game::User().HasParts();
}

/// Low on the screen where that is free, so that the stick does not hide the player in pictures.
std::optional<Vec2> PlaceForThumb(const Joystick& stick)
{
    const Vec2 low = Screen::Get().Size() * Vec2(0.5f, 0.2f);
    const std::vector<Ref<Object>> hits = EventSystem::HitTest(low);
    return !hits.empty() && hits.front()->IsWithin(stick.GetObject()) ? low
                                                                      : EventSystem::FindPressPoint(stick.GetObject());
}

// The last part must be the object's own name; the parts before it must match ancestors in order,
// but levels may be skipped. "Shop/Buy" therefore fits a Buy that lies in a Panel in Shop.
bool Matches(const Object& object, std::string_view path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string_view::npos)
        return object.Name() == path;
    if (object.Name() != path.substr(slash + 1))
        return false;
    for (const Object* above = object.Parent(); above; above = above->Parent())
        if (Matches(*above, path.substr(0, slash)))
            return true;
    return false;
}

}

Driver::Driver(const HostOptions& options) : host(options)
{
    host.Engine().Logged.Add([this](const LogLine& line) {
        if (line.Level == LogLevel::Error)
            errors.push_back(line.Text);
    });
    if (PageStandIn* page = host.Page())
        page->CaptureScreen = [this] { return Renderer().Capture(); };
}

Driver::~Driver() = default;

// Keeps the outcome of a run from hanging on how fast answers arrive. With a built-in server that
// is not hanging, it waits for as long as requests are in flight. Otherwise an answer may never
// come, so it gives them about one frame of real time and lets the game go on with them pending.
void Driver::AwaitAnswers()
{
    Background::WaitUntilIdle();
    HttpClient& http = Process::Get<HttpClient>();
    SocketLoop& sockets = Process::Get<SocketLoop>();
    server::GameServer* server = host.BuiltInServer();
    while (http.InFlight() + sockets.InFlight() > 0)
    {
        const auto frameEnd = std::chrono::steady_clock::now() + 1000ms / FRAME_RATE;
        if (http.WaitUntilIdle(1000ms / FRAME_RATE) && sockets.WaitUntilIdle(1ms))
            return;
        if (!server || server->IsHanging())
            return std::this_thread::sleep_until(frameEnd);
    }
}

void Driver::Frames(int count)
{
    Engine& engine = host.Engine();
    for (; count > 0 && !engine.IsQuitRequested(); --count)
    {
        AwaitAnswers();
        // Only the step is timed: neither the wait before it nor the work of FrameRan's listeners
        // counts.
        const auto start = std::chrono::steady_clock::now();
        engine.Step(1.0f / FRAME_RATE);
        FrameRan.Emit(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    if (engine.IsQuitRequested())
        engine.Quit();
}

void Driver::Wait(float seconds)
{
    Frames(RoundToInt(seconds * FRAME_RATE));
}

bool Driver::WaitUntil(const std::function<bool()>& condition, float limit)
{
    // The condition is tested before the first frame and again after the last, so a limit of 0
    // tests it once without running any.
    for (int left = RoundToInt(limit * FRAME_RATE); !condition(); --left)
    {
        if (left <= 0 || host.Engine().IsQuitRequested())
            return false;
        Frames();
    }
    return true;
}

void Driver::Away(double seconds)
{
    LetGo();
    Engine& engine = host.Engine();
    engine.SetPaused(true);
    // Work under way ends before the clock jumps, so it does not appear to have taken all the time
    // away.
    AwaitAnswers();
    engine.Skip(seconds);
    engine.SetPaused(false);
    Frames();
}

Ref<Object> Driver::FindButton(std::string_view name) const
{
    for (const Ref<Object>& button : EventSystem::Pressables())
        if (Matches(*button, name))
            return button;
    return nullptr;
}

void Driver::Tap(std::string_view name)
{
    // Letting go runs a frame, which may change the screen, so it comes before the search.
    // Otherwise the frame would fall between finding the point and pressing it.
    LetGo();
    const Ref<Object> button = FindButton(name);
    if (!button)
        throw DriveError(
            fmt::format("No button \"{}\" can be reached, only: {}", name, Strings::Join(Buttons(), ", ")));
    Tap(*button);
}

bool Driver::TryTap(std::string_view name)
{
    const Ref<Object> button = FindButton(name);
    if (button)
        Tap(*button);
    return static_cast<bool>(button);
}

void Driver::Tap(const Object& object)
{
    const std::optional<Vec2> point = EventSystem::FindPressPoint(object);
    if (!point)
        throw DriveError(object.Path() + " cannot be reached");
    TapAt(*point);
}

void Driver::Press(Vec2 screenPoint)
{
    LetGo();
    // The pointer moves first, so that the press lands on the point. The button stays down after
    // the frame; the caller has to release it.
    Input::MovePointer(screenPoint);
    Input::SetButton(PointerButton::Primary, true);
    Frames();
}

void Driver::TapAt(Vec2 screenPoint)
{
    Drag(screenPoint, screenPoint, 0);
}

void Driver::Drag(Vec2 from, Vec2 to, float seconds)
{
    Press(from);
    // At least one step, so a tap, which is a drag of 0 seconds, is still held for a moment before
    // the release. With 4 steps the pointer stands at 1/4, 2/4, 3/4 and then exactly at the end.
    const int steps = std::max(RoundToInt(seconds * FRAME_RATE), 1);
    for (int step = 1; step <= steps; ++step)
    {
        Input::MovePointer(Mix(from, to, static_cast<float>(step) / static_cast<float>(steps)));
        Frames();
    }
    Input::SetButton(PointerButton::Primary, false);
    Frames();
}

void Driver::Back()
{
    // Both changes go in before the next frame runs. A held joystick is left alone.
    Input::SetKey(Key::Back, true);
    Input::SetKey(Key::Back, false);
    Frames(2);
}

bool Driver::CanSteer() const
{
    const Ref<Joystick> stick = Scene::FindFirst<Joystick>();
    return stick && EventSystem::FindPressPoint(stick->GetObject());
}

// Takes hold of the stick if need be, and keeps it for the next call. It runs a frame even when
// there is nothing to hold, so that callers who loop on it still let time pass. True means that
// the stick was held, not that the player moved.
bool Driver::Steer(Vec2 direction)
{
    // The game resets the stick when it takes the controls away, and then only a new touch counts.
    if (grip && (!grip->Stick || grip->FramesWithoutEffect > 3))
        LetGo();
    if (!grip)
    {
        const Ref<Joystick> stick = Scene::FindFirst<Joystick>();
        const std::optional<Vec2> point = stick ? PlaceForThumb(*stick) : std::nullopt;
        if (!point)
        {
            Frames();
            return false;
        }
        Press(*point);
        grip = Grip{stick, *point};
    }

    // Press has run a frame, in which the stick may have gone, so it is tested again. The offset
    // scales with the stick's radius: (1, 0) puts the pointer on its right edge, (0.5, 0) halfway
    // there.
    if (grip->Stick)
        Input::MovePointer(grip->Center + direction * grip->Stick->ScreenRadius());
    Frames();
    // A centred stick reads the same whether or not it responds, so a direction of zero counts as
    // having an effect. After four frames in a row without one, the next call takes a new grip.
    const bool hasEffect = grip->Stick && (direction == Vec2(0) || grip->Stick->Direction() != Vec2(0));
    grip->FramesWithoutEffect = hasEffect ? 0 : grip->FramesWithoutEffect + 1;
    return true;
}

void Driver::LetGo()
{
    // The grip is cleared before the frame runs. With nothing held, no time passes.
    if (!std::exchange(grip, std::nullopt))
        return;
    Input::SetButton(PointerButton::Primary, false);
    Frames();
}

void Driver::Stick(Vec2 direction, float seconds)
{
    bool reached = false;
    // The |= calls Steer on each frame; a short-circuiting || would stop steering after the first
    // success. One frame with the stick in hand is enough to avoid the error.
    for (int left = RoundToInt(seconds * FRAME_RATE); left > 0; --left)
        reached |= Steer(direction);
    LetGo();
    if (!reached && seconds > 0)
        throw DriveError("The joystick cannot be reached");
}

// Returns true on arrival, without running a frame or letting go of the stick; otherwise it steers
// for one frame and returns false. Callers repeat it and call LetGo at the end.
bool Driver::StepTowards(Vec3 goal)
{
    const Ref<MapBase> map = OpenMap();
    if (!map || !map->Player())
        throw DriveError("No location is open");
    const Vec3 position = map->Player()->Position();
    const auto distanceTo = [&](Vec3 point) { return glm::distance(OnFloor(position), OnFloor(point)); };
    if (distanceTo(goal) <= ARRIVAL_DISTANCE)
        return true;

    // Planning again at intervals corrects for a player who was pushed off the route. The corners
    // are kept in reverse, so the next one is at the back and cheap to drop: A, B, C is stored as
    // C, B, A and then loses A.
    if (goal != route.Goal || Seconds() >= route.PlannedAt + REPLAN_SECONDS)
    {
        const Ref<NavMesh> mesh = NavMesh::Current();
        route = {goal, mesh ? mesh->FindPath(position, goal) : std::vector<Vec3>(), Seconds()};
        std::ranges::reverse(route.Corners);

        // The first corner is only the nearest point of the mesh, which has room cut out for furniture not yet bought.
        if (!route.Corners.empty())
            route.Corners.pop_back();
    }
    // Several corners close together are dropped at once. When none is left, or no path was found,
    // the player heads straight for the goal, even off the mesh.
    while (!route.Corners.empty() && distanceTo(route.Corners.back()) <= CORNER_DISTANCE)
        route.Corners.pop_back();
    Steer(Normalized(OnFloor(route.Corners.empty() ? goal : route.Corners.back()) - OnFloor(position)));
    return false;
}

void Driver::Walk(std::string_view name)
{
    const Ref<Object> object = Scene::FindObject(name);
    if (!object)
        throw DriveError(fmt::format("There is no object \"{}\"", name));
    Walk(PlaceToUse(*object));
}

void Driver::Walk(Vec3 goal)
{
    // A walk into a door ends with the location.
    const Ref<MapBase> map = OpenMap();
    const double deadline = Seconds() + LONGEST_WALK_SECONDS;
    // The map is compared after the step, so the walk ends as soon as the location changes and
    // never steers in the new one. That counts as success, while running out of time or quitting
    // throws.
    while (!StepTowards(goal) && map && OpenMap() == map)
    {
        if (Seconds() <= deadline && !host.Engine().IsQuitRequested())
            continue;
        LetGo();
        throw DriveError(fmt::format("The player does not get to ({:.1f}, {:.1f})", goal.x, goal.z));
    }
    LetGo();
}

Vec3 Driver::PlaceToUse(const Object& object)
{
    constexpr float ROOM = 0.35f;
    constexpr float GRID = 0.15f;

    const auto colliders = object.GetAll<Collider>();
    // The first trigger is taken as the zone where the object is used. An object without one is
    // treated as a single point.
    const auto zone =
        std::ranges::find_if(colliders, [](const Ref<Collider>& collider) { return collider->IsTrigger(); });
    const Footprint area = zone != colliders.end() ? (*zone)->WorldFootprint() : Footprint{OnFloor(object.Position())};

    // The free place that lies deepest in the zone.
    Vec2 best = PhysicsWorld::Get().PushOut(area.Center, ROOM);
    Vec2 normal;
    // A free centre is already the best place, and -1 keeps the loops from running at all.
    // Otherwise the grid covers the whole zone: a half size of (0.6, 0.8) without a radius has
    // length 1, which gives a reach of 7 and 15 by 15 places.
    const int reach = best == area.Center ? -1 : RoundToInt((glm::length(area.HalfSize) + area.Radius) / GRID);
    for (int x = -reach; x <= reach; ++x)
    {
        for (int z = -reach; z <= reach; ++z)
        {
            const Vec2 place = area.Center + Vec2(x, z) * GRID;
            // A smaller distance lies deeper in the zone. If no free place beats the one that
            // PushOut found, that one stays.
            if (area.Distance(place, normal) < area.Distance(best, normal) &&
                !PhysicsWorld::Get().IsBlocked(place, ROOM))
                best = place;
        }
    }
    return {best.x, 0, best.y};
}

Renderer& Driver::Renderer()
{
    // Made on first use, so a run that draws nothing never opens a display. The display comes
    // first because the renderer is built on it.
    if (!renderer)
    {
        display =
            std::make_unique<Display>(DisplayOptions{.Size = host.Engine().Options().ScreenSize, .Offscreen = true});
        renderer = std::make_unique<tillwave::Renderer>(*display);
    }
    return *renderer;
}

void Driver::Shot(const std::filesystem::path& file)
{
    Files::Replace(PlaceOf(file), Renderer().Capture(Edges::Smooth).ToPng(), Files::Access::Everyone);
}

double Driver::Seconds() const
{
    return Time::Now(Clock::Real);
}

bool Driver::IsLoaded() const
{
    return Game::Exists() && Game::IsLoaded().Value();
}

// Gives 0 until there is both a player's state and an open map. The benchmark relies on that
// before it touches the map.
int Driver::Location() const
{
    const Ref<MapBase> map = HasPlayerState() ? OpenMap() : nullptr;
    return map ? map->LocationId() : 0;
}

int Driver::TutorStep() const
{
    return HasPlayerState() ? Game::User().Settings().TutorStep() : 0;
}

int Driver::Money1() const
{
    return HasPlayerState() ? Game::User().Items().Money1() : 0;
}

int Driver::Money2() const
{
    return HasPlayerState() ? Game::User().Items().Money2() : 0;
}

std::vector<std::string> Driver::Windows() const
{
    std::vector<std::string> names;
    if (Game::Exists())
        for (const Ref<AbstractWindow>& window : Game::Windows().OpenWindowsStack())
            if (window)
                names.push_back(window->ClassName());
    return names;
}

std::vector<std::string> Driver::Locks() const
{
    return Game::Exists() ? Game::Locker().GetAllLocks() : std::vector<std::string>();
}

std::vector<std::string> Driver::Buttons() const
{
    std::vector<std::string> names;
    // These are bare names, so several may be equal. FindButton takes the first match, and a path
    // with an ancestor's name tells them apart.
    for (const Ref<Object>& button : EventSystem::Pressables())
        names.push_back(button->Name());
    return names;
}

}
