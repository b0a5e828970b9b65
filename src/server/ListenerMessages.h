// The requests and answers of the listener's connections as they cross the wire.
#pragma once

#include "server/HttpListener.h"

#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace tillwave::server::listener
{

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using asio::ip::tcp;
using beast::error_code;

/// The body of a request that was answered before it was read, read only to reach the request after it.
struct SkippedBody
{
    struct value_type
    {
    };

    struct reader
    {
        template <bool isRequest, class Fields>
        reader(http::header<isRequest, Fields>&, value_type&)
        {
        }

        void init(const boost::optional<std::uint64_t>&, error_code& error) { error = {}; }

        template <class Buffers>
        std::size_t put(const Buffers& buffers, error_code& error)
        {
            error = {};
            return asio::buffer_size(buffers);
        }

        void finish(error_code& error) { error = {}; }
    };
};

/// The least by which the room for a body grows.
constexpr std::size_t MIN_BODY_GROWTH = 16 << 10;

/// A body held as text, which takes memory as it arrives rather than for the length that its header claims, and
/// little more than it has brought: what the listener holds of it is what it counts.
struct ArrivingBody
{
    using value_type = std::string;

    static std::uint64_t size(const value_type& body) { return body.size(); }

    class reader
    {
    public:
        template <bool isRequest, class Fields>
        reader(http::header<isRequest, Fields>&, value_type& body) : body(body)
        {
        }

        void init(const boost::optional<std::uint64_t>& length, error_code& error)
        {
            claimed = length.value_or(std::numeric_limits<std::uint64_t>::max());
            error = {};
        }

        template <class Buffers>
        std::size_t put(const Buffers& buffers, error_code& error)
        {
            const std::size_t size = body.size();
            const std::size_t extra = asio::buffer_size(buffers);
            // An eighth more each time, or what the body claims, whichever is less; a string's own growth doubles.
            if (size + extra > body.capacity())
            {
                std::string grown;
                grown.reserve(std::max<std::size_t>(
                    size + extra, std::min<std::uint64_t>(claimed, size + size / 8 + MIN_BODY_GROWTH)));
                grown.append(body);
                body.swap(grown);
            }
            body.resize(size + extra);
            asio::buffer_copy(asio::buffer(body.data() + size, extra), buffers);
            error = {};
            return extra;
        }

        void finish(error_code& error) { error = {}; }

    private:
        value_type& body;
        std::uint64_t claimed = 0;
    };

    using writer = http::string_body::writer;
};

using Message = http::request<ArrivingBody>;

/// Removes and returns the text before the first separator, and drops the separator.
inline std::string_view TakeUntil(std::string_view& text, char separator)
{
    const std::string_view head = text.substr(0, text.find(separator));
    text.remove_prefix(std::min(text.size(), head.size() + 1));
    return head;
}

/// Takes the message's body.
inline HttpRequest ToRequest(Message& message, bool isSecure, std::string peer)
{
    std::string_view target(message.target().data(), message.target().size());
    const std::string_view path = TakeUntil(target, '?');
    return {.Method = std::string(message.method_string()),
            .Path = std::string(path),
            .Query = ParseQuery(target),
            .Body = std::move(message.body()),
            .Host = std::string(message[http::field::host]),
            .IsSecure = isSecure,
            .Peer = std::move(peer)};
}

}
