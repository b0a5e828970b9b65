// The local game server: HTTPS and secure web sockets on one port, served from threads of its own. Besides serving,
// it lets its owner look at what it received, push to players, and make it answer badly.
#pragma once

#include "engine/base/Json.h"
#include "server/ConnectionLimits.h"
#include "server/HttpListener.h"
#include "server/Pacing.h"
#include "server/Store.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tillwave::server
{

struct ServerOptions
{
    /// Holds the database and the certificate; made when missing.
    std::filesystem::path DataFolder;
    /// Holds the "grp_N" folders that are offered to clients with older files.
    std::filesystem::path StaticFolder;
    std::string Salt;
    /// Unix seconds; called on the server's workers, several at once, so it must be safe on any thread. The system's
    /// clock when left out.
    std::function<std::int64_t()> Clock;
    AdvertPacing Adverts;
    RegistrationPacing Registrations;
    NetworkPacing Pacing;
    StoreLimits Storage;
    std::string Address = "127.0.0.1";
    /// 0 takes a free one.
    int Port = 0;
    /// As `HttpListener::Options` has them.
    std::string TlsGroups = HttpListener::DEFAULT_TLS_GROUPS;
    ConnectionLimits Limits;
};

enum class Fault
{
    /// Answers {"error": "Refused"} and does nothing.
    Refuse,
    /// Does nothing and never answers.
    Hang,
    /// Does what was asked, then breaks the connection in the middle of the answer.
    DropAnswer,
    /// Does nothing and answers status 200 with bytes that are not JSON.
    Garbage,
    /// Does nothing and answers status 503.
    Unavailable
};

/// A request is named by its "action", or by its file ("reg_guest.php") when it has none. An empty name means any.
class GameServer
{
public:
    static constexpr int ALWAYS = -1;

    /// Serves from now on. Throws when the folder or the port cannot be used.
    explicit GameServer(ServerOptions options);
    ~GameServer();

    /// The https base address, ending in a slash. It stays the same over `Stop` and `Start`.
    std::string Url() const;
    std::filesystem::path CertificateFile() const;

    /// Breaks every connection and refuses new ones.
    void Stop();
    void Start();

    /// The uid and auth key of a new account, as a hosting page is given them.
    Credentials CreateAccount();
    /// Whether an account of that uid and auth key is there.
    bool Knows(const Credentials& account);
    /// Oldest first.
    std::vector<std::string> Uids();
    /// The account's action-log entries, each {"req", "res", "o"}, in the order they arrived.
    std::vector<Json> Entries(const std::string& uid);
    /// The profile that the account last uploaded whole; null when it never did.
    Json Profile(const std::string& uid);
    std::vector<Report> Reports();

    /// Keeps every request from now on, for `Requests`.
    void RecordRequests();
    /// The bodies of the recorded requests of that name, also of those that met a fault.
    std::vector<Json> Requests(const std::string& name = "");

    /// Sends the text on the account's channel, and says how many sockets it went to.
    int Push(const std::string& uid, const std::string& text);
    int Subscribers(const std::string& uid);
    /// Ends every web socket with the close code; without one the connections just break.
    void CloseSockets(std::optional<int> code = {});

    /// Merges the fields into the next answers to requests of that name; a null field removes the server's own.
    void Inject(const std::string& name, const Json& fields, int times = 1);
    /// Answers the next requests of that name with this text, doing nothing else.
    void AnswerWith(const std::string& name, std::string text, int times = 1);
    void Misbehave(Fault fault, const std::string& name = "", int times = ALWAYS);
    /// Forgets every fault and injection, and breaks the connections that hang.
    void Behave();
    /// Whether a request has been left without an answer, or the next one may be, since the last `Behave`.
    bool IsHanging();

private:
    class State;
    std::unique_ptr<State> state;
};

}
