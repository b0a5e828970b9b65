#include "server/GameApi.h"

#include "engine/base/Encoding.h"
#include "engine/base/Fields.h"
#include "engine/base/Files.h"
#include "engine/base/Strings.h"
#include "server/Peers.h"

#include <fmt/core.h>
#include <nlohmann/json.hpp>
#include <openssl/crypto.h>

#include <algorithm>
#include <limits>
#include <optional>
#include <set>
#include <stdexcept>

namespace tillwave::server
{
namespace
{

constexpr std::size_t SIGNATURE_LENGTH = 32;
/// A body is read whole before it is looked at, and 4 MB of empty objects would take a worker half a second and a
/// hundred megabytes. The game's largest bodies, its profile and ten entries of its action log, hold a few thousand.
constexpr std::size_t MAX_REQUEST_VALUES = 200'000;
constexpr std::size_t MAX_REPORT_BYTES = 8 << 20;
constexpr std::size_t MAX_CHANNELS = 16;
/// The game batches only the few commands that come while its last batch is on its way, and uploads its action log
/// ten entries at a time; these leave a wide margin above both, and keep what one request costs small.
constexpr std::size_t MAX_BATCH_COMMANDS = 100;
constexpr std::size_t MAX_LOG_ENTRIES = 1000;
/// The largest body whose commands are counted on the listener's thread, where a batch is weighed before its turn: a
/// batch of the game's is far smaller, and one larger counts as the largest batch.
constexpr std::size_t MAX_WEIGHED_BYTES = 64 << 10;
constexpr int MAX_CRASH_FOR_SESSION = 20;
constexpr const char* PUSH_VHOST = "push";
constexpr std::int64_t AN_HOUR = 3600;
constexpr const char* NETWORK_IS_FULL = "The accounts of this network keep all that they may; try again later";

constexpr const char* PHONE_AD_PARTNER = "iron_source";
constexpr const char* PAGE_AD_PARTNER = "social";
constexpr int LAST_AD_POINT = 22;
constexpr int INTERSTITIAL_POINT = 9;
constexpr int BANNER_POINT = 10;

class Refusal : public std::runtime_error
{
public:
    using runtime_error::runtime_error;
};

/// Answered with a status that the game takes as a server out of reach: it keeps what it sent, and sends it later.
class Unavailable : public std::runtime_error
{
public:
    Unavailable(int status, const std::string& text) : runtime_error(text), Status(status) {}

