/*
 * Runs HTTP requests on one curl multi handle without holding up the frame. `Start` records a
 * request as a `Transfer` in a list and hands its easy handle to curl; `Advance` lets curl work
 * and passes finished handles to `End`, which fills in the response and marks the transfer ended.
 * The promise is resolved later, by `Deliver`, which the engine calls in its transfers phase.
 * `WaitUntilIdle` advances too but resolves nothing, so ended transfers stay in the list until the
 * next `Deliver`.
 */
#include "platform/net/HttpClient.h"

#include "engine/Engine.h"
#include "platform/net/Url.h"

#include <curl/curl.h>
#include <fmt/core.h>

#include <algorithm>
#include <list>
#include <optional>

namespace tillwave
{
namespace
{

constexpr std::size_t MAX_ANSWER_BYTES = 32 << 20;
constexpr long MAX_REDIRECTS = 5;

// The curl code is weighed before the status, because a transfer can break after its status line
// came: a time-out with status 200 is a ConnectionError, whereas a finished transfer with status
// 404 is a ProtocolError.
HttpResult Classify(CURLcode code, long status)
{
    if (code == CURLE_WRITE_ERROR || code == CURLE_BAD_CONTENT_ENCODING)
        return HttpResult::DataProcessingError;
    if (code != CURLE_OK)
        return HttpResult::ConnectionError;
    return status >= 400 ? HttpResult::ProtocolError : HttpResult::Success;
}

}

std::string_view NameOf(HttpResult result)
{
    switch (result)
    {
    case HttpResult::Success: return "Success";
    case HttpResult::ConnectionError: return "ConnectionError";
    case HttpResult::ProtocolError: return "ProtocolError";
    case HttpResult::DataProcessingError: return "DataProcessingError";
    }
    return {};
}

class HttpClient::Transfers
{
public:
    struct Upload
    {
        std::string Body;
        std::string ContentType;
    };

    std::filesystem::path CaFile;

    Transfers()
    {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        multi = curl_multi_init();
    }

    ~Transfers()
    {
        // Curl wants easy handles taken out of the multi handle before they are cleaned up, and
        // the multi handle cleaned up last.
        for (const Transfer& transfer : all)
            curl_multi_remove_handle(multi, transfer.Handle.get());
        all.clear();
        curl_multi_cleanup(multi);
        curl_global_cleanup();
    }

    Promise<HttpResponse> Start(const std::string& url, int timeoutSeconds, std::optional<Upload> upload)
    {
        // Curl keeps a pointer to this element's response body, so its address must not change. A
        // std::list leaves its elements in place on insertion and also when they are spliced into
        // another list.
        Transfer& transfer = all.emplace_back();
        CURL* handle = transfer.Handle.get();
        curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
        curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        // Curl takes 0 as no time limit at all, so 0 and negative values become 1 second.
        curl_easy_setopt(handle, CURLOPT_TIMEOUT, static_cast<long>(std::max(timeoutSeconds, 1)));
        curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(handle, CURLOPT_ACCEPT_ENCODING, "");
        curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &Receive);
        curl_easy_setopt(handle, CURLOPT_WRITEDATA, &transfer.Response.Body);
        if (!CaFile.empty())
            curl_easy_setopt(handle, CURLOPT_CAINFO, CaFile.c_str());
        if (const std::optional<Url> parsed = Url::Parse(url); parsed && parsed->IsLoopback())
            curl_easy_setopt(handle, CURLOPT_PROXY, "");

        // Only the branch without an upload follows redirects. A POST answered with 302 comes back
        // with that status, and as Success, since 302 is below 400.
        if (upload)
            Attach(transfer, std::move(*upload));
        else
        {
            curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
            curl_easy_setopt(handle, CURLOPT_MAXREDIRS, MAX_REDIRECTS);
        }

        // An address refused here ends at once with status 0 and a ConnectionError, yet the caller
        // still gets its promise first and the answer with a later `Deliver`.
        if (!Url::IsWeb(url) || curl_multi_add_handle(multi, handle) != CURLM_OK)
            End(transfer, CURLE_URL_MALFORMAT);
        return transfer.Answer;
    }

    int InFlight() const { return static_cast<int>(std::ranges::count(all, false, &Transfer::HasEnded)); }

