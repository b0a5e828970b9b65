/*
 * Takes addresses apart with curl's URL parser and answers questions about them. `Parse` collects
 * the parts through `Piece`; `IsWeb` parses a text itself, whereas `IsLoopback` looks only at a
 * host already parsed.
 */
#include "platform/net/Url.h"

#include <arpa/inet.h>
#include <curl/curl.h>

#include <cstdlib>
#include <memory>

namespace tillwave
{
namespace
{

std::string Piece(CURLU* url, CURLUPart part)
{
    char* text = nullptr;
    if (curl_url_get(url, part, &text, 0) != CURLUE_OK)
        return {};
    std::string piece = text;
    curl_free(text);
    return piece;
}

}

std::optional<Url> Url::Parse(const std::string& text)
{
    const std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> parsed(curl_url(), curl_url_cleanup);
    // c_str() would silently cut the text at a zero byte for curl, so such a text is refused
    // first.
    if (text.find('\0') != std::string::npos ||
        curl_url_set(parsed.get(), CURLUPART_URL, text.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK)
        return std::nullopt;

    // Without a port the piece is empty, and atoi makes that 0. A host of `[::1]` loses its first
    // and last character below and becomes `::1`.
    Url url{.Scheme = Piece(parsed.get(), CURLUPART_SCHEME),
            .Host = Piece(parsed.get(), CURLUPART_HOST),
            .Port = std::atoi(Piece(parsed.get(), CURLUPART_PORT).c_str()),
            .Target = Piece(parsed.get(), CURLUPART_PATH)};
    if (url.Host.empty())
        return std::nullopt;
    if (url.Host.starts_with('['))
        url.Host = url.Host.substr(1, url.Host.size() - 2);
    if (const std::string query = Piece(parsed.get(), CURLUPART_QUERY); !query.empty())
        url.Target += "?" + query;
    return url;
}

bool Url::IsWeb(const std::string& text)
{
    const std::optional<Url> url = Parse(text);
    return url && (url->Scheme == "http" || url->Scheme == "https");
}

bool Url::IsLoopback() const
{
    in_addr address{};
    if (inet_pton(AF_INET, Host.c_str(), &address) == 1)
        return ntohl(address.s_addr) >> 24 == 127;
    return Host == "localhost" || Host == "::1";
}

}