    const int Status;
};

/// The default for a member that is missing; throws `JsonError` for one of another type.
template <class T>
T Member(const Json& object, const char* key)
{
    const auto found = object.find(key);
    return found != object.end() ? FromJson<T>(*found) : T{};
}

const Json& Objects(const Json& command, const char* key, std::size_t limit = std::numeric_limits<std::size_t>::max())
{
    const auto list = command.find(key);
    if (list == command.end() || !list->is_array() ||
        !std::all_of(list->begin(), list->end(), std::mem_fn(&Json::is_object)))
        throw Refusal(fmt::format("\"{}\" must be a list of objects", key));
    if (list->size() > limit)
        throw Refusal(fmt::format("\"{}\" may hold no more than {}", key, limit));
    return *list;
}

std::size_t EntriesOf(const Json& command)
{
    const auto logs = command.find("logs");
    return logs != command.end() && logs->is_array() ? logs->size() : 0;
}

std::size_t CommandsOfBatch(const Json& command)
{
    const auto commands = command.find("requests");
    return commands != command.end() && commands->is_array() ? commands->size() : 0;
}

/// The entries of every upload in a batch, which together are held to the bound of one upload.
std::size_t EntriesOfBatch(const Json& command)
{
    std::size_t entries = 0;
    if (const auto commands = command.find("requests"); commands != command.end() && commands->is_array())
        for (const Json& inner : *commands)
            entries += inner.is_object() ? EntriesOf(inner) : 0;
    return entries;
}

void RequireFewEntries(const Json& command)
{
    if (EntriesOfBatch(command) > MAX_LOG_ENTRIES)
        throw Refusal(fmt::format("The uploads of a batch may hold no more than {} entries", MAX_LOG_ENTRIES));
}

/// The profile that a "profile" command uploads; without one the stored copy would become null.
const Json& Profile(const Json& command)
{
    const auto profile = command.find("serv_user");
    if (profile == command.end() || !profile->is_object())
        throw Refusal("\"serv_user\" must be an object");
    return *profile;
}

/// A game inside a social network's page shows that page's adverts.
bool IsFromPage(const Json& command)
{
    const std::string network = Member<std::string>(command, "sn");
    return network == "vk" || network == "ok" || network == "mm" || network.starts_with("fb");
}

/// The client reads a point's time as 32 bits.
std::int64_t TimeOfPoint(std::int64_t unixSeconds)
{
    return std::min<std::int64_t>(unixSeconds, std::numeric_limits<std::int32_t>::max());
}

/// The network that a request came from, as far as its connection shows. The uid in a report's address is whatever
/// the sender likes, but its address is not.
std::string NetworkOf(const HttpRequest& request)
{
    return server::NetworkOf(request.Peer);
}

/// A file that is missing or damaged is an empty record.
template <class T>
T ReadRecord(const std::filesystem::path& file)
try
{
    return FromJsonText<T>(Files::Read(file).value_or(""));
}
catch (const JsonError&)
{
    return {};
}

}

GameApi::GameApi(Store& store, std::filesystem::path staticFolder, std::string salt,
                 std::function<std::int64_t()> clock, AdvertPacing pacing, RegistrationPacing registrationPacing,
                 NetworkPacing networkPacing)
    : store(store), staticFolder(std::move(staticFolder)), salt(std::move(salt)), clock(std::move(clock)),
      pacing(pacing), interstitials(pacing), accountRate{.PerSecond = registrationPacing.PerNetworkAnHour,
                                                         .Saved = registrationPacing.PerNetworkAnHour * AN_HOUR,
                                                         .Cost = AN_HOUR},
      requestAllowances({.PerSecond = networkPacing.RequestsASecond,
                         .Saved = std::int64_t{networkPacing.RequestsASecond} * networkPacing.SavedSeconds},
                        networkPacing.AddressPart),
      entryAllowances({.PerSecond = networkPacing.EntriesASecond,
                       .Saved = std::int64_t{networkPacing.EntriesASecond} * networkPacing.SavedSeconds},
                      networkPacing.AddressPart)
{
}

HttpReply GameApi::Answer(const HttpRequest& request)
{
    const auto refusal = [](int status, const std::string& text) {
        return HttpReply{status, JsonText({{"error", text}})};
    };
    const auto stamped = [this](Json answer) {
        answer["tm"] = clock();
        return HttpReply{.Body = JsonText(answer)};
    };

    const std::string network = NetworkOf(request);
    const std::string address = AddressOf(request.Peer);
    const auto tooMany = [&] { return refusal(429, "Too many requests from this network; try again later"); };
    if (request.Method != "POST")
        return refusal(405, "Use POST");
    try
    {
        if (request.Path == "/crash_log.php" || request.Path == "/gamelog.php")
            return stamped(KeepReport(request));
        if (request.Path == "/get_profile.php")
            return stamped(GetProfile(Verified(request)));
        if (request.Path == "/auth.php")
            return stamped(LookUpSocialAccount(Verified(request)));
        if (request.Path == "/reg_guest.php")
        {
            Verified(request);
            if (!store.MayRegister(network, accountRate, clock()))
                throw Refusal("Too many new accounts from this network; try again later");
            return stamped(Register(network));
        }
        if (request.Path != "/api.php")
            return refusal(404, "No such file");

        const Json command = Verified(request);
        const std::string uid = Authenticate(command);
        const std::string action = Member<std::string>(command, "action");
        if (action == "getrawfiles")
            return {.Body = ChangedFiles(command), .ContentType = "text/plain; charset=utf-8"};
        if (action == "server")
            return stamped(BackendSettings(request));
        // Each command of a batch costs a request, as if it came alone; the first was taken above. Refused later when
        // there are more than a request may hold, and then not counted.
        if (const std::size_t commands = action == "requests" ? CommandsOfBatch(command) : 1;
            commands > 1 && commands <= MAX_BATCH_COMMANDS &&
            !requestAllowances.Take(network, address, static_cast<std::int64_t>(commands - 1), clock()))
            return tooMany();
        if (const std::size_t entries = action == "requests" ? EntriesOfBatch(command) : EntriesOf(command);
            entries <= MAX_LOG_ENTRIES &&
            !entryAllowances.Take(network, address, static_cast<std::int64_t>(entries), clock()))
            return refusal(429, "Too many entries from this network; try again later");

        Json answer = action == "requests" ? RunBatch(uid, command) : Run(uid, command);
        // A copy of the game that holds an older key learns from this that another has taken over.
        if (const int sessionKey = store.SessionKey(uid); sessionKey != 0)
            answer["ssk"] = sessionKey;
        return stamped(std::move(answer));
    }
    catch (const Refusal& error)
    {
        return refusal(200, error.what());
    }
    catch (const Unavailable& error)
    {
        return refusal(error.Status, error.what());
    }
    catch (const JsonError& error)
    {
        return refusal(200, fmt::format("Malformed request: {}", error.what()));
    }
}

std::optional<HttpReply> GameApi::Charge(const HttpRequest& head)
{
    if (!requestAllowances.Take(NetworkOf(head), AddressOf(head.Peer), 1, clock()))
        return HttpReply{429, JsonText({{"error", "Too many requests from this network; try again later"}})};
    return std::nullopt;
}

std::size_t GameApi::Weigh(const HttpRequest& request) const
{
    if (request.Path != "/api.php")
        return 1;
    if (request.Body.size() > MAX_WEIGHED_BYTES)
        return MAX_BATCH_COMMANDS;
    try
    {
        const Json command = Verified(request);
        const auto action = command.find("action");
        if (action == command.end() || *action != "requests")
            return 1;
        return std::clamp<std::size_t>(CommandsOfBatch(command), 1, MAX_BATCH_COMMANDS);
    }
    catch (const Refusal&)
    {
        return 1;
    }
    catch (const JsonError&)
    {
        return 1;
    }
}

std::vector<std::string> GameApi::Subscribe(const HttpRequest& request)
{
    const auto ids = request.Query.find("id");
    if (request.Path != fmt::format("/{}/msub", PUSH_VHOST) || ids == request.Query.end())
        return {};

    const std::vector<std::string> channels = Strings::Split(ids->second, ',');
    const auto exists = [this](const std::string& channel) { return store.HasChannel(channel); };
    return channels.size() <= MAX_CHANNELS && std::ranges::all_of(channels, exists) ? channels
                                                                                    : std::vector<std::string>();
}

Json GameApi::BodyOf(const HttpRequest& request)
try
{
    Json body = ParseJson(std::string_view(request.Body).substr(std::min(SIGNATURE_LENGTH, request.Body.size())),
                          MAX_REQUEST_VALUES);
    if (!body.is_object())
        return {};
    return body;
}
catch (const JsonError&)
{
    return {};
}

Json GameApi::Verified(const HttpRequest& request) const
{
    if (request.Body.size() < SIGNATURE_LENGTH ||
        CRYPTO_memcmp(Md5Hex(request.Body.substr(SIGNATURE_LENGTH) + salt).data(), request.Body.data(),
                      SIGNATURE_LENGTH) != 0)
        throw Refusal("Bad signature");

    // Not through `BodyOf`, so that a refusal says what was wrong with the text.
    Json command = ParseJson(std::string_view(request.Body).substr(SIGNATURE_LENGTH), MAX_REQUEST_VALUES);
    if (!command.is_object())
        throw Refusal("Malformed request: not a JSON object");
    return command;
}

std::string GameApi::Authenticate(const Json& command)
{
    const Credentials account{Member<std::string>(command, "uid"), Member<std::string>(command, "auth_key")};
    if (!store.IsAuthentic(account))
        throw Refusal("Wrong uid or auth key");
    return account.Id;
}

Json GameApi::Register(const std::string& network)
{
    const Credentials device = store.Register(network);
    return {{"muid", device.Id}, {"mauth_key", device.Key}, {"gdpr", true}};
}

Json GameApi::GetProfile(const Json& command)
{
    const std::optional<Credentials> account =
        store.SignIn({Member<std::string>(command, "muid"), Member<std::string>(command, "mauth_key")});
    if (!account)
        throw Refusal("Wrong muid or mauth key");
    return {{"uid", account->Id}, {"auth_key", account->Key}};
}

Json GameApi::LookUpSocialAccount(const Json& command)
{
    // No network is at hand to say whose the token is, so it never leads to any account but the caller's own.
    const std::string uid = Authenticate(command);
    if (Member<std::string>(command, "auth_token").empty())
        throw Refusal("No auth token");
    return {{"uid", uid}, {"auth_key", command["auth_key"]}, {"rt", clock()}};
}

Json GameApi::KeepReport(const HttpRequest& request)
{
    std::optional<std::string> text = Gunzip(request.Body, MAX_REPORT_BYTES);
    if (!text)
        throw Refusal("Not gzip, or too large");

    const auto uid = request.Query.find("uid");
    store.AddReport({.IsCrash = request.Path == "/crash_log.php",
                     .Uid = uid != request.Query.end() ? uid->second : "",
                     .Text = std::move(*text),
                     .Sender = NetworkOf(request)},
                    clock());
    return Json::object();
}

Json GameApi::Run(const std::string& uid, const Json& command)
{
    // The device holds the true profile, so these need no more than a receipt.
    static const std::set<std::string> ACKNOWLEDGED{"reset_moves", "fb_delete", "offer_win", "load_profile",
                                                    "save_user_profile"};

    const std::string action = Member<std::string>(command, "action");
    if (action == "info_server")
        return ServerProfile(uid, command);
    if (action == "unlink")
    {
        store.Delete(uid);
        interstitials.Forget(uid);
        return {{"success", true}};
    }
    if ((action == "fllogs2" || action == "profile") && !store.HasRoom())
        throw Unavailable(503, "The server's disk is nearly full; try again later");
    if (action == "fllogs2")
        return KeepLogs(uid, command);
    if (action == "profile")
    {
        if (!store.SetProfile(uid, JsonText(Profile(command))))
            throw Unavailable(503, NETWORK_IS_FULL);
    }
    else if (!ACKNOWLEDGED.contains(action))
        throw Refusal("Unknown action");
    return Json::object();
}

Json GameApi::RunBatch(const std::string& uid, const Json& command)
{
    const Json& commands = Objects(command, "requests", MAX_BATCH_COMMANDS);
    RequireFewEntries(command);
    Json responses = Json::array();
    bool isDeleted = false;
    // One transaction for all, with one commit: the batch is stored whole or, refused for any of its commands, not at
    // all.
    store.Together([&] {
        for (const Json& inner : commands)
        {
            // The account was proven once for the whole batch, but one of its commands may have deleted it.
            if (isDeleted)
                throw Refusal("Wrong uid or auth key");
            responses.push_back(Run(uid, inner));
            isDeleted = Member<std::string>(inner, "action") == "unlink";
        }
    });
    return {{"responses", responses}};
}

Json GameApi::BackendSettings(const HttpRequest& request) const
{
    Json settings{{"max_crash_for_session", MAX_CRASH_FOR_SESSION},
                  {"crash_url", fmt::format("{}://{}/", request.IsSecure ? "https" : "http", request.Host)}};

    // A client that came over plain HTTP has not been given the certificate, and could not open a secure socket.
    if (request.IsSecure)
    {
        const std::size_t colon = request.Host.rfind(':');
        const std::optional<int> port = Strings::Parse<int>(request.Host.substr(colon + 1));
        const bool hasPort = colon != std::string::npos && port;
        settings["wss"] = {{"host", hasPort ? request.Host.substr(0, colon) : request.Host},
                           {"port", hasPort ? *port : 443},
                           {"vhost", PUSH_VHOST}};
    }
    return settings;
}

Json GameApi::ServerProfile(const std::string& uid, const Json& command)
{
    Json answer;
    if (!Member<bool>(command, "relogin") || !command.contains("ssk"))
        answer["fstssk"] = store.StartSession(uid);

    Json& user = answer["user"];
    // A return from the background counts as a new start: the app-open advert has just been shown.
    user["adverts"] = interstitials.With(uid, clock(), [&](Interstitial& interstitial) {
        interstitial.SessionStart = interstitial.LastAsked;
        return AdPoints(command, interstitial);
    });
    if (!IsFromPage(command))
        user["adv_partners"][PHONE_AD_PARTNER] = {
            {"is_rwrd", "local-rewarded"}, {"is_int", "local-interstitial"}, {"is_bn", "local-banner"}};
    user["channels"]["user"] = {{"name", store.Channel(uid)}, {"pool", "user"}};
    return answer;
}

Json GameApi::AdPoints(const Json& command, Interstitial& interstitial)
{
    std::int64_t due = interstitial.SessionStart + pacing.FirstInterstitial;
    if (interstitial.LastShown)
        due = std::max(due, *interstitial.LastShown + pacing.BetweenInterstitials);
    interstitial.WasOpen = clock() >= due;

    const char* partnerName = IsFromPage(command) ? PAGE_AD_PARTNER : PHONE_AD_PARTNER;
    Json points;
    for (int id = 1; id <= LAST_AD_POINT; ++id)
    {
        // The client keeps any other point shut after its advert until the point is sent again.
        const bool isInterstitial = id == INTERSTITIAL_POINT;
        const Json partner{
            {"id", id}, {"partner", partnerName}, {"available", !isInterstitial || *interstitial.WasOpen}};
        const char* type = isInterstitial ? "interstitial" : id == BANNER_POINT ? "banner" : "reward";
        points[std::to_string(id)] = {
            {"type", type}, {"tm", isInterstitial ? TimeOfPoint(due) : 0}, {"partners", Json::array({partner})}};
    }
    return points;
}

Json GameApi::KeepLogs(const std::string& uid, const Json& command)
{
    Json answer = Json::object();
    std::vector<std::string> entries;
    bool wasAdvertShown = false;
    bool wasInterstitialShown = false;
    for (const Json& entry : Objects(command, "logs", MAX_LOG_ENTRIES))
    {
        entries.push_back(JsonText(entry));
        // An entry is the client's business: one of an unexpected form is stored, not refused.
        const auto logged = entry.find("req");
        if (logged == entry.end() || !logged->is_object() || logged->value("action", Json()) != "adshow")
            continue;
        wasAdvertShown = true;
        wasInterstitialShown = wasInterstitialShown || logged->value("adPoint", Json()) == INTERSTITIAL_POINT;
    }
    if (!store.AddEntries(uid, entries))
        throw Unavailable(503, NETWORK_IS_FULL);

    // An account that this server has not seen sign in, or not lately, starts its session here.
    interstitials.With(uid, clock(), [&](Interstitial& interstitial) {
        // The upload comes at least `log_delay` seconds after the advert, so the gap is counted from a little later
        // than it began.
        if (wasInterstitialShown)
            interstitial.LastShown = interstitial.LastAsked;

        // The client shows an interstitial whenever its partner entry is available, so it is opened and shut from
        // here.
        const std::optional<bool> wasOpen = interstitial.WasOpen;
        Json points = AdPoints(command, interstitial);
        if (wasAdvertShown || interstitial.WasOpen != wasOpen)
            answer["user"]["adverts"] = std::move(points);
    });
    return answer;
}

std::string GameApi::ChangedFiles(const Json& command) const
{
    using Numbers = OrderedMap<std::string, std::int64_t>;

    std::filesystem::path folder = staticFolder / fmt::format("grp_{}", Member<std::int64_t>(command, "model_grp"));
    if (std::error_code error; !std::filesystem::is_directory(folder, error))
        folder = staticFolder / "grp_1";

    // Only names from our own list ever become paths, and each is sent once.
    Numbers versions = ReadRecord<Numbers>(folder / "files_crc.json");
    const Numbers model = ReadRecord<Numbers>(folder / "model_data.json");
    std::string text = fmt::format("{};{}\n", model.ValueOr("ver", 1), model.ValueOr("time"));
    for (const Json& file : Objects(command, "files"))
    {
        const std::string name = Member<std::string>(file, "name");
        const std::int64_t version = versions.ValueOr(name);
        if (!versions.erase(name) || version <= Member<std::int64_t>(file, "ver"))
            continue;
        if (const std::optional<std::string> content = Files::Read(folder / (name + ".json")))
            text += fmt::format("{};{};{}\n{}", name, version, Strings::ToUtf16(*content).size(), *content);
    }
    return text;
}

}