    bool WaitUntilIdle(std::chrono::milliseconds limit)
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        for (Advance(); InFlight() > 0; Advance())
        {
            // Rounded up, so that 0.3 ms left polls for 1 ms; rounding down would give 0 and end
            // the wait early.
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                return false;
            curl_multi_poll(multi, nullptr, 0, static_cast<int>(left.count()), nullptr);
        }
        return true;
    }

    void Deliver()
    {
        Advance();

        // Whoever hears an answer may start transfers, so the ended ones leave the list first.
        std::list<Transfer> ended;
        for (auto next = all.begin(); next != all.end();)
            if (const auto transfer = next++; transfer->HasEnded)
                ended.splice(ended.end(), all, transfer);
        for (Transfer& transfer : ended)
            transfer.Answer.Resolve(std::move(transfer.Response));
    }

private:
    // Members are destroyed in reverse order, so the handle goes before the headers and the body
    // that curl only points to. Keep `Handle` below them.
    struct Transfer
    {
        std::string Body;
        std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> Headers{nullptr, curl_slist_free_all};
        std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> Handle{curl_easy_init(), curl_easy_cleanup};
        HttpResponse Response;
        Promise<HttpResponse> Answer;
        bool HasEnded = false;
    };

    // Returning fewer bytes than were offered makes curl abort with CURLE_WRITE_ERROR. A body of
    // exactly MAX_ANSWER_BYTES still passes, and what was kept before a refusal stays in the
    // response.
    static std::size_t Receive(const char* bytes, std::size_t, std::size_t count, void* target)
    {
        std::string& body = *static_cast<std::string*>(target);
        if (body.size() + count > MAX_ANSWER_BYTES)
            return 0;
        body.append(bytes, count);
        return count;
    }

    static void Attach(Transfer& transfer, Upload upload)
    {
        // CURLOPT_POSTFIELDS does not copy, so the body has to live in the transfer before its
        // address is taken.
        transfer.Body = std::move(upload.Body);
        transfer.Headers.reset(curl_slist_append(nullptr, ("Content-Type: " + upload.ContentType).c_str()));
        // Otherwise a large body waits a second for a go-ahead that many servers never send.
        curl_slist_append(transfer.Headers.get(), "Expect:");

        CURL* handle = transfer.Handle.get();
        curl_easy_setopt(handle, CURLOPT_HTTPHEADER, transfer.Headers.get());
        curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(transfer.Body.size()));
        curl_easy_setopt(handle, CURLOPT_POSTFIELDS, transfer.Body.data());
    }

    void Advance()
    {
        if (all.empty())
            return;

        int count = 0;
        curl_multi_perform(multi, &count);
        // The message dies when its handle is removed from the multi handle, which `End` does; the
        // result code is therefore passed by value.
        while (const CURLMsg* message = curl_multi_info_read(multi, &count))
        {
            const auto transfer =
                std::ranges::find(all, message->easy_handle, [](const Transfer& known) { return known.Handle.get(); });
            End(*transfer, message->data.result);
        }
    }

    void End(Transfer& transfer, CURLcode code)
    {
        long status = 0;
        curl_easy_getinfo(transfer.Handle.get(), CURLINFO_RESPONSE_CODE, &status);
        curl_multi_remove_handle(multi, transfer.Handle.get());

        HttpResponse& response = transfer.Response;
        response.Result = Classify(code, status);
        response.Status = static_cast<int>(status);
        if (response.Result != HttpResult::Success)
            response.ErrorText = code == CURLE_OK ? fmt::format("HTTP status {}", status) : curl_easy_strerror(code);
        transfer.HasEnded = true;
    }

    CURLM* multi = nullptr;
    std::list<Transfer> all;
};

HttpClient::HttpClient() : transfers(std::make_unique<Transfers>())
{
    Engine::On(Phase::Transfers).Add(this, [this] { transfers->Deliver(); });
}

HttpClient::~HttpClient() = default;

void HttpClient::SetCaFile(std::filesystem::path file)
{
    transfers->CaFile = std::move(file);
}

Promise<HttpResponse> HttpClient::Get(const std::string& url, int timeoutSeconds)
{
    return transfers->Start(url, timeoutSeconds, std::nullopt);
}

Promise<HttpResponse> HttpClient::Post(const std::string& url, std::string body, std::string_view contentType,
                                       int timeoutSeconds)
{
    return transfers->Start(url, timeoutSeconds, Transfers::Upload{std::move(body), std::string(contentType)});
}

int HttpClient::InFlight() const
{
    return transfers->InFlight();
}

bool HttpClient::WaitUntilIdle(std::chrono::milliseconds limit)
{
    return transfers->WaitUntilIdle(limit);
}

}
