// What the game server answers. It knows nothing of connections: a request goes in and a text comes out.
#pragma once

#include "engine/base/Json.h"
#include "server/HttpListener.h"
#include "server/Pacing.h"
#include "server/Store.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace tillwave::server
{

class GameApi
{
public:
    GameApi(Store& store, std::filesystem::path staticFolder, std::string salt, std::function<std::int64_t()> clock,
            AdvertPacing pacing = {}, RegistrationPacing registrationPacing = {}, NetworkPacing networkPacing = {});

    /// Takes a request's charge against its network's rate from its header alone, before its body is read: past the
    /// rate, its refusal with status 429.
    std::optional<HttpReply> Charge(const HttpRequest& head);

    /// How many requests one counts as in its turn, as in its network's rate: a batch its commands, and one too large
    /// to look at before its turn the most a batch may hold.
    std::size_t Weigh(const HttpRequest& request) const;

    /// A request that is refused gets status 200 and {"error": text}; one past its network's rate of entries gets
    /// 429, and an upload while the disk is nearly full 503, which the game tries again later. Only a failure of the
    /// store throws.
    HttpReply Answer(const HttpRequest& request);

    /// The channels that a web socket asks for, provided they all exist.
    std::vector<std::string> Subscribe(const HttpRequest& request);

    /// The JSON of a signed request, whatever its signature; null for anything else.
    static Json BodyOf(const HttpRequest& request);

private:
    Json Verified(const HttpRequest& request) const;
    /// The uid, once its key is proven.
    std::string Authenticate(const Json& command);

    Json Register(const std::string& network);
    Json GetProfile(const Json& command);
    Json LookUpSocialAccount(const Json& command);
    Json KeepReport(const HttpRequest& request);

    Json Run(const std::string& uid, const Json& command);
    Json BackendSettings(const HttpRequest& request) const;
    Json ServerProfile(const std::string& uid, const Json& command);
    Json KeepLogs(const std::string& uid, const Json& command);
    Json RunBatch(const std::string& uid, const Json& command);
    std::string ChangedFiles(const Json& command) const;

    /// Every point. The interstitial's is open once its time has come, and notes what it said.
    Json AdPoints(const Json& command, Interstitial& interstitial);

    Store& store;
    const std::filesystem::path staticFolder;
    const std::string salt;
    const std::function<std::int64_t()> clock;
    const AdvertPacing pacing;
    Interstitials interstitials;

    /// An account costs an hour, and each second gives one an account.
    const Rate accountRate;
    Allowances requestAllowances;
    Allowances entryAllowances;
};

}
