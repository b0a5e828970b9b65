/*
 * Turns commands into signed HTTP posts and hands the outcome of each back through its operation.
 * `Sign` fixes address and body, `Post` starts the transfer and `Read` turns the answer into a
 * result or an error; the two senders differ in what surrounds these steps. `QueryManager` runs a
 * loop over its queue: `Process` posts the head, `OnTransferEnded` takes it off and settles it
 * through `Finish`, then calls `Process` again. Sequence numbers are given in `Send` and ticked
 * off in `Finish`, and comparing the two tells `WaitForLastAnswers` when nothing numbered is
 * outstanding. `QueryManagerAsync` posts directly and keeps no queue.
 */
#include "service/network/QueryManager.h"

#include "core/Game.h"
#include "core/Locker.h"
#include "engine/base/Build.h"
#include "engine/base/Encoding.h"
#include "engine/base/Process.h"
#include "engine/base/Random.h"
#include "engine/base/Strings.h"
#include "foundation/BuildSettings.h"
#include "foundation/GameLogger.h"
#include "foundation/Settings.h"
#include "foundation/Utils.h"
#include "hud/windows/InfoWindow.h"
#include "platform/net/HttpClient.h"
#include "player/ServerDataUpdater.h"
#include "player/UserData.h"
#include "service/network/GameNetwork.h"
#include "service/network/ServerOperations.h"
#include "social/SocialNetwork.h"
#include "ui/windows/Loader.h"
#include "ui/windows/WindowsController.h"

#include <fmt/core.h>

#include <algorithm>
#include <limits>
#include <utility>

