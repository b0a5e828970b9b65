/*
 * Runs the game server: `HttpListener` takes the connections, `GameApi` works out the real
 * answers, and a list of rules between them lets the owner replace, spoil or patch an answer. A
 * request that meets neither rules nor a recording goes straight to the api. Otherwise it is
 * recorded first, then answered by a fault, a fixed text or the api, in that order of precedence,
 * with injections merged in last. The owner's calls and the listener's workers meet at the rules,
 * the recording and the hang flag, which one mutex guards. The listener can be stopped and started
 * again while the rest of `State` lives on.
 */
#include "server/GameServer.h"

#include "engine/base/Files.h"
#include "server/Certificate.h"
#include "server/GameApi.h"
#include "server/HttpListener.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <variant>

namespace tillwave::server
{
namespace
{

// That is 4 * 1,048,576 = 4,194,304 bytes, or 4 MiB.
constexpr std::size_t MAX_BODY_BYTES = 4 << 20;

/// It holds profiles, action logs and reports.
const std::filesystem::path& PrivateFolder(const std::filesystem::path& folder)
{
    std::error_code error;
    Files::MakePrivateFolder(folder, error);
    // Throwing here ends the construction of `State` before a certificate or a database is put in
    // the folder.
    if (error)
        throw std::filesystem::filesystem_error("Cannot make the server's data folder", folder, error);
    return folder;
}

std::int64_t SystemClock()
{
    return std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
}

std::string NameOf(const HttpRequest& request, const Json& body)
{
    const auto action = body.find("action");
    // The bool serves as the offset, 1 or 0: "/reg_guest.php" gives "reg_guest.php", and an empty
    // path stays empty where an offset of 1 would throw. A body that is no object finds no action
    // and takes this way too.
    return action != body.end() && action->is_string() ? action->get<std::string>()
                                                       : request.Path.substr(!request.Path.empty());
}

struct Injection
{
    Json Fields;
};

/// How the next requests of one name are to be treated.
struct Rule
{
    std::string Name;
    // The kind held decides when the rule is looked at: a fault first, then a text, and an
    // injection only once the api has answered.
    std::variant<Injection, std::string, Fault> Effect;
    // Counts down to 0, where the rule stays in the list without effect until `Behave` clears it.
    int Times = 1;
};

}

class GameServer::State
{
public:
    // Members are made in the order of their declaration, so `Options` is filled before the others
    // read it, and the folder exists before the database is opened in it.
    explicit State(ServerOptions given)
        : Options(std::move(given)), Identity(Certificate::Obtain(PrivateFolder(Options.DataFolder), Options.Address)),
          Database(Options.DataFolder / "server.db", Options.Storage),
          api(Database, Options.StaticFolder, Options.Salt, Options.Clock ? Options.Clock : SystemClock,
              Options.Adverts, Options.Registrations, Options.Pacing)
    {
    }

    // The listener is declared before `api` and the mutex and would outlive them. Ending it first
    // joins its workers, whose callbacks use both.
    ~State() { Listener.reset(); }

    void Listen()
    {
        // Only `Answer` passes through the rules; the other callbacks go to the api directly, so
        // no fault touches them. All hold `this`, so the listener must end before the state does.
        Listener.emplace(
            HttpListener::Options{.Address = Options.Address,
                                  .Port = Options.Port,
                                  .Tls = Identity,
                                  .TlsGroups = Options.TlsGroups,
                                  .MaxBodyBytes = MAX_BODY_BYTES,
                                  .Limits = Options.Limits,
                                  .Charge = [this](const HttpRequest& head) { return api.Charge(head); },
                                  .Weigh = [this](const HttpRequest& request) { return api.Weigh(request); },
                                  .Answer = [this](const HttpRequest& request) { return Answer(request); },
                                  .Subscribe = [this](const HttpRequest& request) { return api.Subscribe(request); }});
        // With port 0 this keeps the port that was really taken, so a later `Start` asks for the
        // same one and the address holds.
        Options.Port = Listener->Port();
        Url = Listener->Url();
    }

