#include "engine/base/Build.h"
#include "engine/base/Files.h"
#include "engine/base/Json.h"
#include "engine/base/Strings.h"
#include "server/GameServer.h"
#include "server/HttpListener.h"

#include <CLI/CLI.hpp>
#include <fmt/core.h>
#include <nlohmann/json.hpp>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <malloc.h>
#include <stdexcept>
#include <vector>

using namespace tillwave;

namespace
{

/// Blocks at least this large are mapped apart.
constexpr int LARGE_BLOCK_BYTES = 64 << 10;

/// The same as the game's.
std::string SigningSalt()
{
    if (const char* salt = std::getenv("TILLWAVE_SIGNING_SALT"); salt && *salt)
        return salt;

    const std::filesystem::path file = Build::ContentFolder() / "build.json";
    const std::optional<std::string> settings = Files::Read(file);
    if (!settings)
        throw std::runtime_error(fmt::format("Cannot read {}; set TILLWAVE_SIGNING_SALT", file.string()));
    return ParseJson(*settings).at("signingSalt");
}

void ReadListen(const std::string& listen, server::ServerOptions& options)
{
    const std::size_t colon = listen.rfind(':');
    const auto port = Strings::Parse<std::uint16_t>(listen.substr(colon + 1));
    if (!port)
        throw std::runtime_error("--listen takes PORT or ADDRESS:PORT");

    options.Port = *port;
    if (colon != std::string::npos)
        options.Address = listen.starts_with('[') ? listen.substr(1, colon - 2) : listen.substr(0, colon);
}

void Serve(const server::ServerOptions& options)
{
    // Blocked before the server's thread starts, so that they come to this one.
    sigset_t stops;
    sigemptyset(&stops);
    sigaddset(&stops, SIGINT);
    sigaddset(&stops, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stops, nullptr);

    // Before the server counts how many connections its descriptors leave room for.
    const std::string openFiles = server::RaiseOpenFilesLimit();
    // Left to itself, the allocator takes a block as large as a request's body from the arena of the thread that asks,
    // and keeps it there once freed, where the other threads' bodies cannot use it: the free blocks of a dozen threads'
    // arenas held as much again as the bodies' bound. Mapped apart, such a block goes back to the system when freed.
    // Only here, for the server's own process: the game, which runs one for a single player, keeps the allocator's way.
    mallopt(M_MMAP_THRESHOLD, LARGE_BLOCK_BYTES);
    const server::GameServer gameServer(options);
    // Not fmt::print, which throws when the line cannot be written: the server serves all the same.
    std::fputs(fmt::format("{}.\nListening. Start the game with: --server {} --ca-file {}\n", openFiles,
                           gameServer.Url(), gameServer.CertificateFile().string())
                   .c_str(),
               stdout);
    std::fflush(stdout);

    int stop = 0;
    sigwait(&stops, &stop);
}

}