namespace tillwave
{
namespace
{

constexpr int HTTP_OK = 200;
// Counted in bytes: an answer of 8095 is logged whole, one of 8096 is replaced by a short note.
// Only the log is affected, never the parsing.
constexpr std::size_t LONGEST_LOGGED_ANSWER = 8095;
/// How the server says that another copy of the game is talking to it.
constexpr std::string_view SEQUENCE_ERROR = "Err seq";

// Empty as long as there is no user, which makes `GetRequest` leave the uid out of the address.
std::string PlayerUid()
{
    return Game::HasUser() ? Game::User().Uid() : std::string();
}

Error TransferError(const HttpResponse& response)
{
    return MakeError(fmt::format("{} code={}", NameOf(response.Result), response.Status));
}

Error NoInternet()
{
    return std::make_exception_ptr(NoInternetException());
}

}

// Writes into the caller's map as well, because `Sign` reads "rnd" back from it to keep with the
// request.
std::string QueryTransport::GetRequest(std::string_view file, UrlParameters& parameters) const
{
    parameters["rnd"] = std::to_string(Random::Range(1, std::numeric_limits<int>::max()));
    if (const std::string uid = PlayerUid(); ShowUidInGet && !uid.empty())
        parameters["uid"] = uid;

    std::vector<std::string> pairs;
    for (const auto& [name, value] : parameters)
        pairs.push_back(fmt::format("{}={}", name, Utils::Escape(value)));
    return fmt::format("{}{}?{}", Server, file, Strings::Join(pairs, "&"));
}

void QueryTransport::RequireServer() const
{
    if (Server.empty())
        throw std::logic_error(tag + "Invalid parameters");
}

// The JSON text is produced once and used for both the hash and the body, since the two must match
// byte for byte. The hash covers the text followed by the salt, and is put in front of the text.
// As the bundle is stored in finished form, a request that is sent again repeats the same address,
// "rnd" and body.
QueryTransport::RequestBundle QueryTransport::Sign(const std::shared_ptr<Operation>& operation) const
{
    if (operation->Common)
    {
        operation->Common->PrepareToSend();
        GameLogger::Debug(fmt::format("{}--> Operation ready {}", tag, operation->ToString()));
    }

    UrlParameters parameters;
    const std::string url = GetRequest(operation->Kind.File, parameters);
    const std::string json = operation->RequestJson().Text();
    GameLogger::Debug(fmt::format("{}--> Request {} {}\r\n{}", tag, url, operation->ToString(), json));
    return {operation, url, parameters["rnd"], Utils::Hash(json + BuildSettings::Instance().SigningSalt) + json};
}

Promise<HttpResponse> QueryTransport::Post(const RequestBundle& request) const
{
    GameLogger::Debug(fmt::format("{}--> SendWebRequest {}", tag, request.Url));
    const Promise<HttpResponse> transfer =
        Process::Get<HttpClient>().Post(request.Url, request.Body, "application/json", DefaultRequestTimeout);
    transfer.Then(this, [this](const HttpResponse& response) {
        GameLogger::Debug(
            fmt::format("{}SendRequest Completed. Result={}; code={}", tag, NameOf(response.Result), response.Status));
    });
    return transfer;
}

// A null result means success. Text that can't be parsed and an error reported by the server come
// back as different exception types, and `OnServerError` relies on this to choose which option
// decides about a window. A warning is only logged and doesn't fail the command.
Error QueryTransport::Read(Operation& operation, const std::string& text) const
{
    GameLogger::Debug(fmt::format("{}<-- Response {}\r\n{}", tag, operation.ToString(),
                                  text.size() <= LONGEST_LOGGED_ANSWER ? text : "[Too Long Response String]"));
    BaseResponse& response = operation.Response();
    try
    {
        operation.ReadResponse(text);
        response.OnParsed();
    }
    catch (const std::exception& error)
    {
        GameLogger::Error(fmt::format("{}Unreadable answer to {}: {}", tag, operation.ToString(), error.what()));
        // Kept in the response too, so that it doesn't look successful to code that checks its
        // `Error` field.
        response.Error = error.what();
        return std::make_exception_ptr(UnreadableAnswerException(response.Error));
    }

    if (!response.Warning.empty())
        GameLogger::Warning(fmt::format("{} <-- Response Warning {} {}", tag, response.Warning, operation.ToString()));
    return response.Error.empty() ? nullptr : std::make_exception_ptr(ServerLogicException(response.Error));
}

QueryManager::QueryManager() : QueryTransport("[QueryManager] ") {}

// Throws when no server address is set, before anything is queued. While requests are locked out,
// the caller gets a separate rejected promise and the operation's own outcome stays untouched.
Promise<> QueryManager::Send(const std::shared_ptr<Operation>& operation, bool needLock)
{
    if (!acceptsRequests)
        return Promise<>::Rejected(MakeError("Can't send"));
    RequireServer();
    // Batched commands that came earlier must get a lower number than this one: the batch takes 5,
    // say, and this request 6. The batch itself comes through `Send` again, but by then
    // `multiQueue` is empty, so the nesting stops there.
    SendBatch(true);

    if (operation->Common)
    {
        // Numbering has to come before `Sign`, which turns the request into text; a number set
        // later would not be in the body.
        operation->Common->Sequence = sequence++;
        GameLogger::Debug(fmt::format("{}--> Got sequence [{}]", tag, operation->Common->Sequence));
        operation->SendCreateTimeIfNeed();
    }
    queue.push_back({Sign(operation), operation->Common ? operation->Common->Sequence : 0, needLock});

    if (needLock)
    {
        Game::Locker().Lock(REQUEST_LOCK_KEY);
        if (Game::HasSettings() && Game::Settings().NEED_SHOW_LOADER_WHEN_QUERY_LOCKS_SCREEN)
            Game::Loader().Show();
    }
    Process();
    return operation->Outcome;
}

// With nothing on its way the command leaves at once. If A, B and C come in quick succession, A
// travels alone, and B and C go together after A's answer.
void QueryManager::Batch(const std::shared_ptr<Operation>& operation)
{
    multiQueue.push_back(operation);
    SendBatch(false);
}

// `force` skips only the wait for the batch in flight. Once someone waits for the last answers,
// commands stay in `multiQueue` even when forced, because a new batch would take a new number and
// prolong that wait.
void QueryManager::SendBatch(bool force)
{
    if ((multiInFlight && !force) || !acceptsRequests || multiQueue.empty() || lastAnswers)
        return;

    MultiRequestOperation batch;
    // The list is emptied before `RequestPromise` runs, as that leads back here through `Send` and
    // would otherwise batch the same commands twice.
    for (const std::shared_ptr<Operation>& operation : std::exchange(multiQueue, {}))
    {
        if (operation->Common)
            operation->Common->SetAsMulti();
        batch.Requests.push_back(operation->RequestJson());
    }

    multiInFlight = true;
    // The flag drops only after the answers have been applied, so commands batched by those
    // updates join the next batch instead of starting one each.
    RequestPromise(std::move(batch)).Then(this, [this](const ResponsePtr& answer) {
        for (const ResponsePtr& response : answer->Responses)
            Log::Guard([&] { Game::ServerDataUpdater().Update(*response); });
        multiInFlight = false;
        SendBatch(false);
    });
}

void QueryManager::SendLog(LogType type, const std::string& logText, const std::string& name) const
{
    if (logText.empty())
        return;

    UrlParameters parameters{
        {"uid", PlayerUid()}, {"sn", SocialNetwork::Network()}, {"ver", std::string(Build::Version())}};
    if (!name.empty())
        parameters["name"] = name;
    const std::string url = GetRequest(type == LogType::CRASH ? "crash_log.php" : "gamelog.php", parameters);

    GameLogger::Debug(fmt::format("{}Send Log {}-> {}", tag, name.empty() ? "" : name + " ", url));
    // `Process::` names the engine's class here despite the member function `Process`, since a
    // name before `::` is looked up among types and namespaces only. The handler takes a copy of
    // the tag rather than `this`, so it doesn't depend on the manager still existing.
    Process::Get<HttpClient>()
        .Post(url, Gzip(logText), "application/octet-stream", DefaultRequestTimeout)
        .Then([tag = tag](const HttpResponse& response) {
            const bool arrived = response.Result == HttpResult::Success;
            GameLogger::Debug(tag + "SendLog Completed with: " + (arrived ? "OK" : "Error " + response.ErrorText));
        });
}

// Callers share one promise, which stays set until `ResetManager` and holds back batches for that
// time. Requests without a number are not waited for.
Promise<> QueryManager::WaitForLastAnswers()
{
    if (Game::Network().IsOffline() || !isValid)
        return Promise<>::Resolved();

    if (!lastAnswers)
        lastAnswers.emplace();
    // Copied first: `CheckLastAnswers` may resolve it at once, and a listener that resets the
    // manager would empty `lastAnswers`.
    const Promise<> answered = *lastAnswers;
    CheckLastAnswers();
    return answered;
}

// The head stays because its transfer may still end, and `OnTransferEnded` then expects to find it
// there. Had it kept number 7, `Finish` would set the last answered number to 7 while `sequence`
// is back at 1, and `IsLastSequenceGot` would be false. Waiters are resolved last, so that
// requests they send are already counted from 1.
void QueryManager::ResetManager()
{
    for (; queue.size() > 1; queue.pop_back())
        ReleaseLock(queue.back());
    // Its number belongs to the old count.
    if (!queue.empty())
        queue.front().Sequence = 0;

    sequence = 1;
    lastAnsweredSequence = 0;
    acceptsRequests = true;
    isValid = true;
    if (const std::optional<Promise<>> waiting = std::exchange(lastAnswers, std::nullopt))
        waiting->Resolve();
}

void QueryManager::Process()
{
    if (!isValid || inProcess || queue.empty())
        return;
    // When no queued command asks for the connection check, `OnConnectionError` returns false and
    // the post is tried anyway.
    if (!GameNetwork::NetworkReachable() && OnConnectionError())
        return;

    inProcess = true;
    isStalled = false;
    Post(queue.front()).Then(this, [this](const HttpResponse& response) {
        Log::Guard([&] { OnTransferEnded(response); });
    });
}

void QueryManager::OnTransferEnded(const HttpResponse& response)
{
    // Still in process while the listeners of the mode run, for they may send.
    const bool isUnreachable = response.Result != HttpResult::Success;
    if (response.IsOk())
        Game::Network().OnHaveInternet();
    inProcess = false;
    if (isUnreachable && OnConnectionError())
        return;

    // The head leaves the queue before its listeners run. `inProcess` is already false, so a
    // listener that sends would otherwise post the same request again. If that has started a
    // transfer, the `Process` call below does nothing.
    Queued request = TakeHead();
    if (response.IsOk())
        OnAnswer(request, response.Body);
    else
        Finish(request, isUnreachable ? NoInternet() : TransferError(response));
    Process();
}

// The drop is fixed before `Finish`, so the listeners see the final response. On an error the
// window is dealt with first and the operation is told afterwards.
void QueryManager::OnAnswer(Queued& request, const std::string& text)
{
    const Error error = Read(*request.Operation, text);
    if (error)
        OnServerError(request, error);
    else if (BaseApiResponse* response = request.Operation->ApiResponse())
        response->FixServerDrop();
    Finish(request, error);
}

bool QueryManager::OnConnectionError()
{
    Game::Network().OnNoInternet();
    if (!AnyQueued(&OperationOptions::NeedCheckInternet))
        return false;

    GameLogger::Warning(tag + NoInternetException().what());
    ReleaseLock(queue.front());
    Game::Loader().Hide();

    // A single request with both options keeps the whole queue, including requests that have
    // neither; their operations remain unsettled until the queue moves again.
    const bool keepsQueue = std::ranges::any_of(queue, [](const Queued& request) {
        return request.Options().NeedShowWindowError && request.Options().NeedSendRequestOnErrorClose;
    });
    if (AnyQueued(&OperationOptions::NeedShowWindowError))
        ShowNoConnection();
    if (!keepsQueue)
        for (Queued& request : std::exchange(queue, {}))
            Finish(request, NoInternet());

    // What stays in the queue is not sent again by itself, so there is no answer to wait for, now or later.
    isStalled = !queue.empty();
    CheckLastAnswers();
    return true;
}

void QueryManager::OnServerError(Queued& request, const Error& error)
{
    // Must come before `ShowErrorWindow` sets the locks aside; otherwise closing the window would
    // restore a lock whose request is long finished. The release in `Finish` then finds nothing to
    // do.
    ReleaseLock(request);
    Game::Loader().Hide();

    const std::string message = ErrorText(error);
    const bool isSecondCopy = Strings::Contains(message, SEQUENCE_ERROR);
    if (isSecondCopy)
        GameLogger::Warning(fmt::format("{}Query Error [SecondCopy]: {}", tag, message));
    else
        GameLogger::Error(fmt::format("{}Query Error [GameLogic]: {}", tag, message));

    // Noise on the line, such as a hotel's sign-in page, is worth a window only when the player waits for the answer.
    const auto option = ErrorAs<UnreadableAnswerException>(error) ? &OperationOptions::NeedCheckInternet
                                                                  : &OperationOptions::NeedShowWindowError;
    // The failed request has already left the queue, so its own options are checked separately.
    if (request.Options().*option || AnyQueued(option))
        ShowErrorWindow(request, isSecondCopy ? "second_game_copy" : "game_logic_error", message);
}

void QueryManager::ShowNoConnection()
{
    Game::Windows().HolderSetTopOrder();
    Game::Locker().ClearAllLocks();
    // Their occurrences are gone: releasing them later would take those of requests made after the window.
    for (Queued& request : queue)
        request.HoldsLock = false;

    const auto lower = [] { Game::Windows().HolderSetBaseOrder(); };
    if (const Ref<InfoWindow> window = InfoWindow::Of("no connection", "No connection"))
        window->ClosePromise.Finally(Game::Windows(), lower);
    else
        lower();
}

// The two lists run in parallel, with the failed request first and the waiting ones after it in
// queue order.
void QueryManager::ShowErrorWindow(const Queued& request, const std::string& textKey, const std::string& message)
{
    std::vector<std::string> actions{std::string(request.Operation->Kind.Action)};
    std::vector<std::string> rnds{request.Rnd};
    for (const Queued& waiting : queue)
    {
        actions.emplace_back(waiting.Operation->Kind.Action);
        rnds.push_back(waiting.Rnd);
    }
    const WindowLogParams parameters{{"actions", ToJson(Strings::Join(actions, ","))},
                                     {"rnds", ToJson(Strings::Join(rnds, ","))},
                                     {"responseCode", ToJson(HTTP_OK)}};

    // The screen is given back even when a reload has replaced this manager meanwhile.
    const auto dismiss = [manager = Ref(this)] {
        Game::Locker().RestoreLocks();
        Game::Windows().RemoveAllNewWindowsCreationAvailableLocks(InfoWindow::CONNECTION_ERROR_WIN_LOCK);
        Game::Windows().HolderSetBaseOrder();
        if (manager && manager->AnyQueued(&OperationOptions::NeedSendRequestOnErrorClose))
            manager->Process();
    };

    Game::Windows().HolderSetTopOrder();
    Game::Locker().SetLocksAside();
    InfoWindow::OfError(textKey, message, dismiss, parameters);
}

void QueryManager::Finish(Queued& request, const Error& error)
{
    ReleaseLock(request);
    // The maximum lets a request numbered 0 pass without moving the count back. With `sequence` at
    // 8, finishing number 7 makes `IsLastSequenceGot` true; a listener that sends below raises
    // `sequence` to 9, and the wait goes on.
    lastAnsweredSequence = std::max(lastAnsweredSequence, request.Sequence);

    // A reload that waits goes on only when the answer has been dealt with.
    if (error)
        request.Operation->OnError(error);
    else
        request.Operation->OnResponse();
    CheckLastAnswers();
}

// May be called repeatedly for one request: the flag is cleared on the first call, so the lock is
// given back once.
void QueryManager::ReleaseLock(Queued& request)
{
    if (!std::exchange(request.HoldsLock, false))
        return;
    Game::Loader().Hide();
    Game::Locker().Unlock(REQUEST_LOCK_KEY);
}

void QueryManager::CheckLastAnswers()
{
    // Works on a copy, because a listener may call `ResetManager` and clear `lastAnswers` while
    // the promise is resolving.
    if (const std::optional<Promise<>> waiting = lastAnswers; waiting && (IsLastSequenceGot() || isStalled))
        waiting->Resolve();
}

// The queue must not be empty. After a transfer the front is still the request that was posted, as
// new ones join at the back.
QueryManager::Queued QueryManager::TakeHead()
{
    Queued head = std::move(queue.front());
    queue.pop_front();
    return head;
}

bool QueryManager::AnyQueued(bool OperationOptions::*option) const
{
    return std::ranges::any_of(queue, option, &Queued::Options);
}

QueryManagerAsync::QueryManagerAsync() : QueryTransport("[QueryManagerAsync] ") {}

// The command is signed, and so prepared, even when it is then not sent. The handler holds the
// operation, which keeps it alive until the transfer ends.
Promise<> QueryManagerAsync::Send(const std::shared_ptr<Operation>& operation, bool)
{
    RequireServer();
    const RequestBundle request = Sign(operation);
    if (!isValid || !GameNetwork::NetworkReachable())
        return operation->Outcome;

    Post(request).Then(this, [this, operation](const HttpResponse& response) {
        if (const Error error = response.IsOk() ? Read(*operation, response.Body) : TransferError(response))
            operation->OnError(error);
        else
            operation->OnResponse();
    });
    return operation->Outcome;
}

}