    // The result is made before the lock is released. The mutex is not recursive: an action that
    // called `Locked` again would block itself.
    template <class Action>
    std::invoke_result_t<Action> Locked(Action action)
    {
        const std::lock_guard lock(mutex);
        return action();
    }

    void AddRule(Rule rule)
    {
        Locked([&] { Rules.push_back(std::move(rule)); });
    }

    // The owner's thread alone uses these.
    ServerOptions Options;
    const Certificate Identity;
    std::optional<HttpListener> Listener;
    std::string Url;

    // Safe on any thread.
    Store Database;

    // These need the lock.
    std::vector<Rule> Rules;
    // Without a value nothing is recorded, which is not the same as an empty list. `Behave` leaves
    // it as it is.
    std::optional<std::vector<std::pair<std::string, Json>>> Recorded;
    bool HasHung = false;

private:
    /// On the listener's workers. Only the rules take the lock: reading a body and answering it need none.
    HttpReply Answer(const HttpRequest& request)
    {
        // The lock is let go before the api works, so a rule added in the meantime first counts
        // for a later request.
        if (Locked([&] { return Rules.empty() && !Recorded; }))
            return api.Answer(request);

        const Json body = GameApi::BodyOf(request);
        const std::string name = NameOf(request, body);
        std::optional<Fault> fault;
        std::optional<std::string> text;
        Locked([&] {
            if (Recorded)
                Recorded->emplace_back(name, body);
            // A fault leaves a matching text or injection unused, to be met by a later request.
            fault = Take<Fault>(name);
            // Marked with the record, so that whoever sees the request recorded and lets the server behave again
            // also breaks it off, however late this thread goes on.
            if (fault == Fault::Hang)
                HasHung = true;
            else if (!fault)
                text = Take<std::string>(name);
        });
        if (fault)
            return AnswerBadly(request, *fault);
        if (text)
            return {.Body = std::move(*text)};

        // Runs without the lock, so injections are looked up as they stand afterwards: a `Behave`
        // during this call still takes them away.
        HttpReply reply = api.Answer(request);
        // Fields can only be merged into an object; any other answer goes out as it is and uses up
        // no injection.
        if (!reply.Body.starts_with('{'))
            return reply;
        // Every matching injection applies at once, unlike faults and texts, of which one is
        // taken. The fields are copied because the rules may change once the lock is free.
        const std::vector<Json> patches = Locked([&] {
            std::vector<Json> fields;
            for (Rule& rule : Rules)
                if (const Injection* injection = Use<Injection>(rule, name))
                    fields.push_back(injection->Fields);
            return fields;
        });
        // Patches go on in the order they were added: {"a":1} and then {"a":2} leave "a" at 2.
        Json answer = ParseJson(reply.Body);
        for (const Json& fields : patches)
            answer.merge_patch(fields);
        reply.Body = JsonText(answer);
        return reply;
    }

    HttpReply AnswerBadly(const HttpRequest& request, Fault fault)
    {
        switch (fault)
        {
        case Fault::Refuse: return {.Body = R"({"error":"Refused"})"};
        case Fault::Garbage: return {.Body = "<html>\xFF\xFE{\"sign in\": [first"};
        case Fault::Unavailable: return {.Status = 503};
        case Fault::DropAnswer: return {.Body = api.Answer(request).Body, .How = HttpReply::Delivery::Cut};
        case Fault::Hang: break;
        }
        return {.How = HttpReply::Delivery::Never};
    }

    /// The rule's effect if it is of that kind and applies, which uses it up once.
    template <class Effect>
    static const Effect* Use(Rule& rule, const std::string& name)
    {
        const Effect* effect = std::get_if<Effect>(&rule.Effect);
        // With `Times` at 2, two matching requests bring it to 1 and 0, and the third finds the
        // rule spent.
        if (!effect || rule.Times == 0 || (!rule.Name.empty() && rule.Name != name))
            return nullptr;
        if (rule.Times != ALWAYS)
            --rule.Times;
        return effect;
    }

