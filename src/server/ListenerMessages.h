// The requests and answers of the listener's connections as they cross the wire.
#pragma once

#include "server/HttpListener.h"

#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <string>
#include <string_view>
#include <utility>

namespace tillwave::server::listener
{

// The names of the networking library that every part of the listener uses.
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

/// What has come of a body. It grows in place where it can: a block as large as a body is mapped apart, and growing
/// one moves its pages rather than copying them, so that a body never holds itself twice over while it grows.
class ArrivedBytes
{
public:
    ArrivedBytes() = default;
    ArrivedBytes(const ArrivedBytes& other)
    {
        Reserve(other.size);
        if (other.size > 0)
            std::memcpy(Append(other.size), other.bytes, other.size);
    }
    ArrivedBytes& operator=(const ArrivedBytes& other) { return *this = ArrivedBytes(other); }
    ArrivedBytes(ArrivedBytes&& other) noexcept
        : bytes(std::exchange(other.bytes, nullptr)), size(std::exchange(other.size, 0)),
          capacity(std::exchange(other.capacity, 0))
    {
    }
    ArrivedBytes& operator=(ArrivedBytes&& other) noexcept
    {
        std::swap(bytes, other.bytes);
        std::swap(size, other.size);
        std::swap(capacity, other.capacity);
        return *this;
    }
    ~ArrivedBytes() { std::free(bytes); }

    std::size_t Size() const { return size; }
    std::size_t Capacity() const { return capacity; }

    /// Makes room for that many bytes in all.
    void Reserve(std::size_t room)
    {
        if (room <= capacity)
            return;
        void* grown = std::realloc(bytes, room);
        if (!grown)
            throw std::bad_alloc();
        bytes = static_cast<char*>(grown);
        capacity = room;
    }

    /// Room for the count of bytes after those that came, which then count among them.
    char* Append(std::size_t count)
    {
        Reserve(size + count);
        size += count;
        return bytes + size - count;
    }

    /// As text, which the body then no longer holds.
    std::string Take()
    {
        std::string text(bytes ? bytes : "", size);
        *this = {};
        return text;
    }

private:
    char* bytes = nullptr;
    std::size_t size = 0;
    std::size_t capacity = 0;
};

/// A body that takes memory as it arrives rather than for the length that its header claims, and little more than it
/// has brought: what the listener holds of it is what it counts.
struct ArrivingBody
{
    using value_type = ArrivedBytes;

    static std::uint64_t size(const value_type& body) { return body.Size(); }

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
            const std::size_t size = body.Size();
            const std::size_t extra = asio::buffer_size(buffers);
            // An eighth more each time, or what the body claims, whichever is less.
            if (size + extra > body.Capacity())
                body.Reserve(std::max<std::size_t>(
                    size + extra, std::min<std::uint64_t>(claimed, size + size / 8 + MIN_BODY_GROWTH)));
            asio::buffer_copy(asio::buffer(body.Append(extra), extra), buffers);
            error = {};
            return extra;
        }

        void finish(error_code& error) { error = {}; }

    private:
        value_type& body;
        std::uint64_t claimed = 0;
    };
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
            .Body = message.body().Take(),
            .Host = std::string(message[http::field::host]),
            .IsSecure = isSecure,
            .Peer = std::move(peer)};
}

}
