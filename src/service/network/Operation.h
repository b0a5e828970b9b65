// How a command travels. A command is a plain record (see Operations.h) with a `COMMAND` constant, its own fields and,
// unless it is answered by a `BaseApiResponse`, a `Response` type. A `CommandSender` wraps it in an `Operation`, which
// adds the fields that all requests share and holds the answer.
#pragma once

#include "engine/async/Promise.h"
#include "engine/base/Fields.h"
#include "service/network/Response.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeinfo>

namespace tillwave
{

/// The request did not reach the server.
class NoInternetException : public std::runtime_error
{
public:
    NoInternetException() : runtime_error("InternetReachability NotReachable") {}
};

/// The server refused the command; the message is its error text.
class ServerLogicException : public std::runtime_error
{
public:
    using runtime_error::runtime_error;
};

/// What came back was no answer at all, so it says nothing of what the server thinks of the command.
class UnreadableAnswerException : public ServerLogicException
{
public:
    using ServerLogicException::ServerLogicException;
};

struct OperationOptions
{
    bool NeedCheckInternet = false;
    bool NeedShowWindowError = false;
    bool NeedSendRequestOnErrorClose = true;
};

struct Command
{
    /// Empty for a request with a file of its own, which carries none of the shared fields.
    std::string_view Action;
    std::string_view File = "api.php";
    /// Whether the action log records it after a local handler has run it.
    bool NeedLog = true;
    OperationOptions Options;
};

/// The fields that every command of the game API carries.
struct BaseApiRequest
{
    std::uint32_t Sequence = 0;
    std::string Uid;
    std::string Muid;
    std::string AuthKey;
    std::string Action;
    std::string SocialNetwork;
    std::int64_t Time = 0;
    std::int64_t ServerTime = 0;
    std::int64_t Group = 0;
    std::string Version;
    std::string LastWindow;
    int CurrentMap = 0;
    std::optional<int> Ssk;

    /// Filled from the game as it is now.
    static BaseApiRequest Of(std::string_view action);

    void PrepareToSend();
    /// Clears what the batch around it already says.
    void SetAsMulti();

    static void Describe(Fields<BaseApiRequest>& fields);
};

class Operation
{
public:
    virtual ~Operation() = default;

    const Command Kind;
    /// None for a request without an action.
    std::optional<BaseApiRequest> Common;
    /// Resolved by `OnResponse`, rejected by `OnError`.
    const Promise<> Outcome;

    /// The class of the command.
    virtual const std::type_info& Type() const = 0;
    virtual std::string ToString() const;

    RawJson RequestJson() const;
    virtual RawJson ResponseJson() const = 0;

    virtual BaseResponse& Response() = 0;
    /// Null when the answer is not one of the game API.
    virtual BaseApiResponse* ApiResponse() = 0;
    /// Throws, and leaves the response empty, when the text cannot be read.
    virtual void ReadResponse(std::string_view text) = 0;

    /// Called when the request is numbered. Commands that the player waits for report how long they took.
    void SendCreateTimeIfNeed();
    void OnResponse();
    void OnError(Error error) const { Outcome.Reject(std::move(error)); }

protected:
    explicit Operation(const Command& kind);

    /// Throws unless the text is a JSON object.
    static RawJson ParseAnswer(std::string_view text);

    virtual RawJson OwnFields() const = 0;

private:
    void ReportTime(const std::string& event, float seconds) const;

    float createTime = 0;
};

template <class T>
struct ResponseTo
{
    using Type = BaseApiResponse;
};

template <class T>
    requires requires
    {
        typename T::Response;
    }
struct ResponseTo<T>
{
    using Type = typename T::Response;
};

template <class T>
class OperationOf final : public Operation
{
public:
    using Answer = typename ResponseTo<T>::Type;

    const T RequestObject;
    const std::shared_ptr<Answer> ResponseObject = std::make_shared<Answer>();

    explicit OperationOf(T command) : Operation(T::COMMAND), RequestObject(std::move(command)) {}

    const std::type_info& Type() const override { return typeid(T); }

    std::string ToString() const override
    {
        if constexpr (requires { RequestObject.Label(); })
            return Operation::ToString() + " [" + RequestObject.Label() + "]";
        else
            return Operation::ToString();
    }

    RawJson ResponseJson() const override { return ToJson(*ResponseObject); }
    BaseResponse& Response() override { return *ResponseObject; }

    BaseApiResponse* ApiResponse() override
    {
        if constexpr (std::derived_from<Answer, BaseApiResponse>)
            return ResponseObject.get();
        else
            return nullptr;
    }

    void ReadResponse(std::string_view text) override
    {
        Answer answer;
        if constexpr (requires { answer.UpdateFromRawResponse(text); })
            answer.UpdateFromRawResponse(text);
        else
            ReadJson(*ParseAnswer(text), answer);
        *ResponseObject = std::move(answer);
    }

private:
    RawJson OwnFields() const override
    {
        if constexpr (Described<T>)
            return ToJson(RequestObject);
        else
            return {};
    }
};

/// Whatever takes commands: the game service and the transports behind it.
class CommandSender
{
public:
    virtual ~CommandSender() = default;

    /// With `needLock` the screen is locked while the server is asked.
    template <class T>
    Promise<std::shared_ptr<typename ResponseTo<T>::Type>> RequestPromise(T command, bool needLock = false)
    {
        const auto operation = std::make_shared<OperationOf<T>>(std::move(command));
        return Send(operation, needLock).Then([response = operation->ResponseObject] { return response; });
    }

    /// Sends the command without waiting for its answer.
    template <class T>
    void MultiRequest(T command)
    {
        Batch(std::make_shared<OperationOf<T>>(std::move(command)));
    }

    /// Resolves once the operation holds its answer.
    virtual Promise<> Send(const std::shared_ptr<Operation>& operation, bool needLock) = 0;
    virtual void Batch(const std::shared_ptr<Operation>& operation) = 0;
};

}
