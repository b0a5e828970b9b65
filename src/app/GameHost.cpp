/*
 * Hosts one run of the game: it checks the options, creates the data folder and engine, provides
 * the platform services through Process, and points the game at a server. Connect either takes the
 * named server or starts a built-in one, and falls back to a loopback address that refuses
 * connections if that fails. OpenPage comes last, because it may create an account on the built-in
 * server and asks BuildSettings whether that server still knows the kept one. The game itself
 * begins only with Start.
 */
#include "app/GameHost.h"

#include "core/load/DataLoader.h"
#include "engine/audio/AudioSource.h"
#include "engine/base/Time.h"
#include "engine/scene/Scene.h"
#include "foundation/BuildSettings.h"
#include "platform/device/Device.h"
#include "platform/net/HttpClient.h"
#include "platform/net/Sockets.h"
#include "platform/net/Url.h"
#include "platform/page/PageStandIn.h"
#include "platform/signin/SignInStandIns.h"
#include "platform/standins/StandIns.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Preferences.h"
#include "platform/storage/ProtectedStorage.h"
#include "server/GameServer.h"
#include "social/SocialJson.h"

#include <fmt/core.h>
#include <nlohmann/json.hpp>

#include <cerrno>
#include <system_error>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tillwave
{
namespace
{

constexpr const char* PAGE_ACCOUNT = "page_account";

// Runs before the folder or the engine exists, so wrong options leave nothing behind. An empty
// server passes and later selects the built-in one.
void CheckServerOptions(const HostOptions& options)
{
    const std::optional<Url> url = Url::Parse(options.Server);
    if (!options.Server.empty() && !(url && (url->Scheme == "https" || (url->Scheme == "http" && url->IsLoopback()))))
        throw std::runtime_error("The server must be an https address, or an http address on loopback");
    if (!options.CaFile.empty() && !std::filesystem::is_regular_file(options.CaFile))
        throw std::runtime_error("There is no certificate file " + options.CaFile.string());
}

/// The launch variables that name the page's player, who is the same at every start while the server knows the account.
/// Each network has its own name for the id.
Json PageAccount(server::GameServer& gameServer)
{
    ProtectedStorage& storage = ProtectedStorage::Get();
    // Anything kept that is not a JSON object counts as no account and leads to a new one without
    // the warning.
    if (const RawJson kept = SocialJson::Parse(storage.Read(PAGE_ACCOUNT).value_or("")); kept->is_object())
    {
        // Connect sets this function when the built-in server starts, so it must have run first.
        if (BuildSettings::Instance().OwnServerKnows(SocialJson::Text(*kept, "uid"),
                                                     SocialJson::Text(*kept, "auth_key")))
            return *kept;
        Log::Warning("The built-in server no longer knows the page's account, so the page signs in to a new one, and "
                     "the progress kept here goes on under it");
    }

    const auto [uid, authKey] = gameServer.CreateAccount();
    // One id goes in under four names, so the page finds it whichever of them its network uses.
    const Json account{{"uid", uid}, {"viewer_id", uid}, {"logged_user_id", uid}, {"vid", uid}, {"auth_key", authKey}};
    storage.Write(PAGE_ACCOUNT, JsonText(account));
    return account;
}

}

/// Bound but never listening, so that a connection to it is refused at once, and held so that no other program takes
/// the port meanwhile.
class GameHost::ClosedPort
{
public:
    ClosedPort() : descriptor(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0))
    {
        // Port 0 lets the system choose a free port, and getsockname then reads back which one it
        // took.
        sockaddr_in address{.sin_family = AF_INET, .sin_port = 0, .sin_addr = {htonl(INADDR_LOOPBACK)}, .sin_zero = {}};
        socklen_t size = sizeof address;
        if (descriptor < 0 || ::bind(descriptor, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
            ::getsockname(descriptor, reinterpret_cast<sockaddr*>(&address), &size) != 0)
        {
            // Saved first, since close() may change errno. The destructor does not run when a
            // constructor throws, so the descriptor is closed here.
            const int failure = errno;
            if (descriptor >= 0)
                ::close(descriptor);
            throw std::system_error(failure, std::generic_category(), "Cannot hold a loopback port");
        }
        port = ntohs(address.sin_port);
    }

    ~ClosedPort()
    {
        if (descriptor >= 0)
            ::close(descriptor);
    }

    // A copy would close the same descriptor a second time.
    ClosedPort(const ClosedPort&) = delete;
    ClosedPort& operator=(const ClosedPort&) = delete;

    std::string Url() const { return fmt::format("http://127.0.0.1:{}/", port); }

private:
    int descriptor;
    int port = 0;
};

GameHost::GameHost(const HostOptions& options)
{
    CheckServerOptions(options);
    dataFolder = std::make_shared<DataFolder>(options.DataFolder);
    engine.emplace(options.Engine);
    InstallPlatform(options);
    Connect(options);
    if (!options.LaunchVars.IsNull())
        OpenPage(options.LaunchVars);
}

// Defined here because GameServer and ClosedPort are incomplete types in the header, where
// unique_ptr could not delete them.
GameHost::~GameHost() = default;

void GameHost::InstallPlatform(const HostOptions& options)
{
    const std::filesystem::path& folder = dataFolder->Path();
    Process::Provide<DataFolder>(dataFolder);
    Process::Provide<Preferences>(std::make_shared<Preferences>(folder / "preferences.json"));
    // Only an interactive run asks for the keyring; any other keeps its protected entries in a
    // file.
    Process::Provide<ProtectedStorage>(options.IsInteractive ? ProtectedStorage::InKeyring(folder)
                                                             : ProtectedStorage::InFile(folder));
    if (options.IsInteractive)
    {
        Process::Provide<Device>(std::make_shared<DesktopDevice>());
        AudioOutput::OpenDevice();
    }
    InstallPhoneStandIns(folder / "phone");
    SignInStandIn::Install();
}

void GameHost::Connect(const HostOptions& options)
{
    std::string address = options.Server;
    std::filesystem::path caFile = options.CaFile;
    if (address.empty())
    {
        server::ServerOptions serving{.DataFolder = dataFolder->Path() / "server",
                                      .StaticFolder = options.Engine.ContentFolder / "Static",
                                      .Salt = BuildSettings::Instance().SigningSalt,
                                      .Adverts = options.BuiltInServerAdverts,
                                      .Pacing = options.BuiltInServerPacing,
                                      .Storage = options.BuiltInServerStorage};
        if (options.Engine.Calendar)
        {
            // The server reads its clock on its own thread, so it gets an atomic copy of the
            // engine's time instead of calling Time there. It is set before the server is built,
            // or the first reading could be 0, and is then refreshed at each Transfers phase and
            // each change of focus.
            unixSeconds = Time::UnixSeconds();
            Engine::On(Phase::Transfers).Add([this] { unixSeconds = Time::UnixSeconds(); });
            engine->FocusChanged.Add([this](bool) { unixSeconds = Time::UnixSeconds(); });
            serving.Clock = [this] { return unixSeconds.load(); };
        }
        try
        {
            builtInServer = std::make_unique<server::GameServer>(std::move(serving));
            address = builtInServer->Url();
            // From here the built-in server's address and certificate replace those from the
            // options.
            caFile = builtInServer->CertificateFile();
            // The function holds a plain pointer and does not own the server, so it may be called
            // only while builtInServer lives.
            BuildSettings::Instance().OwnServerKnows = [server = builtInServer.get()](const std::string& uid,
                                                                                      const std::string& authKey) {
                try
                {
                    return server->Knows({uid, authKey});
                }
                catch (const std::exception& error)
                {
                    // Not knowing whether it is there is no reason to leave the account.
                    Log::Warning(fmt::format("The built-in server cannot look up the account: {}", error.what()));
                    return true;
                }
            };
        }
        catch (const std::exception& error)
        {
            // On a full or read-only disk, say. The game keeps its progress itself, and plays on as it does whenever
            // its server cannot be reached.
            Log::Warning(fmt::format("The built-in server cannot start, so the game plays offline: {}", error.what()));
            closedPort = std::make_unique<ClosedPort>();
            address = closedPort->Url();
        }
    }

    BuildSettings::Instance().OverrideServer(address);
    // With no certificate file, both clients are left as they are.
    if (caFile.empty())
        return;
    Process::Get<HttpClient>().SetCaFile(caFile);
    Process::Get<SocketLoop>().SetCaFile(caFile);
}

void GameHost::OpenPage(RawJson launchVars)
{
    // The update overwrites ids that the launch variables already hold, so that uid and auth_key
    // belong to the same account.
    if (builtInServer && !launchVars->contains("auth_key"))
        launchVars.Edit().update(PageAccount(*builtInServer));

    const auto standIn = std::make_shared<PageStandIn>(SocialJson::Text(*launchVars, "sn"));
    page = standIn.get();
    Process::Provide<HostingPage>(standIn);
    Process::Provide<LaunchVariables>(std::make_shared<LaunchVariables>(LaunchVariables{launchVars}));
}

void GameHost::Start(const std::string& scene)
{
    Scene::Load(scene);
}

}
