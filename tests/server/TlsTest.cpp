#include "server/HttpListener.h"

#include "support/TestEngine.h"

#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <gmock/gmock.h>

#include <atomic>
#include <future>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <openssl/obj_mac.h>

namespace tillwave::server
{
namespace
{

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using beast::error_code;
using Client = beast::ssl_stream<beast::tcp_stream>;

HttpReply Answered(const HttpRequest&)
{
    return {.Body = "ok"};
}

class Tls : public testing::Test
{
protected:
    HttpListener::Options Secure(std::string groups = HttpListener::DEFAULT_TLS_GROUPS) const
    {
        return {.Tls = certificate, .TlsGroups = std::move(groups), .Answer = Answered};
    }

    asio::ssl::context ClientContext() const
    {
        asio::ssl::context context(asio::ssl::context::tls_client);
        // A context made this way starts without trusted roots, so this file is its only trust
        // anchor; without it verify_peer would make the handshake fail.
        context.load_verify_file(certificate.File.string());
        context.set_verify_mode(asio::ssl::verify_peer);
        return context;
    }

    /// The key exchange that a client which offers these groups, and sends its share for the first, ends up with.
    int Negotiated(const HttpListener& listener, const std::string& offered)
    {
        asio::ssl::context context = ClientContext();
        EXPECT_EQ(SSL_CTX_set1_groups_list(context.native_handle(), offered.c_str()), 1) << offered;
        Client client(io, context);
        beast::get_lowest_layer(client).connect(
            {asio::ip::make_address("127.0.0.1"), static_cast<std::uint16_t>(listener.Port())});
        client.handshake(asio::ssl::stream_base::client);
        // Known only once the handshake is done. OpenSSL gives it as a NID, hence the NID
        // constants in the table of cases.
        return SSL_get_negotiated_group(client.native_handle());
    }

    static unsigned Get(Client& client, const std::string& path = "/")
    {
        http::request<http::empty_body> request(http::verb::get, path, 11);
        request.set(http::field::host, "127.0.0.1");
        http::write(client, request);
        beast::flat_buffer buffer;
        http::response<http::string_body> response;
        http::read(client, buffer, response);
        return response.result_int();
    }

    TempFolder folder;
    // Members are initialised in the order of declaration, so the folder must stay above the
    // certificate.
    const Certificate certificate = Certificate::Obtain(folder.Path(), "127.0.0.1");
    asio::io_context io;
};

TEST_F(Tls, TakesTheCheapKeyExchangesItNamesOverTheClientsFirstAndTheSettingChangesThem)
{
    // In the first row the client puts X25519 last and still gets it, so the listener's preference
    // wins. In the second X25519 is not offered, and P-256 is taken over the client's first,
    // P-384.
    const struct
    {
        std::string Server;
        std::string Client;
        int Expected;
    } cases[] = {
        {HttpListener::DEFAULT_TLS_GROUPS, "P-384:P-521:P-256:X25519", NID_X25519},
        {HttpListener::DEFAULT_TLS_GROUPS, "P-384:P-256", NID_X9_62_prime256v1},
        {HttpListener::DEFAULT_TLS_GROUPS, "X25519", NID_X25519},
        {"P-384:X25519", "P-256:P-384:X25519", NID_secp384r1},
        {"P-256", "X25519:P-256", NID_X9_62_prime256v1},
    };
    for (const auto& each : cases)
    {
        const HttpListener listener(Secure(each.Server));
        EXPECT_EQ(Negotiated(listener, each.Client), each.Expected) << each.Server << " against " << each.Client;
    }
}

TEST_F(Tls, HandshakesAndAnswersWhileAThreadOfTheListenerIsHeldByAnotherConnection)
{
    std::promise<void> charging;
    std::promise<void> release;
    const std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> isFirst = true;
    HttpListener::Options options = Secure();
    options.Charge = [&](const HttpRequest&) -> std::optional<HttpReply> {
        // The exchange lets just the first request wait here. A second set_value would throw, and
        // parking the other connection too would keep the test from reaching the release.
        if (isFirst.exchange(false))
        {
            charging.set_value();
            released.wait();
        }
        return std::nullopt;
    };
    const HttpListener listener(options);
    const asio::ip::tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"),
                                           static_cast<std::uint16_t>(listener.Port()));

    asio::ssl::context context = ClientContext();
    std::thread held([&] {
        asio::io_context own;
        Client client(own, context);
        beast::get_lowest_layer(client).connect(endpoint);
        client.handshake(asio::ssl::stream_base::client);
        EXPECT_EQ(Get(client), 200u);
    });
    // From here on a listener thread is surely blocked inside Charge, so the second connection
    // meets a held one.
    charging.get_future().wait();

    // Given up on only when the listener would never get to it.
    Client other(io, context);
    beast::get_lowest_layer(other).expires_after(std::chrono::seconds(60));
    // Starts as an error, so that handlers which never run count as a failure; only a completed
    // handshake clears it.
    error_code shaken = asio::error::would_block;
    beast::get_lowest_layer(other).async_connect(endpoint, [&](error_code error) {
        if (error)
            shaken = error;
        else
            other.async_handshake(asio::ssl::stream_base::client, [&](error_code error) { shaken = error; });
    });
    io.run();
    EXPECT_FALSE(shaken) << shaken.message();
    if (!shaken)
    {
        beast::get_lowest_layer(other).expires_never();
        EXPECT_EQ(Get(other), 200u);
    }

    release.set_value();
    held.join();
}

TEST_F(Tls, MakesEveryStepOfAConnectionOnOneThreadAndTheNextConnectionOnAnother)
{
    // Charge may run on several listener threads at once, and the test body reads the same map.
    std::mutex lock;
    std::map<std::string, std::set<std::thread::id>> threads;
    HttpListener::Options options = Secure();
    options.Charge = [&](const HttpRequest& request) -> std::optional<HttpReply> {
        const std::lock_guard guard(lock);
        threads[request.Path].insert(std::this_thread::get_id());
        return std::nullopt;
    };
    const HttpListener listener(options);
    asio::ssl::context context = ClientContext();
    const std::vector<std::string> paths{"/a", "/b"};
    std::vector<Client> clients;
    for (std::size_t index = 0; index < paths.size(); ++index)
    {
        // Growing the vector moves the earlier streams, so this reference holds good only until
        // the next turn.
        Client& client = clients.emplace_back(io, context);
        beast::get_lowest_layer(client).connect(
            {asio::ip::make_address("127.0.0.1"), static_cast<std::uint16_t>(listener.Port())});
        client.handshake(asio::ssl::stream_base::client);
    }
    // In turns, so that each connection's next request comes while the other's threads may be idle.
    for (int time = 0; time < 20; ++time)
        for (std::size_t index = 0; index < paths.size(); ++index)
            EXPECT_EQ(Get(clients[index], paths[index]), 200u);

    const std::lock_guard guard(lock);
    // Asserted rather than expected, because begin() below must not be dereferenced on an empty
    // set. One id after twenty requests means the connection kept its thread.
    ASSERT_EQ(threads["/a"].size(), 1u);
    ASSERT_EQ(threads["/b"].size(), 1u);
    EXPECT_NE(*threads["/a"].begin(), *threads["/b"].begin());
}

TEST_F(Tls, RefusesToListenWithAGroupItDoesNotKnow)
{
    // One unknown name spoils the whole list, even beside a valid one, and the constructor itself
    // reports it.
    EXPECT_THROW(HttpListener(Secure("X25519:P-999")), std::invalid_argument);
    EXPECT_THROW(HttpListener(Secure("")), std::invalid_argument);
}

}
}
