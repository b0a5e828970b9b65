#include "ServerUnderTest.h"

#include "engine/base/Encoding.h"
#include "engine/base/Files.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <fmt/core.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <thread>

#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tillwave::measure
{

namespace
{

constexpr const char* SALT = "measured-salt";
using namespace std::chrono_literals;

/// The host as it stands before a port: an IPv6 address in brackets.
std::string Bracketed(const std::string& host)
{
    return host.find(':') == std::string::npos ? host : "[" + host + "]";
}

}

std::string Signed(const std::string& text)
{
    return Md5Hex(text + SALT) + text;
}

std::filesystem::path ServerBeside(const std::filesystem::path& program)
{
    return program.parent_path() / "tillwave-server";
}

Server::Server(const std::filesystem::path& program, Options options)
    : Host(std::move(options.Host)),
      Folder(std::filesystem::temp_directory_path() / fmt::format("tillwave-measure-{}-{}", getpid(), ++started))
{
    int lines[2];
    if (pipe(lines) != 0)
        throw std::runtime_error("No pipe");
    pid = fork();
    if (pid == 0)
    {
        if (options.OpenFiles)
        {
            const rlimit files{*options.OpenFiles, *options.OpenFiles};
            setrlimit(RLIMIT_NOFILE, &files);
        }
        dup2(lines[1], STDOUT_FILENO);
        close(lines[0]);
        close(lines[1]);
        setenv("TILLWAVE_SIGNING_SALT", SALT, 1);
        std::vector<std::string> arguments{program.string(), "--listen", Bracketed(Host) + ":0", "--data-dir",
                                           Folder.string()};
        arguments.insert(arguments.end(), options.Arguments.begin(), options.Arguments.end());
        std::vector<char*> argv;
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    close(lines[1]);
    // It first says what its limit of open files is, then where it listens and the certificate to trust.
    FILE* output = fdopen(lines[0], "r");
    char line[4096];
    const std::string url = fmt::format("https://{}:", Bracketed(Host));
    while (std::fgets(line, sizeof line, output))
        if (const char* at = std::strstr(line, url.c_str()))
        {
            Port = static_cast<std::uint16_t>(std::atoi(at + url.size()));
            CaFile = std::strstr(line, "--ca-file ") + std::strlen("--ca-file ");
            CaFile.erase(CaFile.find_last_not_of('\n') + 1);
            break;
        }
    std::fclose(output);
    if (Port == 0)
        throw std::runtime_error("The server did not start");
}

Server::~Server()
{
    Stop();
    std::error_code ignored;
    std::filesystem::remove_all(Folder, ignored);
}

std::string Server::Stop()
{
    if (pid < 0)
        return "";
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(std::exchange(pid, -1), &status, 0);
    if (WIFEXITED(status))
        return fmt::format("exit {}", WEXITSTATUS(status));
    return fmt::format("signal {} ({})", WTERMSIG(status), strsignal(WTERMSIG(status)));
}

double Server::Resident(const char* field) const
{
    const std::string status = Files::Read(fmt::format("/proc/{}/status", pid)).value_or("");
    const std::size_t at = status.find(field);
    return at == std::string::npos ? 0 : std::atof(status.c_str() + at + std::strlen(field)) / 1024;
}

std::string Server::Authority() const
{
    return fmt::format("{}:{}", Bracketed(Host), Port);
}

std::string ApiRequest(const Server& server, const std::string& body)
{
    return fmt::format("POST /api.php HTTP/1.1\r\nHost: {}\r\nContent-Length: {}\r\n\r\n{}", server.Authority(),
                       body.size(), body);
}

std::string SignedBatch(const Json& account, const std::vector<Json>& commands)
{
    Json batch = account;
    batch["action"] = "requests";
    batch["requests"] = commands;
    return Signed(batch.dump());
}

asio::awaitable<void> Connect(TlsStream& stream, const tcp::endpoint& server, const std::string& from,
                              std::chrono::seconds limit, int receiveBuffer)
{
    beast::tcp_stream& lowest = beast::get_lowest_layer(stream);
    if (!from.empty() || receiveBuffer > 0)
        lowest.socket().open(server.protocol());
    if (receiveBuffer > 0)
        setsockopt(lowest.socket().native_handle(), SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    if (!from.empty())
        lowest.socket().bind({asio::ip::make_address(from), 0});
    lowest.expires_after(limit);
    co_await lowest.async_connect(server, asio::use_awaitable);
    co_await stream.async_handshake(asio::ssl::stream_base::client, asio::use_awaitable);
}

Player::Player(const Server& server, std::string from)
    : server(server.Endpoint()), authority(server.Authority()), from(std::move(from))
{
    tls.load_verify_file(server.CaFile);
    tls.set_verify_mode(asio::ssl::verify_peer);
}

std::optional<std::pair<Json, double>> Player::Ask(const std::string& file, const Json& command)
{
    std::optional<std::pair<Json, double>> result;
    const auto start = std::chrono::steady_clock::now();
    asio::co_spawn(
        io,
        [&]() -> asio::awaitable<void> {
            TlsStream stream(io, tls);
            co_await Connect(stream, server, from, ANSWER_LIMIT);
            http::request<http::string_body> request(http::verb::post, "/" + file, 11);
            request.set(http::field::host, authority);
            request.body() = Signed(command.dump());
            request.prepare_payload();
            co_await http::async_write(stream, request, asio::use_awaitable);
            beast::flat_buffer buffer;
            http::response<http::string_body> response;
            co_await http::async_read(stream, buffer, response, asio::use_awaitable);
            const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
            result.emplace(ParseJson(response.body()), took.count());
        },
        [](const std::exception_ptr&) {});
    io.restart();
    io.run();
    return result;
}

Json AccountOf(const Server& server, const std::string& from)
{
    Player player(server, from);
    const Json device = player.Ask("reg_guest.php", {{"sn", "and_ru"}}).value().first;
    const Json profile =
        player.Ask("get_profile.php", {{"muid", device["muid"]}, {"mauth_key", device["mauth_key"]}}).value().first;
    return {{"uid", profile["uid"]}, {"auth_key", profile["auth_key"]}};
}

Waits WaitForAccounts(Player& player, const std::function<bool(int asked)>& goesOn, bool isRefusalCounted)
{
    Waits waits;
    for (; goesOn(waits.Asked); ++waits.Asked)
    {
        std::this_thread::sleep_for(250ms);
        if (const auto answer = player.Ask("reg_guest.php", {{"sn", "and_ru"}});
            answer && (isRefusalCounted || answer->first.contains("muid")))
            waits.Seconds.push_back(answer->second);
    }
    std::ranges::sort(waits.Seconds);
    return waits;
}

}
