// What the game server answers. It knows nothing of connections: a request goes in and a text comes out.
#pragma once

#include "engine/base/Json.h"
#include "server/HttpListener.h"
#include "server/Pacing.h"
#include "server/Store.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace tillwave::server
{

class GameApi
{
public:
    GameApi(Store& store, std::filesystem::path staticFolder, std::string salt, std::function<std::int64_t()> clock,
            AdvertPacing pacing = {}, RegistrationPacing registrationPacing = {});

    /// A request that is refused gets status 200 and {"error": text}. Only a failure of the store throws.
    HttpReply Answer(const HttpRequest& request);

    /// The channels that a web socket asks for, provided they all exist.
    std::vector<std::string> Subscribe(const HttpRequest& request);

    /// The JSON of a signed request, whatever its signature; null for anything else.
    static Json BodyOf(const HttpRequest& request);

private:
    Json Verified(const HttpRequest& request) const;
    /// The uid, once its key is proven.
    std::string Authenticate(const Json& command);

    Json Register();
    /// Whether the network may make one more account now; if so, that one is counted.
    bool MayRegister(const std::string& network);
    Json GetProfile(const Json& command);
    Json LookUpSocialAccount(const Json& command);
    Json KeepReport(const HttpRequest& request);

    Json Run(const std::string& uid, const Json& command);
    Json BackendSettings(const HttpRequest& request) const;
    Json ServerProfile(const std::string& uid, const Json& command);
    Json KeepLogs(const std::string& uid, const Json& command);
    Json RunBatch(const std::string& uid, const Json& command);
    std::string ChangedFiles(const Json& command) const;

    /// What one account has been told of its interstitial. Kept in memory: a restart of the server is a new session.
    struct Interstitial
    {
        std::int64_t SessionStart = 0;
        std::optional<std::int64_t> LastShown;
        /// Whether the last ad points sent said that it may be shown.
        std::optional<bool> WasOpen;
    };
    /// Every point. The interstitial's is open once its time has come, and notes what it said.
    Json AdPoints(const Json& command, Interstitial& interstitial);

    Store& store;
    const std::filesystem::path staticFolder;
    const std::string salt;
    const std::function<std::int64_t()> clock;
    const AdvertPacing pacing;
    /// Requests are answered on several threads at once.
    std::mutex interstitialsMutex;
    std::map<std::string, Interstitial> interstitials;

    /// How many accounts a network may still make, as counted at that time.
    struct Allowance
    {
        std::int64_t Left = 0;
        std::int64_t CountedAt = 0;
    };
    static constexpr std::size_t FORGET_QUIET_NETWORKS_AT = 1024;
    const RegistrationPacing registrationPacing;
    std::mutex registrationsMutex;
    std::map<std::string, Allowance> registrations;
    std::size_t forgetQuietNetworksAt = FORGET_QUIET_NETWORKS_AT;
};

}