int main(int argc, char** argv)
{
    server::ServerOptions options{.DataFolder = "tillwave-server-data",
                                  .StaticFolder = Build::ContentFolder() / "Static"};
    std::string listen = "127.0.0.1:8443";

    const std::string name = std::filesystem::path(argv[0]).filename();
    CLI::App app("The game server of Tillwave", name);
    app.add_option("--listen", listen, "PORT or ADDRESS:PORT; port 0 takes a free one")->capture_default_str();
    app.add_option("--tls-groups", options.TlsGroups,
                   "The key exchanges offered, the preferred first, as OpenSSL names them, separated by colons")
        ->capture_default_str();
    app.add_option("--data-dir", options.DataFolder, "Where the database and the certificate are kept")
        ->capture_default_str();
    app.add_option("--static-dir", options.StaticFolder, "The folder of the grp_N folders of static data")
        ->check(CLI::ExistingDirectory);
    app.add_option("--first-interstitial", options.Adverts.FirstInterstitial,
                   "Seconds after a sign-in or a return to the game before an interstitial may show")
        ->capture_default_str()
        ->check(CLI::NonNegativeNumber);
    app.add_option("--interstitial-gap", options.Adverts.BetweenInterstitials,
                   "Seconds after an interstitial before the next may show")
        ->capture_default_str()
        ->check(CLI::NonNegativeNumber);
    app.add_option("--accounts-an-hour", options.Registrations.PerNetworkAnHour,
                   "New guest accounts that one network (an IPv4 /24, an IPv6 /48) may make in an hour")
        ->capture_default_str()
        ->check(CLI::NonNegativeNumber);
    app.add_option("--requests-a-second", options.Pacing.RequestsASecond,
                   fmt::format("Requests that one network may send a second, saving up to {} seconds' worth",
                               options.Pacing.SavedSeconds))
        ->capture_default_str()
        ->check(CLI::PositiveNumber);
    app.add_option(
           "--entries-a-second", options.Pacing.EntriesASecond,
           fmt::format("Action-log entries that one network may upload a second, saving up to {} seconds' worth",
                       options.Pacing.SavedSeconds))
        ->capture_default_str()
        ->check(CLI::PositiveNumber);
    std::int64_t networkMegabytes = options.Storage.NetworkBytes >> 20;
    app.add_option(
           "--network-megabytes", networkMegabytes,
           "What the accounts that one network made keep together before each is held to its share, and at most twice "
           "that; an account gives way only to its own uploads")
        ->capture_default_str()
        ->check(CLI::Range(std::int64_t{1}, std::int64_t{1} << 40));
    server::ConnectionLimits& limits = options.Limits;
    app.add_option("--max-connections", limits.Total,
                   "Connections held in all, at most what the limit of open files leaves room for")
        ->capture_default_str()
        ->check(CLI::PositiveNumber);
    app.add_option("--connections-per-address", limits.PerAddress, "Connections held from one address or IPv6 /64")
        ->capture_default_str()
        ->check(CLI::PositiveNumber);
    app.add_option("--subscriptions-per-address", limits.SubscriptionsPerAddress,
                   "Push subscriptions held from one address or IPv6 /64")
        ->capture_default_str()
        ->check(CLI::PositiveNumber);
    app.add_option("--subscriptions-per-channel", limits.SubscriptionsPerChannel,
                   "Push subscriptions held to one channel")
        ->capture_default_str()
        ->check(CLI::PositiveNumber);
    // Megabytes on the command line, bytes in the limits.
    struct Megabytes
    {
        const char* Flag;
        const char* Help;
        std::size_t& Bytes;
        std::size_t Given;
    };
    std::vector<Megabytes> megabytes{
        {"--body-megabytes", "Request bodies being read or waiting, in all", limits.BodyBytes, 0},
        {"--network-body-megabytes", "Of those, from one network", limits.BodyBytesPerNetwork, 0},
        {"--address-body-megabytes", "Of those, from one address or IPv6 /64", limits.BodyBytesPerAddress, 0},
        {"--answer-megabytes", "Answers on their way, in all; past it whoever holds the most gives way",
         limits.AnswerBytes, 0},
        {"--network-answer-megabytes", "Of those, to one network", limits.AnswerBytesPerNetwork, 0}};
    for (Megabytes& each : megabytes)
    {
        each.Given = each.Bytes >> 20;
        app.add_option(each.Flag, each.Given, each.Help)
            ->capture_default_str()
            ->check(CLI::Range(std::size_t{1}, std::size_t{1} << 20));
    }
    app.set_version_flag("--version", std::string(Build::Version()));

    try
    {
        app.parse(argc, argv);
        ReadListen(listen, options);
        options.Storage.NetworkBytes = networkMegabytes << 20;
        for (const Megabytes& each : megabytes)
            each.Bytes = each.Given << 20;
        options.Salt = SigningSalt();
        // Named through a link perhaps, which is resolved here once: below it, none is followed.
        std::filesystem::create_directories(std::filesystem::absolute(options.DataFolder));
        options.DataFolder = std::filesystem::canonical(std::filesystem::absolute(options.DataFolder));
        Serve(options);
        return EXIT_SUCCESS;
    }
    catch (const CLI::Success& request)
    {
        return app.exit(request);
    }
    catch (const std::exception& error)
    {
        std::fprintf(stderr, "%s: %s\n", name.c_str(), error.what());
        return EXIT_FAILURE;
    }
}
