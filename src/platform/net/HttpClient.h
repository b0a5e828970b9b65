// HTTP and HTTPS transfers that run beside the frames. Reach it with `Process::Get<HttpClient>()`; it polls itself at
// the start of every frame, so an answer never comes inside the call that asked for it.
#pragma once

#include "engine/async/Promise.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace tillwave
{

enum class HttpResult
{
    Success,
    /// No whole answer came: no route, a refused certificate, a time-out, a broken connection.
    ConnectionError,
    /// The status is 400 or above.
    ProtocolError,
    /// The answer could not be decoded, or is too large.
    DataProcessingError
};

std::string_view NameOf(HttpResult result);

struct HttpResponse
{
    HttpResult Result = HttpResult::ConnectionError;
    /// 0 when no answer came.
    int Status = 0;
    std::string Body;
    /// Why the result is not `Success`; never holds the address's query.
    std::string ErrorText;

    bool IsOk() const { return Result == HttpResult::Success && Status == 200; }
};

/// The promises always resolve, also for a failed transfer or an address that is not http(s).
class HttpClient : public Lifetime
{
public:
    static constexpr int DEFAULT_TIMEOUT_SECONDS = 15;

    HttpClient();
    ~HttpClient();

    /// A certificate to trust besides the system's own.
    void SetCaFile(std::filesystem::path file);

    /// Follows redirects.
    Promise<HttpResponse> Get(const std::string& url, int timeoutSeconds = DEFAULT_TIMEOUT_SECONDS);
    Promise<HttpResponse> Post(const std::string& url, std::string body, std::string_view contentType,
                               int timeoutSeconds = DEFAULT_TIMEOUT_SECONDS);

    /// The number of transfers that have not ended yet.
    int InFlight() const;

    /// Blocks until every transfer has ended; false when the limit ran out first. The next frame delivers the
    /// answers, in the order of their requests.
    bool WaitUntilIdle(std::chrono::milliseconds limit);

private:
    class Transfers;
    std::unique_ptr<Transfers> transfers;
};

}
