// The HTTP transports to the game server. Both sign a command and post it; `QueryManager` also keeps order and deals
// with the player when things go wrong.
#pragma once

#include "engine/async/Lifetime.h"
#include "service/network/Operation.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tillwave
{

struct HttpResponse;
enum class LogType;

class QueryTransport : public CommandSender, public Lifetime
{
public:
    /// The base address, to which a request's file name is appended.
    std::string Server;
    /// Seconds.
    int DefaultRequestTimeout = 15;
    bool ShowUidInGet = true;

    bool IsValid() const { return isValid; }
    /// Nothing more is sent.
    void Invalidate() { isValid = false; }

protected:
    using UrlParameters = OrderedMap<std::string, std::string>;

    struct RequestBundle
    {
        std::shared_ptr<tillwave::Operation> Operation;
        std::string Url;
        /// The number that makes the address unique.
        std::string Rnd;
        /// The signature, then the JSON text.
        std::string Body;
    };

    explicit QueryTransport(std::string tag) : tag(std::move(tag)) {}

    /// Adds "rnd" and the player's uid to the parameters.
    std::string GetRequest(std::string_view file, UrlParameters& parameters) const;
    void RequireServer() const;
    RequestBundle Sign(const std::shared_ptr<Operation>& operation) const;
    Promise<HttpResponse> Post(const RequestBundle& request) const;
    /// Puts the answer into the operation; gives the reason when the command has failed.
    Error Read(Operation& operation, const std::string& text) const;

    const std::string tag;
    bool isValid = true;
};

/// Sends numbered requests strictly one at a time.
class QueryManager : public QueryTransport
{
public:
    static constexpr const char* REQUEST_LOCK_KEY = "REQUEST_LOCK_KEY";

    QueryManager();

    Promise<> Send(const std::shared_ptr<Operation>& operation, bool needLock) override;
    /// Commands that come while a batch is on its way travel together in the next.
    void Batch(const std::shared_ptr<Operation>& operation) override;

    /// Uploads a client log at once, beside the queue.
    void SendLog(LogType type, const std::string& logText, const std::string& name = {}) const;

    /// Resolves when every request so far has been answered or has failed; at once while offline.
    Promise<> WaitForLastAnswers();
    bool IsLastSequenceGot() const { return sequence == lastAnsweredSequence + 1; }

    /// New requests are rejected from now on.
    void LockNewRequestsQueue() { acceptsRequests = false; }
    /// Forgets all requests but the one in transfer, restarts the numbering and takes requests again.
    void ResetManager();

private:
    struct Queued : RequestBundle
    {
        /// 0 for a request that has no number.
        std::uint32_t Sequence = 0;
        bool HoldsLock = false;

        const OperationOptions& Options() const { return Operation->Kind.Options; }
    };

    void SendBatch(bool force);
    void Process();
    void OnTransferEnded(const HttpResponse& response);
    void OnAnswer(Queued& request, const std::string& text);
    /// True when a queued command asked to be told of a lost connection, and the queue has been dealt with.
    bool OnConnectionError();
    void OnServerError(Queued& request, const Error& error);
    void ShowNoConnection();
    void ShowErrorWindow(const Queued& request, const std::string& textKey, const std::string& message);
    void Finish(Queued& request, const Error& error);
    void ReleaseLock(Queued& request);
    void CheckLastAnswers();
    Queued TakeHead();
    bool AnyQueued(bool OperationOptions::*option) const;

    std::deque<Queued> queue;
    bool inProcess = false;
    /// The queue waits, after a failed transfer, for the next request to send it again.
    bool isStalled = false;
    std::uint32_t sequence = 1;
    std::uint32_t lastAnsweredSequence = 0;
    bool acceptsRequests = true;
    std::optional<Promise<>> lastAnswers;
    std::vector<std::shared_ptr<Operation>> multiQueue;
    bool multiInFlight = false;
};

/// Sends each request at once, without numbers, locks or windows. A request that cannot be sent never settles.
class QueryManagerAsync : public QueryTransport
{
public:
    QueryManagerAsync();

    Promise<> Send(const std::shared_ptr<Operation>& operation, bool needLock) override;
    /// Drops the command: this transport has no batches.
    void Batch(const std::shared_ptr<Operation>&) override {}
};

}
