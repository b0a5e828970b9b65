#pragma once

#include "engine/Engine.h"
#include "engine/base/Json.h"
#include "server/Pacing.h"
#include "server/Store.h"

#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace tillwave
{

class DataFolder;
class PageStandIn;

namespace server
{
class GameServer;
}

struct HostOptions
{
    std::filesystem::path DataFolder;

    /// The built-in server is started when this is empty.
    std::string Server;
    server::AdvertPacing BuiltInServerAdverts;
    server::NetworkPacing BuiltInServerPacing;
    /// It keeps this one player's log, which the game would keep on the same disk if refused, and its answers to
    /// uploads are what open the ad points again.
    server::StoreLimits BuiltInServerStorage{.FreeDiskBytes = 0};

    /// A certificate to trust besides the system's own.
    std::filesystem::path CaFile;

    /// A JSON object starts the game as a social network's page would. Without "auth_key" in it, the page signs the
    /// player in to an account on the built-in server.
    RawJson LaunchVars;

    /// Played by a person: with the real device's facts, their keyring and sound.
    bool IsInteractive = false;

    EngineOptions Engine;
};

/// One run of the game: the engine, the platform parts chosen for it and, unless another is named, a server.
class GameHost
{
public:
    /// Throws `std::runtime_error` with a line fit for the user.
    explicit GameHost(const HostOptions& options);
    ~GameHost();

    /// Loads the first scene, which starts the game. Until then the platform parts can still be replaced.
    void Start(const std::string& scene = "Scenes/Root");

    tillwave::Engine& Engine() { return *engine; }

    /// Null when another server is used, or when it could not start: the game then plays offline.
    server::GameServer* BuiltInServer() { return builtInServer.get(); }

    /// Null unless a page has launched the game.
    PageStandIn* Page() { return page; }

private:
    void InstallPlatform(const HostOptions& options);
    void Connect(const HostOptions& options);
    void OpenPage(RawJson launchVars);

    /// A loopback port that nothing listens on, to stand for a built-in server that could not start.
    class ClosedPort;

    /// What the server's thread sees of the engine's calendar.
    std::atomic<std::int64_t> unixSeconds = 0;

    PageStandIn* page = nullptr;

    // The engine goes first, so that it can still reach the server and the folder as it shuts down.
    std::shared_ptr<DataFolder> dataFolder;
    std::unique_ptr<server::GameServer> builtInServer;
    std::unique_ptr<ClosedPort> closedPort;
    std::optional<tillwave::Engine> engine;
};

}