    template <class Effect>
    std::optional<Effect> Take(const std::string& name)
    {
        // The oldest matching rule wins, so two texts of one use each for the same name answer two
        // requests in turn.
        for (Rule& rule : Rules)
            if (const Effect* effect = Use<Effect>(rule, name))
                return *effect;
        return std::nullopt;
    }

    // Declared after `Options` and `Database`, since it is built from them.
    GameApi api;
    std::mutex mutex;
};

GameServer::GameServer(ServerOptions options) : state(std::make_unique<State>(std::move(options)))
{
    Start();
}

GameServer::~GameServer() = default;

std::string GameServer::Url() const
{
    return state->Url;
}

std::filesystem::path GameServer::CertificateFile() const
{
    return state->Identity.File;
}

void GameServer::Stop()
{
    // Returns only after the listener's threads are joined. Stopping twice does no harm.
    state->Listener.reset();
}

void GameServer::Start()
{
    if (!state->Listener)
        state->Listen();
}

Credentials GameServer::CreateAccount()
{
    // `value()` throws should the new account fail to sign in.
    return state->Database.SignIn(state->Database.Register()).value();
}

bool GameServer::Knows(const Credentials& account)
{
    return state->Database.IsAuthentic(account);
}

std::vector<std::string> GameServer::Uids()
{
    return state->Database.Uids();
}

std::vector<Json> GameServer::Entries(const std::string& uid)
{
    std::vector<Json> entries;
    for (const std::string& text : state->Database.Entries(uid))
        entries.push_back(ParseJson(text));
    return entries;
}

Json GameServer::Profile(const std::string& uid)
{
    const std::string text = state->Database.Profile(uid);
    return text.empty() ? Json() : ParseJson(text);
}

std::vector<Report> GameServer::Reports()
{
    return state->Database.Reports();
}

void GameServer::RecordRequests()
{
    // Calling this again throws away what was recorded and begins an empty list.
    state->Locked([&] { state->Recorded.emplace(); });
}

std::vector<Json> GameServer::Requests(const std::string& name)
{
    return state->Locked([&] {
        std::vector<Json> bodies;
        // Throws `std::bad_optional_access` unless `RecordRequests` was called before.
        for (const auto& [recordedName, body] : state->Recorded.value())
            if (name.empty() || name == recordedName)
                bodies.push_back(body);
        return bodies;
    });
}

int GameServer::Push(const std::string& uid, const std::string& text)
{
    // A stopped server has no sockets, so the text reaches 0 of them.
    return state->Listener ? state->Listener->Publish(state->Database.Channel(uid), text) : 0;
}

int GameServer::Subscribers(const std::string& uid)
{
    return state->Listener ? state->Listener->Subscribers(state->Database.Channel(uid)) : 0;
}

void GameServer::CloseSockets(std::optional<int> code)
{
    if (state->Listener)
        state->Listener->CloseSockets(code);
}

void GameServer::Inject(const std::string& name, const Json& fields, int times)
{
    state->AddRule({name, Injection{fields}, times});
}

void GameServer::AnswerWith(const std::string& name, std::string text, int times)
{
    state->AddRule({name, std::move(text), times});
}

void GameServer::Misbehave(Fault fault, const std::string& name, int times)
{
    state->AddRule({name, fault, times});
}

void GameServer::Behave()
{
    // Clearing the rules and reading the flag under one lock leaves no gap: a request either took
    // its hang before and is seen here, or finds no rule.
    const bool hasHung = state->Locked([&] {
        state->Rules.clear();
        return std::exchange(state->HasHung, false);
    });
    // The restart is what breaks the hanging connections. It happens outside the lock, because
    // stopping joins workers that may be waiting for it. A server that its owner stopped stays
    // stopped.
    if (hasHung && state->Listener)
    {
        Stop();
        Start();
    }
}

bool GameServer::IsHanging()
{
    const auto hangs = [](const Rule& rule) {
        const Fault* fault = std::get_if<Fault>(&rule.Effect);
        // A spent rule is still in the list, so its count has to be checked as well.
        return fault && *fault == Fault::Hang && rule.Times != 0;
    };
    return state->Locked([&] { return state->HasHung || std::ranges::any_of(state->Rules, hangs); });
}

}
