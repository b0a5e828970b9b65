/*
 * Drives a game server from outside over HTTPS and web sockets, and its request handler and
 * database from inside, and checks what is answered, stored and refused. The fixture runs a whole
 * server in a temporary folder on a clock that the tests set, so a restart, a pause or a full hour
 * takes no real time. The tests of the handler and the store skip the network: they build requests
 * with an invented peer address and read the store back directly. A body passes from CommandOf to
 * Signed and then to Post, or to StatusOf, which first charges the sender. Bounds are checked
 * against KeptBytes and BytesOf, which must count as the store does.
 */
#include "server/GameServer.h"
#include "server/GameApi.h"

#include "engine/base/Encoding.h"
#include "engine/base/Files.h"
#include "platform/net/HttpClient.h"
#include "platform/net/Sockets.h"
#include "server/HttpListener.h"
#include "support/TestEngine.h"

#include <fmt/core.h>
#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>

#include <atomic>
#include <functional>
#include <future>
#include <span>
#include <thread>

#include <sqlite3.h>
#include <sys/socket.h>

namespace tillwave::server
{
namespace
{

using namespace std::chrono_literals;
using testing::AllOf;
using testing::AnyOf;
using testing::Contains;
using testing::Each;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using testing::SizeIs;

constexpr const char* SALT = "0123456789abcdef";
// Every clock here starts at this second, and one expected answer spells it out as 1700000000, so
// changing it breaks that comparison.
constexpr std::int64_t NOW = 1'700'000'000;

// The signature is the MD5, in 32 hex digits, of the text followed by the salt, and it goes in
// front of the text it covers. A body is therefore 32 bytes longer than its JSON, which matters
// where a test aims just below a size limit.
std::string Signed(const std::string& text)
{
    return Md5Hex(text + SALT) + text;
}

// The extra fields are merged in last, so one that is named like a basic field replaces it. Given
// no fields, the command carries just its action and the account's two credentials.
Json CommandOf(const Credentials& account, const std::string& action, const Json& fields = Json::object())
{
    Json command{{"action", action}, {"uid", account.Id}, {"auth_key", account.Key}};
    command.update(fields);
    return command;
}

// Members are destroyed in reverse order, so the server goes first, while the clock that it reads
// and the folder that it writes still exist. Keep it the last one declared.
class GameServerTest : public testing::Test
{
protected:
    // The members are all built before this body runs, so Open can already use the folder and the
    // clock.
    GameServerTest() { Open(); }

    // Called again, it restarts the server on the same data: emplace destroys the running one
    // before it builds the next, so the two never have the database open together. What was only
    // in memory is lost, and what was stored must come back.
    void Open(AdvertPacing adverts = {})
    {
        server.emplace(ServerOptions{folder.Path() / "data", folder.Path() / "static", SALT,
                                     [this] { return now.load(); }, adverts});
        // Both clients are told to trust this server's certificate, which can be done only now,
        // since its path comes from the server. Without it their connections fail, as the test
        // that clears both settings shows.
        Process::Get<HttpClient>().SetCaFile(server->CertificateFile());
        Process::Get<SocketLoop>().SetCaFile(server->CertificateFile());
    }

    // Waits for the transfer to end and then runs frames, because results are handed over during
    // frames and not from the waiting call. The value may be read only after both steps.
    HttpResponse Await(const Promise<HttpResponse>& transfer)
    {
        Process::Get<HttpClient>().WaitUntilIdle(30s);
        engine.Frames();
        return transfer.Value();
    }

    HttpResponse Post(const std::string& file, const std::string& body)
    {
        return Await(Process::Get<HttpClient>().Post(server->Url() + file, body, "application/json"));
    }

    // Returns the parsed body whatever the status, so a test looks for an "error" field itself.
    // Refused commands mostly arrive that way, under a successful HTTP status.
    Json Ask(const std::string& file, const Json& request)
    {
        return ParseJson(Post(file, Signed(request.dump())).Body);
    }

    /// Runs frames in real time.
    bool Eventually(const std::function<bool()>& condition)
    {
        // Gives up after 10,000 rounds of at least a millisecond each, so ten seconds or more. A
        // condition that already holds runs no frame at all.
        for (int tries = 0; tries < 10'000 && !condition(); ++tries)
        {
            std::this_thread::sleep_for(1ms);
            engine.Frames();
        }
        // Asks once more, since the last frames may have brought what was awaited. A condition
        // that held is thus evaluated twice, and it must bear being called again.
        return condition();
    }

    TempFolder folder;
    TestEngine engine;
    std::atomic<std::int64_t> now = NOW;
    std::optional<GameServer> server;
};

TEST_F(GameServerTest, KeepsAnAccountOverARestartWithoutKeepingItsKeys)
{
    const Json device = Ask("reg_guest.php", {{"sn", "and_ru"}});
    // The device's pair of keys is exchanged for the account's own pair; the later commands are
    // signed on with the second.
    const Json profile = Ask("get_profile.php", {{"muid", device["muid"]}, {"mauth_key", device["mauth_key"]}});
    const Credentials account{profile["uid"], profile["auth_key"]};
    const auto certificate = Files::Read(server->CertificateFile());

    // A second server on the same folder. What follows can succeed only from what the first one
    // wrote to disk.
    Open();

    const Json settings = Ask("api.php", CommandOf(account, "server"));
    EXPECT_EQ(settings["crash_url"], server->Url());
    EXPECT_EQ(settings["tm"], NOW);
    // The certificate has to survive as well, or a client that had been given the old one would no
    // longer trust the server.
    EXPECT_EQ(Files::Read(server->CertificateFile()), certificate);
    // Looks through each file in the folder while the server is still running, so a journal beside
    // the database is searched too, and for both the account's key and the device's.
    for (const auto& file : std::filesystem::directory_iterator(folder.Path() / "data"))
        for (const std::string& key : {account.Key, device["mauth_key"].get<std::string>()})
            EXPECT_THAT(*Files::Read(file), Not(HasSubstr(key))) << file;
}

TEST_F(GameServerTest, LetsOnlyItsOwnerIntoItsDataFolder)
{
    namespace fs = std::filesystem;
    const fs::path data = folder.Path() / "data";
    // As a server that knew no better left them.
    server.reset();
    // Wide modes are set by hand while no server runs, 0755 on the folder and 0644 on the
    // database, so that the next start has to narrow what exists and not merely create new files
    // well.
    fs::permissions(data, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
    fs::permissions(data / "server.db",
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
    Open();
    // A registration writes to the database and so brings its write-ahead log into being. The next
    // line insists on that file, for otherwise the loop below would pass without having looked at
    // it.
    Ask("reg_guest.php", {{"sn", "and_ru"}});
    ASSERT_TRUE(fs::exists(data / "server.db-wal"));

    EXPECT_EQ(fs::status(data).permissions(), fs::perms::owner_all);
    std::vector<std::string> readable;
    for (const fs::directory_entry& file : fs::directory_iterator(data))
        if ((file.status().permissions() & (fs::perms::group_all | fs::perms::others_all)) != fs::perms::none)
            readable.push_back(file.path().filename());
    // A file lands in the list when any group or other bit is set. Exactly one may, the
    // certificate, which clients have to read.
    EXPECT_THAT(readable, ElementsAre("certificate.pem"));
}

TEST_F(GameServerTest, RefusesBadRequestsAndGoesOnServing)
{
    const Credentials account = server->CreateAccount();
    const Credentials other = server->CreateAccount();
    // The same text is used three ways: bare, under a digest made with another salt, and at the
    // end properly signed. As the last is accepted, it is the signature that the first two are
    // refused for.
    const std::string good = CommandOf(account, "fllogs2", {{"logs", {{{"req", 1}}}}}).dump();
    const std::pair<const char*, std::string> cases[] = {
        {"api.php", ""},
        {"api.php", good},
        {"api.php", Md5Hex(good + "another salt") + good},
        {"api.php", Signed("{\"action\":")},
        {"api.php", Signed("[1]")},
        {"api.php", Signed(std::string(100'000, '['))},
        {"api.php", Signed(CommandOf({account.Id, other.Key}, "unlink").dump())},
        {"api.php", Signed(CommandOf({"1 OR 1=1", ""}, "unlink").dump())},
        {"api.php", Signed(R"({"action":{},"uid":[],"auth_key":1.5})")},
        {"api.php", Signed(CommandOf(account, "make_me_rich").dump())},
        {"api.php", Signed(CommandOf(account, "fllogs2", {{"logs", {1, 2}}}).dump())},
        {"api.php", Signed(CommandOf(account, "getrawfiles", {{"files", "all"}}).dump())},
        {"reg_guest.php", "{}"},
        {"get_profile.php", Signed(R"({"muid":"x","mauth_key":"y"})")},
        {"crash_log.php", "not gzip"},
        {"gamelog.php", Gzip(std::string(20 << 20, 'a'))}};
    // Each refusal has to come as a successful HTTP response whose JSON holds "error"; a bare
    // error status would fail the first check.
    for (const auto& [file, body] : cases)
    {
        const HttpResponse response = Post(file, body);
        ASSERT_TRUE(response.IsOk()) << body.substr(0, 200);
        EXPECT_TRUE(ParseJson(response.Body).contains("error")) << body.substr(0, 200);
    }
    // Five megabytes are over the limit for a body and are refused by status, not by an "error"
    // field. A body just under four megabytes is still read, as the next test shows.
    EXPECT_EQ(Post("api.php", Signed(std::string(5 << 20, ' '))).Status, 413);
    EXPECT_EQ(Post("../server.db", "").Status, 404);
    EXPECT_EQ(Await(Process::Get<HttpClient>().Get(server->Url() + "api.php")).Status, 405);

    // Still the two accounts made above, so the refused registration created none, and the
    // rejected crash and game logs left no report.
    EXPECT_THAT(server->Uids(), SizeIs(2));
    EXPECT_THAT(server->Reports(), IsEmpty());
    EXPECT_FALSE(ParseJson(Post("api.php", Signed(good)).Body).contains("error"));
    // One entry, from the accepted upload alone: the refused copies of the same command stored
    // nothing.
    EXPECT_THAT(server->Entries(account.Id), SizeIs(1));
}

TEST_F(GameServerTest, ReadsABodyOfSmallObjectsUpToTheValuesThatItTakes)
{
    // Grows a list of empty objects to the wanted number of bytes. Each costs three bytes with its
    // comma, the cheapest way to pack many values into a body of a given size.
    const auto padded = [](std::size_t bytes) {
        std::string objects = "[{}";
        while (objects.size() < bytes)
            objects += ",{}";
        return Signed(R"({"sn": "and_ru", "pad": )" + objects + "]}");
    };
    // 199,000 objects, and 1.4 million.
    const HttpResponse taken = Post("reg_guest.php", padded(597'000));
    EXPECT_TRUE(ParseJson(taken.Body).contains("muid")) << taken.Body.substr(0, 200);
    // 4,194,204 bytes of objects, 24 before them, 2 after and 32 of signature make 4,194,262, just
    // below 4 MiB. The body is therefore not turned away for its size, and the error must speak of
    // the number of values.
    const HttpResponse refused = Post("reg_guest.php", padded((4 << 20) - 100));
    EXPECT_THAT(ParseJson(refused.Body).value("error", ""), HasSubstr("too many values"));
    // One account: the registration that was taken made it, and the refused one made none.
    EXPECT_THAT(server->Uids(), SizeIs(1));
}

TEST_F(GameServerTest, TheListenerAnswersOthersWhileOneRequestIsSlowToArriveOrToAnswer)
{
    // These promises are declared before the listener, whose answering function refers to them, so
    // they outlive it. A second request to /slow would set the first promise twice, which throws;
    // the test sends one.
    std::promise<void> started;
    std::promise<void> release;
    const std::shared_future<void> released = release.get_future().share();
    const HttpListener listener({.Answer = [&started, released](const HttpRequest& request) {
        if (request.Path == "/slow")
        {
            started.set_value();
            // Holds up whichever thread is answering until the test lets go, standing in for a
            // request that takes long to work out.
            released.wait();
        }
        return HttpReply{.Body = request.Path + " " + request.Body};
    }});

    // Half a body, and the rest only at the end.
    namespace asio = boost::asio;
    asio::io_context io;
    asio::ip::tcp::socket trickle(io);
    trickle.connect({asio::ip::make_address("127.0.0.1"), static_cast<std::uint16_t>(listener.Port())});
    // Four bytes are announced and two are sent, so the listener has to keep waiting for this
    // request during all that follows. "Connection: close" makes the end of the answer the end of
    // the stream, which the read at the end relies on.
    asio::write(trickle,
                asio::buffer(std::string_view(
                    "POST /trickled HTTP/1.1\r\nHost: x\r\nConnection: close\r\nContent-Length: 4\r\n\r\nab")));

    HttpClient& http = Process::Get<HttpClient>();
    const Promise<HttpResponse> slow = http.Post(listener.Url() + "slow", "", "text/plain");
    std::future<void> isStarted = started.get_future();
    // The quick request must not be sent before the slow one is known to be held, or the order of
    // the two would prove nothing.
    ASSERT_TRUE(Eventually([&] { return isStarted.wait_for(0s) == std::future_status::ready; }));
    const Promise<HttpResponse> quick = http.Post(listener.Url() + "quick", "", "text/plain");
    const bool isQuickAnswered = Eventually([&] { return !quick.IsPending(); });
    // Noted before the release, because afterwards the slow request may finish at any moment.
    const bool isSlowPending = slow.IsPending();
    // Released before the assertions, so that a failure below does not leave the listener with an
    // answer that is still blocked.
    release.set_value();

    ASSERT_TRUE(isQuickAnswered);
    // The space at the end is the separator between the path and an empty body.
    EXPECT_EQ(quick.Value().Body, "/quick ");
    EXPECT_TRUE(isSlowPending);
    EXPECT_EQ(Await(slow).Body, "/slow ");

    asio::write(trickle, asio::buffer(std::string_view("cd")));
    const timeval limit{.tv_sec = 30, .tv_usec = 0};
    setsockopt(trickle.native_handle(), SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    std::string answer;
    boost::system::error_code error;
    // Reads until the peer closes, which the library reports as an error. It is taken in a
    // variable, because the overload without one would throw on this expected end.
    asio::read(trickle, asio::dynamic_buffer(answer), error);
    EXPECT_THAT(answer, testing::EndsWith("/trickled abcd"));
}

/// Addresses that one attacker can hold many of: each is a network's.
const std::vector<std::function<std::string(int)>> ADDRESSES_OF_ONE_NETWORK{
    [](int one) { return fmt::format("198.51.100.{}", one); },
    [](int one) { return fmt::format("::ffff:198.51.100.{}", one); },
    [](int one) { return fmt::format("2001:db8:0:{:x}::{:x}", one, one + 1); },
    [](int one) { return fmt::format("127.{}.{}.1", one % 2, one); },
    [](int one) { return one % 2 ? std::string("::1") : fmt::format("::ffff:127.0.0.{}", one); },
    // Link-local ones, chosen freely on one interface.
    [](int one) { return fmt::format("fe80:{:x}::{:x}%lo", one % 3, one + 1); },
};

// Three bounds are tested in turn for each way of writing one network's addresses: bytes per
// network, reports per network, and reports in all. What players on other networks reported must
// outlast the first two, and the third must fall on whichever network holds the most.
TEST(GameApi, KeepsTheReportsOfOtherNetworksWhateverOneNetworkSends)
{
    for (const auto& attacker : ADDRESSES_OF_ONE_NETWORK)
    {
        const TempFolder folder;
        Store store(folder.Path() / "server.db");
        GameApi api(store, folder.Path(), SALT, [] { return NOW; });
        // The answer is the same for a report that is kept and for one that is soon dropped, so a
        // sender learns nothing of the bounds from it.
        const auto report = [&](const std::string& peer, const std::string& uid, const std::string& text) {
            const HttpRequest request{
                .Method = "POST", .Path = "/crash_log.php", .Query = {{"uid", uid}}, .Body = Gzip(text), .Peer = peer};
            EXPECT_EQ(api.Answer(request).Body, R"({"tm":1700000000})");
        };
        // Texts of 100 bytes or more are shown by their length, so that a failed comparison does
        // not print megabytes.
        const auto kept = [&] {
            std::vector<std::string> texts;
            for (const Report& one : store.Reports())
                texts.push_back(one.Text.size() < 100 ? one.Text : fmt::format("{} bytes", one.Text.size()));
            return texts;
        };
        report("192.0.2.1", "7", "mine");
        report("2001:db8:1::1", "8", "theirs");

        // The attacker names the first player's uid, and changes its address within its network.
        const std::string large(6 << 20, 'x');
        for (int sent = 0; sent < 3; ++sent)
            report(attacker(sent), "7", large);
        // Three reports of 6,291,456 bytes were sent and two are left, so the network's own oldest
        // made way. It does not matter that they carry the first player's uid: the sender's
        // network counts.
        EXPECT_THAT(kept(), ElementsAre("mine", "theirs", "6291456 bytes", "6291456 bytes")) << attacker(0);
        for (int sent = 0; sent < 60; ++sent)
            report(attacker(sent), "7", std::to_string(sent));
        // Of the sixty small ones the last ten remain, and the large ones are gone, being older.
        // The number is bounded as well as the size.
        std::vector<std::string> expected{"mine", "theirs", "50", "51", "52", "53", "54", "55", "56", "57", "58", "59"};
        EXPECT_EQ(kept(), expected) << attacker(0);

        // Once every place is taken, the network that holds the most gives up its oldest.
        expected.erase(expected.begin() + 2, expected.begin() + 8);
        // Forty-four more networks send one report each. With the twelve present that would make
        // 56, but 50 is the most that is kept, so the six oldest of the network with ten go, 50 to
        // 55, and its 56 to 59 stay.
        for (int network = 2; network < 46; ++network)
        {
            expected.push_back(fmt::format("from {}", network));
            report(fmt::format("203.0.{}.7", network), "", expected.back());
        }
        EXPECT_EQ(kept(), expected) << attacker(0);
    }
}

// Registers one guest from the given address. It counts as done only when the answer names a
// device and holds no error, so a refusal for pace reads as false.
bool Registers(GameApi& api, const std::string& peer)
{
    const std::string body = R"({"sn": "and_ru"})";
    const Json answer =
        ParseJson(api.Answer({.Method = "POST", .Path = "/reg_guest.php", .Body = Signed(body), .Peer = peer}).Body);
    return answer.contains("muid") && !answer.contains("error");
}

TEST(GameApi, LetsOneNetworkMakeOnlySoManyAccountsAnHour)
{
    const TempFolder folder;
    Store store(folder.Path() / "server.db");
    std::int64_t now = NOW;
    GameApi api(store, folder.Path(), SALT, [&now] { return now; }, {}, {.PerNetworkAnHour = 4});
    const auto registers = [&](const std::string& peer) { return Registers(api, peer); };

    for (const auto& attacker : ADDRESSES_OF_ONE_NETWORK)
    {
        // An hour pays back all four registrations, so each round starts with a whole allowance,
        // even where its addresses belong to a network that an earlier round used, as an IPv4
        // address mapped into IPv6 may.
        now += 3600;
        std::vector<bool> made;
        for (int one = 0; one < 6; ++one)
            made.push_back(registers(attacker(one)));
        EXPECT_THAT(made, ElementsAre(true, true, true, true, false, false)) << attacker(0);
        // Another network is not held up, and the first may make one more a quarter of an hour later.
        EXPECT_TRUE(registers("192.0.2.1")) << attacker(0);
        EXPECT_TRUE(registers("2001:db8:1::1")) << attacker(0);
        // At four an hour, one registration comes back every 3600 / 4 = 900 seconds. After 899 it
        // is still refused, one second later it is granted, and the next is refused again. The
        // refusals themselves cost nothing, or the one at 900 seconds would fail.
        now += 899;
        EXPECT_FALSE(registers(attacker(7))) << attacker(0);
        now += 1;
        EXPECT_TRUE(registers(attacker(8))) << attacker(0);
        EXPECT_FALSE(registers(attacker(9))) << attacker(0);
    }
    // A request that the game did not sign counts for nothing.
    now += 3600;
    // Ten unsigned requests are more than twice the allowance of four. Had they been counted, the
    // signed one after them would be refused.
    for (int one = 0; one < 10; ++one)
        api.Answer({.Method = "POST", .Path = "/reg_guest.php", .Body = R"({"sn": "and_ru"})", .Peer = "192.0.2.9"});
    EXPECT_TRUE(registers("192.0.2.9"));
}

// The weight is found without carrying the request out, so it has to be cheap and bounded: between
// 1 and 100 in these cases. 100 is also the most commands that a batch may hold, so a larger batch
// weighs no more than a full one.
TEST(GameApi, WeighsABatchByItsCommandsBeforeItsTurn)
{
    const TempFolder folder;
    Store store(folder.Path() / "server.db");
    const GameApi api(store, folder.Path(), SALT, [] { return NOW; });
    // The padding is a field beside the commands, so it makes the body longer without adding to
    // their number. With 70,000 bytes of it a batch of three weighs 100: a body too long to be
    // looked through gets the highest weight and not a low one.
    const auto batch = [](std::size_t commands, const std::string& padding = "") {
        return Json{{"action", "requests"},
                    {"requests", std::vector<Json>(commands, Json{{"action", "info_server"}})},
                    {"pad", padding}}
            .dump();
    };
    struct Case
    {
        std::string Name;
        std::string Path;
        std::string Body;
        std::size_t Weight;
    };
    for (const Case& each : std::vector<Case>{
             {"a batch", "/api.php", Signed(batch(7)), 7},
             {"an empty batch", "/api.php", Signed(batch(0)), 1},
             {"a batch of more than it may hold", "/api.php", Signed(batch(150)), 100},
             {"a batch too large to look at", "/api.php", Signed(batch(3, std::string(70'000, 'x'))), 100},
             {"an unsigned batch, refused on its turn", "/api.php", batch(7), 1},
             {"a command", "/api.php", Signed(R"({"action":"load_profile"})"), 1},
             {"a signed text that is not JSON", "/api.php", Signed("[{"), 1},
             {"a registration", "/reg_guest.php", Signed(batch(7)), 1},
         })
        EXPECT_EQ(api.Weigh({.Method = "POST", .Path = each.Path, .Body = each.Body, .Peer = "192.0.2.1"}), each.Weight)
            << each.Name;
}

// Builds the reports table by hand without a column for the sender, so that the store has to bring
// the table up to date when it opens it and still keep the row in it.
TEST(Store, TakesUpTheReportsOfADatabaseThatKeptNoSenders)
{
    const TempFolder folder;
    const std::filesystem::path file = folder.Path() / "server.db";
    sqlite3* older = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &older), SQLITE_OK);
    EXPECT_EQ(
        sqlite3_exec(older,
                     "CREATE TABLE reports (id INTEGER PRIMARY KEY, tm INTEGER NOT NULL, is_crash INTEGER NOT NULL,"
                     " uid TEXT NOT NULL, text TEXT NOT NULL); INSERT INTO reports VALUES (1, 5, 1, '7', 'old');",
                     nullptr, nullptr, nullptr),
        SQLITE_OK);
    // Closed before the store opens the file, so that the old table is complete on disk and no
    // second connection is in the way.
    sqlite3_close(older);

    Store store(file);
    store.AddReport({.Uid = "8", .Text = "new", .Sender = "192.0.2.1"}, NOW);
    std::vector<std::string> texts;
    for (const Report& report : store.Reports())
        texts.push_back(report.Uid + " " + report.Text);
    // The old report comes first and its text is intact. The new one was added with a sender, so
    // the missing column must have been supplied.
    EXPECT_THAT(texts, ElementsAre("7 old", "8 new"));
}

/// Entries {"n": from}, {"n": from + 1}...
Json Numbered(int count, int from = 0)
{
    // Starts as an array explicitly, so that a count of zero gives an empty list and not null.
    Json entries = Json::array();
    for (int n = from; n < from + count; ++n)
        entries.push_back({{"n", n}});
    return entries;
}

/// The bytes of the database's pages that hold anything.
std::int64_t UsedBytes(const std::filesystem::path& file)
{
    // A connection of its own, beside the one that the store has open.
    sqlite3* database = nullptr;
    EXPECT_EQ(sqlite3_open(file.c_str(), &database), SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    // Pages on the free list are subtracted because SQLite keeps the pages of deleted rows in the
    // file for later use. For example, 100 pages of 4,096 bytes with 20 free give 80 * 4,096 =
    // 327,680 bytes, where the file's size would still show 409,600.
    sqlite3_prepare_v2(database,
                       "SELECT (page_count - freelist_count) * page_size FROM pragma_page_count, "
                       "pragma_freelist_count, pragma_page_size",
                       -1, &statement, nullptr);
    EXPECT_EQ(sqlite3_step(statement), SQLITE_ROW);
    const std::int64_t bytes = sqlite3_column_int64(statement, 0);
    sqlite3_finalize(statement);
    sqlite3_close(database);
    return bytes;
}

// Writes each entry out as compact JSON, the form in which the store keeps entries, so that lists
// can be compared directly.
std::vector<std::string> Texts(const Json& entries)
{
    std::vector<std::string> texts;
    for (const Json& entry : entries)
        texts.push_back(entry.dump());
    return texts;
}

// Small entries are the hard case for a bound in bytes, since a row costs far more than its text.
// Counted with 256 bytes besides, an entry such as {"n":19999} comes to 11 + 256 = 267, so at most
// 981 of them fit into 262,144 bytes.
TEST(Store, KeepsTheNewestEntriesOfAnAccountWithinItsBoundHoweverSmallTheyAre)
{
    const TempFolder folder;
    const std::filesystem::path file = folder.Path() / "server.db";
    constexpr std::int64_t BOUND = 256 << 10;
    Store store(file, {.AccountBytes = BOUND});
    const std::string mine = store.SignIn(store.Register())->Id;
    const std::string theirs = store.SignIn(store.Register())->Id;
    store.AddEntries(theirs, {"{}"});
    // Measured after the accounts and the other account's entry are made, so that the differences
    // below show only what this account's uploads added.
    const std::int64_t emptyBytes = UsedBytes(file);

    constexpr int SENT = 20'000;
    for (int from = 0; from < SENT; from += 500)
        store.AddEntries(mine, Texts(Numbered(500, from)));
    const std::vector<std::string> kept = store.Entries(mine);
    ASSERT_THAT(kept, Not(IsEmpty()));
    // The kept entries must be an unbroken run up to the last one sent. If 981 are left, they are
    // numbers 19,019 to 19,999 in that order.
    EXPECT_EQ(kept, Texts(Numbered(static_cast<int>(kept.size()), SENT - static_cast<int>(kept.size()))));
    // Measured on disk and from both sides: the store must not pass its bound in real pages, and
    // must not count so harshly that less than half of the room is used.
    EXPECT_LE(UsedBytes(file) - emptyBytes, BOUND);
    EXPECT_GE(UsedBytes(file) - emptyBytes, BOUND / 2);

    // One that went is taken again, and an upload that would not fit even alone is refused; the other account lost
    // nothing.
    store.AddEntries(mine, {R"({"n":0})"});
    // A thousand entries at 267 bytes make 267,000, more than the bound of 262,144. Taking them
    // would mean dropping part of the same upload, so the whole is refused.
    EXPECT_FALSE(store.AddEntries(mine, Texts(Numbered(1000, SENT))));
    // The entry numbered 0 had been pushed out long ago, so it is stored anew, as the newest. That
    // it is still last shows that the refused upload pushed nothing out.
    EXPECT_EQ(store.Entries(mine).back(), R"({"n":0})");
    EXPECT_THAT(store.Entries(theirs), ElementsAre("{}"));
}

// The tables are made without any running total of what an account holds, so the store has to
// count the existing rows when it opens the file.
TEST(Store, CountsTheEntriesOfADatabaseThatDidNot)
{
    const TempFolder folder;
    const std::filesystem::path file = folder.Path() / "server.db";
    sqlite3* older = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &older), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(older,
                           "CREATE TABLE accounts (uid INTEGER PRIMARY KEY AUTOINCREMENT, muid TEXT NOT NULL UNIQUE,"
                           " mauth_hash TEXT NOT NULL, auth_hash TEXT, channel TEXT NOT NULL UNIQUE,"
                           " ssk INTEGER NOT NULL DEFAULT 0, profile TEXT);"
                           "CREATE TABLE entries (id INTEGER PRIMARY KEY, uid INTEGER NOT NULL REFERENCES accounts"
                           " ON DELETE CASCADE, digest TEXT NOT NULL, entry TEXT NOT NULL, UNIQUE (uid, digest));"
                           "INSERT INTO accounts (muid, mauth_hash, channel) VALUES ('m', 'h', 'c');"
                           "INSERT INTO entries (uid, digest, entry) VALUES (1, 'a', 'first'), (1, 'b', 'second');",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(older);

    // Room for two entries of this length, with what a row costs besides.
    Store store(file, {.AccountBytes = 600});
    // With 256 bytes a row the three entries cost 261, 262 and 261, together 784, which is over
    // 600, while the last two cost 523. The oldest goes only if the two old rows were counted;
    // starting from zero, the store would keep all three.
    store.AddEntries("1", {"third"});
    EXPECT_THAT(store.Entries("1"), ElementsAre("second", "third"));
}

TEST(GameApi, GivesNoNetworkMoreAccountsForARestart)
{
    const TempFolder folder;
    std::int64_t now = NOW;
    std::optional<Store> store;
    std::optional<GameApi> api;
    // The handler refers to the store, so it is taken down before the store is replaced and built
    // again afterwards. The clock lives outside both and runs on over the restart.
    const auto restart = [&] {
        api.reset();
        store.emplace(folder.Path() / "server.db");
        api.emplace(
            *store, folder.Path(), SALT, [&now] { return now; }, AdvertPacing{},
            RegistrationPacing{.PerNetworkAnHour = 4});
    };
    restart();
    for (const auto& attacker : ADDRESSES_OF_ONE_NETWORK)
    {
        now += 3600;
        std::vector<bool> made;
        for (int one = 0; one < 6; ++one)
        {
            made.push_back(Registers(*api, attacker(one)));
            // Restarted after each attempt, granted or refused, so an allowance that was kept only
            // in memory would be whole again every time and all six would succeed.
            restart();
        }
        now += 900;
        restart();
        made.push_back(Registers(*api, attacker(6)));
        made.push_back(Registers(*api, attacker(7)));
        // Four granted and two refused as without restarts, then one more after 900 seconds and no
        // second one. The time that passed over a restart counts too.
        EXPECT_THAT(made, ElementsAre(true, true, true, true, false, false, true, false)) << attacker(0);
    }
    EXPECT_TRUE(Registers(*api, "192.0.2.1"));
}

/// As the listener has it: the request's charge from its header, then its answer.
HttpReply Served(GameApi& api, const HttpRequest& request)
{
    // The charge comes first, and a refusal ends the request there, so the answering part does not
    // see it. Calling Answer alone, as some tests do, leaves the rates out.
    if (std::optional<HttpReply> refusal = api.Charge(request))
        return *refusal;
    return api.Answer(request);
}

/// A request of the account's to api.php from that address, and the status of its answer.
int StatusOf(GameApi& api, const std::string& peer, const Json& command)
{
    return Served(api, {.Method = "POST", .Path = "/api.php", .Body = Signed(command.dump()), .Peer = peer}).Status;
}

// What is spent belongs to the sender's network, not to the account or the single address. The
// clock stands still until the end, so nothing comes back in between and the counts can be
// followed exactly.
TEST(GameApi, TurnsAwayOnlyTheNetworkThatGoesPastItsRates)
{
    for (const auto& attacker : ADDRESSES_OF_ONE_NETWORK)
    {
        const TempFolder folder;
        Store store(folder.Path() / "server.db");
        std::int64_t now = NOW;
        // 20 requests and 400 entries at once, then 5 and 100 a second, whichever of its addresses sends them.
        GameApi api(store, folder.Path(), SALT, [&now] { return now; }, {}, {},
                    {.RequestsASecond = 5, .EntriesASecond = 100, .SavedSeconds = 4, .AddressPart = 1});
        const Credentials mine = *store.SignIn(store.Register());
        const Credentials theirs = *store.SignIn(store.Register());
        const auto upload = [&](const Credentials& account, int from, int count = 100) {
            return CommandOf(account, "fllogs2", {{"logs", Numbered(count, from)}});
        };
        // Two uploads of 50 in one batch cost as many entries as a single one of 100, but two
        // requests and not one.
        const auto batch = [&](int from) {
            return CommandOf(mine, "requests", {{"requests", {upload(mine, from, 50), upload(mine, from + 50, 50)}}});
        };

        std::vector<int> statuses;
        // Batches and plain uploads take turns, which makes 2 + 1 + 2 + 1 = 6 requests and 400
        // entries, the whole saving of entries.
        for (int sent = 0; sent < 4; ++sent)
            statuses.push_back(StatusOf(api, attacker(sent), sent % 2 ? upload(mine, sent * 100) : batch(sent * 100)));
        // Past the entries, and an upload that is refused for its size, which is not counted.
        statuses.push_back(StatusOf(api, attacker(4), upload(mine, 400)));
        // Over the 1,000 entries that one upload may hold. It is answered 200 with an error
        // inside, where an upload past the rate gets 429. With the one before it, it brings the
        // requests from 6 to 8; the twelve that follow make 20.
        statuses.push_back(StatusOf(api, attacker(5), upload(mine, 500, 1001)));
        EXPECT_THAT(statuses, ElementsAre(200, 200, 200, 200, 429, 200)) << attacker(0);
        // Each command of a batch counted as a request: 8 so far.
        for (int sent = 6; sent < 18; ++sent)
            EXPECT_EQ(StatusOf(api, attacker(sent), CommandOf(mine, "load_profile")), 200) << attacker(0);
        // Past the requests: turned away before they are read, whatever they hold.
        EXPECT_EQ(StatusOf(api, attacker(20), CommandOf(mine, "load_profile")), 429) << attacker(0);
        EXPECT_EQ(
            Served(api, {.Method = "POST", .Path = "/crash_log.php", .Body = Gzip("x"), .Peer = attacker(21)}).Status,
            429);
        // A plain GET of the front page is turned away as well: the charge is for the request,
        // whatever its path or method.
        EXPECT_EQ(Served(api, {.Method = "GET", .Path = "/", .Peer = attacker(22)}).Status, 429);

        // Another network goes on as before.
        EXPECT_EQ(StatusOf(api, "192.0.2.1", upload(theirs, 0)), 200) << attacker(0);
        EXPECT_EQ(StatusOf(api, "2001:db8:1::1", upload(theirs, 100)), 200) << attacker(0);

        // A second later, a second's worth.
        now += 1;
        // One second gives back five requests and 100 entries. The first upload takes all the
        // entries, so the second fails for those, although requests are left.
        EXPECT_EQ(StatusOf(api, attacker(23), upload(mine, 400)), 200) << attacker(0);
        EXPECT_EQ(StatusOf(api, attacker(24), upload(mine, 500)), 429) << attacker(0);
        // Exactly the numbers 0 to 499, so neither the upload that was too large nor the two past
        // the rate left anything behind.
        EXPECT_EQ(store.Entries(mine.Id), Texts(Numbered(500))) << attacker(0);
        EXPECT_THAT(store.Entries(theirs.Id), SizeIs(200));
        EXPECT_THAT(store.Reports(), IsEmpty());
    }
}

// The clock stands still, so each address has ten requests and a hundred entries for the whole
// test, and the network has forty and four hundred.
TEST(GameApi, AnAddressSpendsAPartOfItsNetworksRatesAndABatchACommandEach)
{
    // Those whose addresses differ: of one interface, every link-local address is one.
    for (const auto& address : std::span(ADDRESSES_OF_ONE_NETWORK).first(4))
    {
        const TempFolder folder;
        Store store(folder.Path() / "server.db");
        // A network may send 40 requests and upload 400 entries at once, an address a quarter of each.
        GameApi api(store, folder.Path(), SALT, [] { return NOW; }, {}, {},
                    {.RequestsASecond = 10, .EntriesASecond = 100, .SavedSeconds = 4, .AddressPart = 4});
        const Credentials flooder = *store.SignIn(store.Register());
        const Credentials player = *store.SignIn(store.Register());
        const auto upload = [](const Credentials& account, int count) {
            return CommandOf(account, "fllogs2", {{"logs", Numbered(count)}});
        };
        // A batch of cheap reads spends requests and no entries, so the two allowances can be used
        // up separately.
        const auto batch = [](const Credentials& account, int commands) {
            return CommandOf(account, "requests",
                             {{"requests", std::vector<Json>(commands, Json{{"action", "load_profile"}})}});
        };
        // Sends the commands one after another from one address and collects the statuses in
        // order, each being charged on top of those before it.
        const auto statuses = [&](const std::string& peer, const std::vector<Json>& commands) {
            std::vector<int> each;
            for (const Json& command : commands)
                each.push_back(StatusOf(api, peer, command));
            return each;
        };

        // An address's hundred entries and ten requests, each command of a batch counting as one.
        EXPECT_THAT(statuses(address(1), {upload(flooder, 101), upload(flooder, 100), batch(flooder, 8),
                                          batch(flooder, 2), CommandOf(flooder, "load_profile")}),
                    ElementsAre(429, 200, 200, 429, 429))
            << address(1);
        // The player beside it has a part of its own.
        EXPECT_THAT(statuses(address(2), {upload(player, 100), batch(player, 9), CommandOf(player, "load_profile")}),
                    ElementsAre(200, 200, 429))
            << address(1);
        // However many addresses share it, the network sends no more than its rate.
        EXPECT_THAT(statuses(address(3), {batch(player, 10)}), ElementsAre(200)) << address(1);
        // Addresses 1 and 2 spent ten requests each and address 3 another ten, so this batch
        // brings the network to forty. The next address is refused although it has not spent
        // anything of its own part.
        EXPECT_THAT(statuses(address(4), {batch(player, 10)}), ElementsAre(200)) << address(1);
        EXPECT_THAT(statuses(address(5), {CommandOf(player, "load_profile")}), ElementsAre(429)) << address(1);
        EXPECT_THAT(statuses("192.0.2.1", {batch(player, 10)}), ElementsAre(200)) << address(1);
        // Only the player's one accepted upload: being refused for pace stores nothing, and the
        // other account's entries are kept apart.
        EXPECT_THAT(store.Entries(player.Id), SizeIs(100));
    }
}

TEST_F(GameServerTest, TurnsAwayARequestPastTheRateBeforeItsBodyIsRead)
{
    server.reset();
    // Two requests at once and one more a second, on a clock that stands still, so the third one
    // must be over.
    server.emplace(ServerOptions{.DataFolder = folder.Path() / "data",
                                 .StaticFolder = folder.Path() / "static",
                                 .Salt = SALT,
                                 .Clock = [this] { return now.load(); },
                                 .Pacing = {.RequestsASecond = 1, .SavedSeconds = 2}});
    const std::string url = server->Url();
    // The port is what follows the last colon of the address. The number parser stops at the slash
    // after it, so an ending such as ":8443/" gives 8443.
    const auto port = static_cast<std::uint16_t>(std::stoi(url.substr(url.rfind(':') + 1)));
    // Plain HTTP, which this machine may speak; each announces a large body and sends none of it.
    boost::asio::io_context io;
    // The list keeps all three connections open together, and it is declared after the context
    // that its sockets need, so it is destroyed first. The announced 4,000,000 bytes are within
    // the limit for a body, so size is no reason to refuse.
    std::vector<boost::asio::ip::tcp::socket> sockets;
    for (int sent = 0; sent < 3; ++sent)
    {
        boost::asio::ip::tcp::socket& socket = sockets.emplace_back(io);
        socket.connect({boost::asio::ip::make_address("127.0.0.1"), port});
        boost::asio::write(socket, boost::asio::buffer(std::string_view(
                                       "POST /api.php HTTP/1.1\r\nHost: x\r\nContent-Length: 4000000\r\n\r\n")));
    }
    // The first two wait for their bodies; the third is answered at once.
    const timeval limit{.tv_sec = 10, .tv_usec = 0};
    // If the server waited for the body, the plain recv below would return -1 after ten seconds
    // and the test would fail and not hang.
    setsockopt(sockets[2].native_handle(), SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    // Filled with zeros and read one byte short, so the text is terminated however much arrives.
    char answer[64] = {};
    EXPECT_GT(recv(sockets[2].native_handle(), answer, sizeof answer - 1, 0), 0);
    EXPECT_THAT(std::string(answer), testing::StartsWith("HTTP/1.1 429"));
}

// Runs the same commands on a full disk and on one with room, so that the refusals can be put down
// to the free space alone.
TEST(GameApi, TakesNoUploadWhileTheDiskIsNearlyFull)
{
    for (const bool isFull : {true, false})
    {
        const TempFolder folder;
        // The floor of free space is set to 2 to the power of 62 bytes, more than a disk has, so
        // the store finds itself below it at once. A floor of zero turns the rule off for the
        // second round.
        Store store(folder.Path() / "server.db", {.FreeDiskBytes = isFull ? std::int64_t{1} << 62 : 0});
        GameApi api(store, folder.Path(), SALT, [] { return NOW; });
        const Credentials account = *store.SignIn(store.Register());
        const Json upload = CommandOf(account, "fllogs2", {{"logs", Numbered(2)}});
        const Json profile = CommandOf(account, "profile", {{"serv_user", {{"mark", 1}}}});
        const int expected = isFull ? 503 : 200;
        EXPECT_EQ(StatusOf(api, "192.0.2.1", upload), expected);
        EXPECT_EQ(StatusOf(api, "192.0.2.1", profile), expected);
        EXPECT_EQ(StatusOf(api, "192.0.2.1", CommandOf(account, "requests", {{"requests", {upload, profile}}})),
                  expected);
        // Reading and registering go on below the floor; only uploads and profiles are put off,
        // with a 503.
        EXPECT_EQ(StatusOf(api, "192.0.2.1", CommandOf(account, "load_profile")), 200);
        EXPECT_TRUE(Registers(api, "192.0.2.1"));
        // Two and not four, although the upload was sent alone and again in the batch: entries
        // that are already stored are not stored twice.
        EXPECT_THAT(store.Entries(account.Id), SizeIs(isFull ? 0 : 2));
        EXPECT_EQ(store.Profile(account.Id).empty(), isFull);
    }
}

TEST(GameApi, NearTheFloorOfTheDiskTheNetworkThatHoldsTheMostGivesWayFirst)
{
    constexpr std::int64_t FLOOR = 64 << 20;
    std::atomic<std::int64_t> free = 2 * FLOOR;
    const TempFolder folder;
    // The free space comes from a function of the test's own, so the disk can be made to fill up
    // between two requests.
    Store store(folder.Path() / "server.db", {.FreeDiskBytes = FLOOR}, [&] { return free.load(); });
    // Rates far above the 36 requests that this test sends, so that no answer is a 429.
    GameApi api(store, folder.Path(), SALT, [] { return NOW; }, {}, {},
                {.RequestsASecond = 1000, .EntriesASecond = 10'000});
    struct Network
    {
        const char* Peer;
        const char* Name;
        int Accounts;
        int KilobytesEach;
    };
    // A crowd that holds 400 KB, a household 150 KB and a player 10 KB.
    const std::vector<Network> networks{{"198.51.100.1", "198.51.100.0/24", 4, 100},
                                        {"203.0.113.1", "203.0.113.0/24", 2, 75},
                                        {"192.0.2.1", "192.0.2.0/24", 1, 10}};
    std::vector<Credentials> uploaders;
    for (const Network& network : networks)
        for (int account = 0; account < network.Accounts; ++account)
        {
            const Credentials credentials = *store.SignIn(store.Register(network.Name));
            // The first account of each network is the one that uploads later; the others just add
            // to what their network holds.
            if (account == 0)
                uploaders.push_back(credentials);
            // Written straight to the store while the free space is at twice the floor, so nothing
            // is refused yet.
            ASSERT_TRUE(store.AddEntries(credentials.Id, {std::string(network.KilobytesEach << 10, 'x')}));
        }

    struct Step
    {
        /// Free space, in floors.
        double Free;
        std::vector<int> Statuses;
    };
    // The nearer the floor, the less a network may hold and still store; below it none stores.
    int sent = 0;
    // The step at 1.25 runs twice, so the same networks must be refused again: being refused
    // neither frees room nor changes whose turn it is.
    for (const auto& [floors, statuses] :
         {Step{2, {200, 200, 200}}, Step{1.5, {503, 200, 200}}, Step{1.25, {503, 503, 200}},
          Step{1.25, {503, 503, 200}}, Step{1.01, {503, 503, 503}}, Step{0.99, {503, 503, 503}}})
    {
        free = static_cast<std::int64_t>(floors * FLOOR);
        for (std::size_t network = 0; network < networks.size(); ++network)
        {
            const Credentials& account = uploaders[network];
            const std::vector<std::string> entries = store.Entries(account.Id);
            // The counter moves on with each upload, so the numbers are new every time. A repeated
            // entry would be stored once, and the growth by ten that is checked below would not
            // show.
            const Json upload = CommandOf(account, "fllogs2", {{"logs", Numbered(10, 10 * ++sent)}});
            const Json profile = CommandOf(account, "profile", {{"serv_user", {{"pad", std::string(sent, 'x')}}}});
            EXPECT_EQ(StatusOf(api, networks[network].Peer, upload), statuses[network]) << floors << " " << network;
            EXPECT_EQ(StatusOf(api, networks[network].Peer, profile), statuses[network]) << floors << " " << network;
            // Ten more after a 200 and none after a 503. That also shows that the largest network
            // loses nothing that it stored; it just may not add.
            const std::size_t added = statuses[network] == 200 ? 10 : 0;
            EXPECT_EQ(store.Entries(account.Id).size(), entries.size() + added) << floors << " " << network;
        }
    }
}

/// What the accounts keep, counted as the store counts it.
std::int64_t KeptBytes(Store& store, const std::vector<std::string>& uids)
{
    // Each entry counts as its text and 256 bytes for its row, a profile as its text alone.
    // Numbers 0 to 99 come to 10 * 7 + 90 * 8 + 100 * 256 = 26,390 bytes. If the store's own
    // charge changes, this must follow, and so must BytesOf.
    std::int64_t bytes = 0;
    for (const std::string& uid : uids)
    {
        for (const std::string& entry : store.Entries(uid))
            bytes += static_cast<std::int64_t>(entry.size()) + 256;
        bytes += static_cast<std::int64_t>(store.Profile(uid).size());
    }
    return bytes;
}

// An account may hold 65,536 bytes and its network 262,144, so four accounts can fill the network.
// The eight after them show what a newcomer still gets and that nobody before them pays for it.
TEST(Store, KeepsWhatTheAccountsOfANetworkHoldWithinItsBoundAndTheShareOfEachThatComesLater)
{
    const TempFolder folder;
    const std::filesystem::path file = folder.Path() / "server.db";
    constexpr std::int64_t ACCOUNT = 64 << 10;
    constexpr std::int64_t NETWORK = 256 << 10;
    Store store(file, {.AccountBytes = ACCOUNT, .NetworkBytes = NETWORK});
    const std::string theirs = store.SignIn(store.Register("192.0.2.0/24"))->Id;
    // Registered without a network, so the network's bound does not apply to this account.
    const std::string hosted = store.SignIn(store.Register())->Id;
    store.AddEntries(theirs, Texts(Numbered(100)));
    store.AddEntries(hosted, Texts(Numbered(100)));
    const std::int64_t emptyBytes = UsedBytes(file);

    // Four fill the bound, each keeping its newest within its own; each that comes later keeps its share.
    std::vector<std::string> mine;
    std::int64_t bound = NETWORK;
    for (int account = 0; account < 12; ++account)
    {
        mine.push_back(store.SignIn(store.Register("198.51.100.0/24"))->Id);
        // Fifty uploads of ten, numbered from 10,000 times the account, so that entries of
        // different accounts cannot be mistaken for one another.
        for (int from = 0; from < 500; from += 10)
            store.AddEntries(mine.back(), Texts(Numbered(10, account * 10'000 + from)));
        // The network's bound is divided among the accounts made so far, but no account gets more
        // than its own bound. The fourth still has 65,536 bytes, the fifth 262,144 / 5 = 52,428,
        // the twelfth 21,845.
        const std::int64_t share = std::min(ACCOUNT, NETWORK / static_cast<std::int64_t>(mine.size()));
        const std::int64_t kept = KeptBytes(store, {mine.back()});
        EXPECT_LE(kept, share) << account;
        // Within one upload of ten of its share, so the account was really able to fill it and not
        // just kept below it.
        EXPECT_GE(kept, share - 10 * 266) << account;
        // From the fifth on, each newcomer's share comes on top of a network that is already full,
        // because the older accounts keep theirs. The permitted total therefore grows with each.
        if (account >= 4)
            bound += share;
        ASSERT_LE(KeptBytes(store, mine), bound) << account;
    }
    EXPECT_LE(UsedBytes(file) - emptyBytes, bound * 5 / 4);
    const std::vector<std::string> first = store.Entries(mine.front());
    // The first account still has its own newest entries, an unbroken run up to number 499, after
    // eleven others have filled their shares.
    EXPECT_EQ(first, Texts(Numbered(static_cast<int>(first.size()), 500 - static_cast<int>(first.size()))));
    EXPECT_THAT(store.Entries(theirs), SizeIs(100));
    EXPECT_THAT(store.Entries(hosted), SizeIs(100));

    // A profile counts as well; one that does not fit is refused, and takes nothing.
    const std::string large(NETWORK / 2 - ACCOUNT / 8, 'x');
    const std::string tooLarge(NETWORK + 1, 'x');
    EXPECT_FALSE(store.SetProfile(mine.front(), large));
    EXPECT_EQ(store.Entries(mine.front()), first);
    EXPECT_EQ(store.Profile(mine.front()), "");
    // One byte over what a whole network may hold, so it is refused even for an account that has
    // its network to itself. The account without a network may store it, and its own bound for
    // entries does not stand in the way.
    EXPECT_FALSE(store.SetProfile(theirs, tooLarge));
    EXPECT_TRUE(store.SetProfile(hosted, tooLarge));

    // What a deleted account kept is room again.
    for (const std::string& uid : std::span(mine).first(10))
        store.Delete(uid);
    // Only the last two accounts are left to be counted. They hold at most 23,831 and 21,845
    // bytes, and with the profile of 122,880 that makes 168,556, which fits.
    mine.erase(mine.begin(), mine.begin() + 10);
    EXPECT_TRUE(store.SetProfile(mine.back(), large));
    EXPECT_LE(KeptBytes(store, mine), NETWORK);
    EXPECT_THAT(store.Entries(theirs), SizeIs(100));
}

/// What the entries cost as the store counts them.
std::int64_t BytesOf(const std::vector<std::string>& entries)
{
    std::int64_t bytes = 0;
    for (const std::string& entry : entries)
        bytes += static_cast<std::int64_t>(entry.size()) + 256;
    return bytes;
}

TEST(Store, DeletesNoStoredEntryForWhatOtherAccountsHoldAndKeepsAnAccountWithinItsShare)
{
    // Only the network's bound is set here, so that what is refused below is refused on account of
    // the neighbours.
    constexpr std::int64_t NETWORK = 256 << 10;
    struct Case
    {
        const char* Name;
        /// What the player holds before the others come, and what each of them holds, in entries.
        int Played;
        int EachOther;
    };
    // Where the others hold less, the player holds the most of the network once it is full; where they hold more,
    // it holds the least.
    for (const Case& given :
         {Case{"others half the player's", 150, 75}, Case{"others three times the player's", 20, 60}})
    {
        const TempFolder folder;
        Store store(folder.Path() / "server.db", {.NetworkBytes = NETWORK});
        const std::string player = store.SignIn(store.Register("198.51.100.0/24"))->Id;
        ASSERT_TRUE(store.AddEntries(player, Texts(Numbered(given.Played))));
        // They come until one is refused, which then holds nothing.
        std::vector<std::string> holders{player};
        // Each newcomer brings its entries in one upload. The refused one is not added to the
        // holders, since it keeps nothing and so takes no share. The limit of 1,000 only ends the
        // loop should none be refused.
        for (int other = 1; other < 1000; ++other)
        {
            const std::string uid = store.SignIn(store.Register("198.51.100.0/24"))->Id;
            if (!store.AddEntries(uid, Texts(Numbered(given.EachOther, other * 10'000))))
                break;
            holders.push_back(uid);
        }
        ASSERT_LT(holders.size(), 1000u) << given.Name;
        // Divided among those that hold something: with 16 of them it would be 262,144 / 16 =
        // 16,384 bytes for each.
        const std::int64_t share = NETWORK / static_cast<std::int64_t>(holders.size());

        // The player goes on uploading ten at a time, as the game does: kept while it stays within its share, and
        // refused beyond; what was stored stays.
        std::vector<std::string> stored = store.Entries(player);
        for (int from = given.Played; from < given.Played + 400; from += 10)
        {
            const std::vector<std::string> sent = Texts(Numbered(10, from));
            // Reckoned afresh before each upload, from what the player holds now and what the ten
            // would add. The store has to agree on every one of the forty uploads.
            const bool fits = KeptBytes(store, {player}) + BytesOf(sent) <= share;
            EXPECT_EQ(store.AddEntries(player, sent), fits) << given.Name << " " << from;
            if (fits)
                stored.insert(stored.end(), sent.begin(), sent.end());
            // The whole list is compared each time, so a refused upload must leave the older
            // entries in place and add none of its own.
            ASSERT_EQ(store.Entries(player), stored) << given.Name << " " << from;
        }
        // Makes sure that the loop got as far as the limit: ten more entries, 2,660 bytes, would
        // no longer fit into the share.
        EXPECT_GT(KeptBytes(store, {player}) + BytesOf(Texts(Numbered(10, 1000))), share) << given.Name;
    }
}

// Shares that shrink as accounts arrive add up to more than the bound. The first three ask for
// 1,048,576, 524,288 and 349,525 bytes, 1,922,389 together, which is already near twice the bound,
// where it must stop.
TEST(Store, KeepsWhatTheAccountsOfANetworkHoldWithinTwiceItsBoundHoweverManyCome)
{
    constexpr std::int64_t NETWORK = 1 << 20;
    struct Case
    {
        const char* Name;
        bool IsProfile;
        int Accounts;
        /// Uploading at once, each its own accounts.
        int Threads;
    };
    for (const Case& given : {Case{"entries", false, 1024, 1}, Case{"profiles", true, 256, 1},
                              Case{"entries from many threads", false, 256, 8}})
    {
        const TempFolder folder;
        Store store(folder.Path() / "server.db", {.NetworkBytes = NETWORK});
        const std::string player = store.SignIn(store.Register("192.0.2.0/24"))->Id;
        // Each new account fills its share, the bound divided among those made so far, all of which hold anything
        // until the network is full.
        std::vector<std::string> uids(given.Accounts);
        // Sized in advance, with one place for each account, so that threads write to different
        // elements and need no lock.
        std::vector<std::string> stored(given.Accounts);
        const auto make = [&](int first) {
            // Each thread takes every Threads-th account: of eight, the thread numbered 3 makes
            // accounts 3, 11, 19 and so on, so none is made twice.
            for (int account = first; account < given.Accounts; account += given.Threads)
            {
                const std::string uid = uids[account] = store.SignIn(store.Register("198.51.100.0/24"))->Id;
                const std::int64_t share = NETWORK / (account + 1);
                Json entry{{"n", account}, {"pad", ""}};
                // An entry is charged 256 bytes beyond its text, so its text has to be that much
                // shorter to cost just the share; a profile is charged for its text alone.
                const std::int64_t text = given.IsProfile ? share : share - 256;
                // The padding fills what the empty form leaves. Account 1023 has a share of 1,024
                // bytes, so an entry's text is 768; {"n":1023,"pad":""} takes 19 of them, which
                // leaves 749 letters.
                entry["pad"] = std::string(text - static_cast<std::int64_t>(entry.dump().size()), 'x');
                const bool isKept =
                    given.IsProfile ? store.SetProfile(uid, entry.dump()) : store.AddEntries(uid, {entry.dump()});
                stored[account] = isKept ? entry.dump() : "";
            }
        };
        std::vector<std::thread> threads;
        for (int thread = 0; thread < given.Threads; ++thread)
            threads.emplace_back(make, thread);
        for (std::thread& thread : threads)
            thread.join();

        // Nothing stored went, so the network never held more than it does now; past the bound the network filled up
        // to twice it, and of those refused nothing is kept.
        EXPECT_LE(KeptBytes(store, uids), 2 * NETWORK) << given.Name;
        // Checked for a single thread only. With several, accounts reach the store in an order
        // that changes from run to run, so the share worked out from an account's number need not
        // be the one that it has on arrival.
        if (given.Threads == 1)
            EXPECT_GT(KeptBytes(store, uids), 2 * NETWORK - NETWORK / 16) << given.Name;
        for (std::size_t at = 0; at < uids.size(); ++at)
        {
            // An account was given either a profile or one entry, so joining the two gives just
            // what it stored, or nothing if it was refused.
            std::string held = store.Profile(uids[at]);
            for (const std::string& entry : store.Entries(uids[at]))
                held += entry;
            EXPECT_EQ(held, stored[at]) << given.Name << " " << at;
        }
        EXPECT_TRUE(store.AddEntries(player, Texts(Numbered(10)))) << given.Name;
    }
}

// The player stores 150 entries, and then one account after another, its own included, tries to
// take the room. Besides the player's entries staying, each answer has to be true: 200 means that
// the thing is stored, 503 that nothing changed.
TEST(GameApi, AnAccountsEntriesGiveWayToNoUploadOfANetworkAndWhatCannotBeKeptIsAnsweredAsOutOfReach)
{
    constexpr std::int64_t ACCOUNT = 64 << 10;
    constexpr std::int64_t NETWORK = 256 << 10;
    constexpr int NEIGHBOURS = 12;
    // 100 entries come to about 26 KB as the store counts them.
    const auto upload = [](const Credentials& account, int from) {
        return CommandOf(account, "fllogs2", {{"logs", Numbered(100, from)}});
    };
    const auto profile = [](const Credentials& account, int kilobytes) {
        return CommandOf(account, "profile", {{"serv_user", {{"pad", std::string(kilobytes << 10, 'x')}}}});
    };
    // A named run of commands. Send is called with steps 0 up to Steps - 1 and makes the next
    // command from the step alone, so it holds no state of its own.
    struct Attack
    {
        const char* Name;
        int Steps;
        std::function<Json(const Credentials& player, const std::vector<Credentials>& neighbours, int step)> Send;
    };
    const std::vector<Attack> attacks{
        {"another account's profiles", 8,
         [&](const Credentials&, const std::vector<Credentials>& neighbours, int step) {
             // Grows from 40 to 320 kilobytes, past the network's whole 256, so it is bound to be
             // refused in the end.
             return profile(neighbours[0], 40 * (step + 1));
         }},
        {"other accounts' entries", 3 * NEIGHBOURS,
         [&](const Credentials&, const std::vector<Credentials>& neighbours, int step) {
             // Three uploads for each of the twelve neighbours in turn. Starting at 10,000 and
             // moving on by as much each step keeps the numbers apart from the player's 0 to 149
             // and from each other.
             return upload(neighbours[step / 3], 10'000 * (step + 1));
         }},
        {"another account's entries, then its profiles", 10,
         [&](const Credentials&, const std::vector<Credentials>& neighbours, int step) {
             // Four uploads of entries, then six profiles from 40 to 240 kilobytes for the same
             // account, so the profile meets entries that this account already has.
             return step < 4 ? upload(neighbours[0], 10'000 * (step + 1)) : profile(neighbours[0], 40 * (step - 3));
         }},
        {"the player's own profiles", 8,
         [&](const Credentials& player, const std::vector<Credentials>&, int step) {
             return profile(player, 40 * (step + 1));
         }},
        {"the player's own profiles beside an account that holds more", 6,
         [&](const Credentials& player, const std::vector<Credentials>& neighbours, int step) {
             // A neighbour first takes 150 kilobytes, then the player's own profile grows from 40
             // to 200. The player is then not the largest holder at the start, which the row
             // before this does not cover.
             return step == 0 ? profile(neighbours[0], 150) : profile(player, 40 * step);
         }},
    };

    for (const Attack& attack : attacks)
    {
        const TempFolder folder;
        Store store(folder.Path() / "server.db", {.AccountBytes = ACCOUNT, .NetworkBytes = NETWORK});
        GameApi api(store, folder.Path(), SALT, [] { return NOW; }, {}, {},
                    {.RequestsASecond = 1000, .EntriesASecond = 10'000});
        // Registers directly in the store and under one network name, so the limit on
        // registrations plays no part.
        const auto make = [&] { return *store.SignIn(store.Register("198.51.100.0/24")); };
        const Credentials player = make();
        std::vector<Credentials> neighbours;
        std::vector<std::string> uids{player.Id};
        for (int one = 0; one < NEIGHBOURS; ++one)
            uids.push_back(neighbours.emplace_back(make()).Id);
        ASSERT_EQ(StatusOf(api, "198.51.100.1", upload(player, 0)), 200);
        // With the upload before it that makes 150 entries, 1,240 bytes of text and 38,400 for the
        // rows, 39,640 in all. This is below the account's 65,536, so its own bound has no reason
        // to drop any.
        ASSERT_EQ(StatusOf(api, "198.51.100.1", CommandOf(player, "fllogs2", {{"logs", Numbered(50, 100)}})), 200);
        const std::vector<std::string> played = Texts(Numbered(150));

        std::vector<int> statuses;
        for (int step = 0; step < attack.Steps; ++step)
        {
            const Json command = attack.Send(player, neighbours, step);
            const std::string uid = command["uid"];
            // Taken before the command is sent, as a refusal must leave both the entries and the
            // profile just like this.
            const std::vector<std::string> entries = store.Entries(uid);
            const std::string stored = store.Profile(uid);
            const int status = statuses.emplace_back(StatusOf(api, "198.51.100.2", command));
            // Nothing is answered as kept that was not, and a refusal changes nothing.
            if (command["action"] == "fllogs2")
            {
                const std::vector<std::string> kept = store.Entries(uid);
                const std::vector<std::string> sent = Texts(command["logs"]);
                // On a 200 the sent entries have to be the account's newest; older ones may have
                // gone to keep it within its own bound. The sizes are compared first, since
                // otherwise the iterator could start before the list does.
                if (status == 200)
                    EXPECT_TRUE(kept.size() >= sent.size() &&
                                std::equal(sent.begin(), sent.end(), kept.end() - static_cast<long>(sent.size())))
                        << attack.Name << " " << step;
                else
                    EXPECT_EQ(kept, entries) << attack.Name << " " << step;
            }
            else
                EXPECT_EQ(store.Profile(uid), status == 200 ? command["serv_user"].dump() : stored)
                    << attack.Name << " " << step;
            ASSERT_LE(KeptBytes(store, uids), 2 * NETWORK) << attack.Name << " " << step;
        }
        // Every run must have something accepted and something refused, and nothing else. If all
        // were accepted or all refused, the checks above would cover one half only.
        EXPECT_THAT(statuses, Contains(200)) << attack.Name;
        EXPECT_THAT(statuses, Each(AnyOf(200, 503))) << attack.Name;
        EXPECT_THAT(statuses, Contains(503)) << attack.Name;

        EXPECT_EQ(store.Entries(player.Id), played) << attack.Name;
    }

    // Nor do they give way to a later upload of their own batch.
    const TempFolder folder;
    Store store(folder.Path() / "server.db", {.AccountBytes = ACCOUNT, .NetworkBytes = NETWORK});
    GameApi api(store, folder.Path(), SALT, [] { return NOW; });
    const Credentials player = *store.SignIn(store.Register("198.51.100.0/24"));
    // 130 entries cost 34,340 bytes here and 34,450 in the next upload. Either fits into 65,536,
    // but the two together, 68,790, do not.
    const Json first = CommandOf(player, "fllogs2", {{"logs", Numbered(130)}});
    const Json second = CommandOf(player, "fllogs2", {{"logs", Numbered(130, 130)}});
    // In one batch the second upload could be stored only by dropping entries of the first, which
    // the same answer would report as kept. So the batch is refused whole, and nothing of it
    // stays.
    EXPECT_EQ(StatusOf(api, "198.51.100.1", CommandOf(player, "requests", {{"requests", {first, second}}})), 503);
    EXPECT_THAT(store.Entries(player.Id), IsEmpty());
    EXPECT_EQ(StatusOf(api, "198.51.100.1", first), 200);
    EXPECT_EQ(StatusOf(api, "198.51.100.1", second), 200);
    // Sent separately, each is answered on its own, and the second may then push out the oldest of
    // the first. Fewer than 260 are left, the newest among them.
    EXPECT_THAT(store.Entries(player.Id), AllOf(SizeIs(testing::Lt(260)), Contains(second["logs"].back().dump())));
}

/// The rows of a table of the database.
std::int64_t RowsOf(const std::filesystem::path& file, const std::string& table)
{
    // A connection of its own, as in UsedBytes. The table's name is put into the statement as
    // text, because SQL takes no parameter in that place, so callers should pass fixed names.
    sqlite3* database = nullptr;
    EXPECT_EQ(sqlite3_open(file.c_str(), &database), SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(database, fmt::format("SELECT count(*) FROM {}", table).c_str(), -1, &statement, nullptr);
    EXPECT_EQ(sqlite3_step(statement), SQLITE_ROW);
    const std::int64_t rows = sqlite3_column_int64(statement, 0);
    sqlite3_finalize(statement);
    sqlite3_close(database);
    return rows;
}

TEST(Store, ForgetsANetworkThatHoldsNoAccountOnceItsAllowanceIsWholeAgain)
{
    const TempFolder folder;
    const std::filesystem::path file = folder.Path() / "server.db";
    Store store(file, {.NetworkBytes = 16 << 10});
    // Four accounts an hour, each of them back in a quarter of an hour.
    const Rate rate{.PerSecond = 4, .Saved = 4 * 3600, .Cost = 3600};
    std::vector<std::string> kept;
    for (int network = 0; network < 100; ++network)
    {
        const std::string name = fmt::format("203.0.{}.0/24", network);
        // Asking spends the allowance but makes no account; Register does that as a separate step.
        // The four calls further down spend a network's allowance without leaving an account in
        // it.
        ASSERT_TRUE(store.MayRegister(name, rate, NOW));
        const std::string uid = store.SignIn(store.Register(name))->Id;
        if (network < 90)
            store.Delete(uid);
        else
            kept.push_back(uid);
    }
    for (int one = 0; one < 4; ++one)
        ASSERT_TRUE(store.MayRegister("198.51.100.0/24", rate, NOW + 3000));
    // The hundred networks above and the one that spent all four. Those whose accounts are deleted
    // are still there, because their allowance is not whole yet.
    EXPECT_EQ(RowsOf(file, "networks"), 101);

    // An hour later those that made none since and hold no account are as never seen, a few at each registration;
    // the others are still counted.
    EXPECT_TRUE(store.MayRegister("192.0.2.0/24", rate, NOW + 3600));
    EXPECT_TRUE(store.MayRegister("192.0.3.0/24", rate, NOW + 3600));
    // The ten with accounts, the one that spent its allowance at 3,000 seconds and the two just
    // asked for: 13. The ninety without an account had all they could save again, so forgetting
    // them gives nothing away.
    EXPECT_EQ(RowsOf(file, "networks"), 13);
    // Only 600 seconds have passed since it spent all, which is 2,400 units of the 3,600 that one
    // costs. Had its row been dropped too early, this would be granted.
    EXPECT_FALSE(store.MayRegister("198.51.100.0/24", rate, NOW + 3600));
    EXPECT_TRUE(store.MayRegister("203.0.0.0/24", rate, NOW + 3600));
    EXPECT_TRUE(store.MayRegister("203.0.95.0/24", rate, NOW + 3600));
    EXPECT_EQ(RowsOf(file, "networks"), 14);
    // A network that holds an account still bounds what it keeps, and goes with its last account.
    store.AddEntries(kept[0], Texts(Numbered(50)));
    store.AddEntries(kept[0], Texts(Numbered(50, 50)));
    EXPECT_THAT(store.Entries(kept[0]), Not(IsEmpty()));
    // The two uploads cost 13,190 and 13,200 bytes, together more than the 16,384 that the network
    // may hold, so they cannot both be there in full.
    EXPECT_LE(KeptBytes(store, {kept[0]}), 16 << 10);
    for (const std::string& uid : kept)
        store.Delete(uid);
    EXPECT_EQ(RowsOf(file, "networks"), 5);
}

TEST(Interstitials, ForgetsAnAccountThatHasAskedNothingForLongerThanEitherPause)
{
    Interstitials paced({.FirstInterstitial = 60, .BetweenInterstitials = 90});
    std::int64_t now = NOW;
    // What the function changes through its reference is remembered under the account's name until
    // the account is forgotten.
    paced.With("kept", now, [&](Interstitial& interstitial) { interstitial.LastShown = now; });
    // Twenty thousand accounts ask once each, a thousand every 45 seconds, and one asks in every
    // round. The clock ends at 900 seconds, while the last round was at 855.
    for (int round = 0; round < 20; ++round, now += 45)
    {
        for (int account = 0; account < 1000; ++account)
            paced.With(fmt::format("{}.{}", round, account), now, [](Interstitial&) {});
        paced.With("kept", now, [](Interstitial&) {});
    }
    // Accounts that asked within the last 90 seconds come from three rounds, about 3,000. The
    // limit leaves room for some that are due to go but have not been dropped yet, and lies far
    // below the 20,001 seen.
    EXPECT_LE(paced.Size(), 7000u);

    // One that asked within the pause keeps what it was told; the others start anew.
    paced.With("kept", now + 45, [&](Interstitial& interstitial) { EXPECT_EQ(interstitial.LastShown, NOW); });
    paced.With("19.0", now + 45, [&](Interstitial& interstitial) { EXPECT_EQ(interstitial.SessionStart, now - 45); });
    paced.With("0.0", now + 45, [&](Interstitial& interstitial) {
        // Silent for 945 seconds, so it is treated as unknown: its session starts at this
        // question, and no earlier showing is remembered.
        EXPECT_EQ(interstitial.SessionStart, now + 45);
        EXPECT_EQ(interstitial.LastShown, std::nullopt);
    });
}

TEST(Store, ReadsWithoutWaitingForAWriter)
{
    const TempFolder folder;
    Store store(folder.Path() / "server.db");
    const Credentials account = *store.SignIn(store.Register());
    store.AddEntries(account.Id, {"{}"});

    std::promise<void> writing;
    std::promise<void> release;
    std::thread writer([&] {
        // Both steps happen inside one transaction, which the wait keeps open. The entry is
        // written but not committed while the other thread reads.
        store.Together([&] {
            store.AddEntries(account.Id, {"[]"});
            writing.set_value();
            release.get_future().wait();
        });
    });
    // The reader must not start before the write has happened, or it would read an idle database
    // and prove nothing.
    writing.get_future().wait();
    // What is being written is not seen until it is all there.
    std::future<std::vector<std::string>> read = std::async(std::launch::async, [&] {
        EXPECT_TRUE(store.IsAuthentic(account));
        EXPECT_EQ(store.SessionKey(account.Id), 0);
        return store.Entries(account.Id);
    });
    // The result is only noted here. The writer has to be released and joined first, because an
    // assertion that fails returns from the test, and destroying a thread that is not joined ends
    // the program.
    const bool wasRead = read.wait_for(30s) == std::future_status::ready;
    release.set_value();
    writer.join();
    ASSERT_TRUE(wasRead);
    // Only the entry from before the transaction; once it is committed, the next line finds both.
    EXPECT_THAT(read.get(), ElementsAre("{}"));
    EXPECT_THAT(store.Entries(account.Id), ElementsAre("{}", "[]"));
}

TEST_F(GameServerTest, StoresABatchWholeOrNotAtAll)
{
    const Credentials account = server->CreateAccount();
    // Two good commands and a third whose "relogin" is not a truth value. The fault comes last, so
    // what the first two did has to be undone or not done at all.
    Json commands{{{"action", "fllogs2"}, {"logs", Numbered(2)}},
                  {{"action", "profile"}, {"serv_user", {{"mark", 1}}}},
                  {{"action", "info_server"}, {"relogin", "perhaps"}}};
    EXPECT_THAT(Ask("api.php", CommandOf(account, "requests", {{"requests", commands}})).value("error", ""),
                HasSubstr("Malformed"));
    EXPECT_THAT(server->Entries(account.Id), IsEmpty());
    EXPECT_TRUE(server->Profile(account.Id).is_null());

    // Whatever it is that a later command is refused for.
    for (const Json& refused :
         {Json{{"action", "fllogs2"}, {"logs", {1, 2}}}, Json{{"action", "fllogs2"}, {"logs", "[]"}},
          Json{{"action", "profile"}, {"serv_user", "{}"}}, Json{{"action", "nonesuch"}}})
    {
        // Only the third command is replaced, so each round repeats the same two good ones before
        // a different reason to refuse.
        commands[2] = refused;
        EXPECT_TRUE(Ask("api.php", CommandOf(account, "requests", {{"requests", commands}})).contains("error"))
            << refused;
        EXPECT_THAT(server->Entries(account.Id), IsEmpty()) << refused;
        EXPECT_TRUE(server->Profile(account.Id).is_null()) << refused;
    }

    // Without the third the same two commands are accepted, which shows that nothing about them
    // was the reason.
    commands.erase(2);
    EXPECT_THAT(Ask("api.php", CommandOf(account, "requests", {{"requests", commands}})).at("responses"), SizeIs(2));
    EXPECT_THAT(server->Entries(account.Id), SizeIs(2));
    EXPECT_EQ(server->Profile(account.Id), Json({{"mark", 1}}));
}

TEST_F(GameServerTest, KeepsTheStoredProfileWhenAnUploadHoldsNone)
{
    const Credentials account = server->CreateAccount();
    const Json profile{{"sett", {{"mark", 1}}}};
    EXPECT_FALSE(Ask("api.php", CommandOf(account, "profile", {{"serv_user", profile}})).contains("error"));

    // The profile is missing, null, a string and a list that holds a real one. None of these is an
    // object, and taking any of them would overwrite the player's progress.
    for (const Json& upload : {Json::object(), Json{{"serv_user", nullptr}}, Json{{"serv_user", "{}"}},
                               Json{{"serv_user", Json::array({profile})}}})
    {
        EXPECT_TRUE(Ask("api.php", CommandOf(account, "profile", upload)).contains("error")) << upload;
        // The same upload inside a batch, which must not be a way round the check.
        const Json batch =
            Ask("api.php", CommandOf(account, "requests", {{"requests", {CommandOf(account, "profile", upload)}}}));
        EXPECT_TRUE(batch.contains("error")) << upload;
    }
    EXPECT_EQ(server->Profile(account.Id), profile);
}

TEST_F(GameServerTest, StoresARepeatedEntryOnceAndReopensAdPointsAfterAnAdvert)
{
    const Credentials account = server->CreateAccount();
    const Json first{{"req", {{"seq", 1}, {"action", "save_data"}}}};
    const Json second{{"req", {{"seq", 2}, {"action", "adshow"}}}};

    // The command is carried out and only its answer is lost, once. The game cannot tell this from
    // an upload that never arrived, so it sends the entry again.
    server->Misbehave(Fault::DropAnswer, "fllogs2", 1);
    // The list of one is spelled out with Json::array, because braces around a single Json value
    // may be read as a copy of it and not as a list.
    const Json lost = CommandOf(account, "fllogs2", {{"logs", Json::array({first})}});
    EXPECT_EQ(Post("api.php", Signed(lost.dump())).Result, HttpResult::ConnectionError);
    EXPECT_FALSE(Ask("api.php", lost).contains("user"));
    // The first entry arrives for the third time and the second is new. As that one reports an
    // advert, the answer brings the advert points along, which the repeated upload before it did
    // not.
    const Json answer = Ask("api.php", CommandOf(account, "fllogs2", {{"logs", {first, second}}}));

    EXPECT_THAT(server->Entries(account.Id), ElementsAre(first, second));
    EXPECT_THAT(answer["user"]["adverts"], SizeIs(22));
}

TEST_F(GameServerTest, RefusesWholeABatchOrAnUploadFarLargerThanTheGameSends)
{
    const Credentials account = server->CreateAccount();
    const Json profile{{"action", "profile"}, {"serv_user", {{"mark", 1}}}};
    // The given command and as many reads as make up the count. The profile comes first, so a
    // batch that is refused for its length would show by a stored profile if it had been begun.
    const auto batch = [&](int count, const Json& first) {
        Json commands = Json::array({first});
        commands.insert(commands.end(), count - 1, Json{{"action", "load_profile"}});
        return CommandOf(account, "requests", {{"requests", commands}});
    };
    const Json upload = CommandOf(account, "fllogs2", {{"logs", Numbered(1000)}});
    // Each of the two is within the limit for an upload, but together they hold 1,002 entries: the
    // limit is counted over the batch.
    const Json twoUploads{{"action", "fllogs2"}, {"logs", Numbered(501)}};
    for (const Json& refused : {CommandOf(account, "fllogs2", {{"logs", Numbered(1001)}}), batch(101, profile),
                                CommandOf(account, "requests", {{"requests", {twoUploads, twoUploads}}})})
        EXPECT_THAT(Ask("api.php", refused).value("error", ""), HasSubstr("no more than")) << refused.dump().size();
    EXPECT_THAT(server->Entries(account.Id), IsEmpty());
    EXPECT_TRUE(server->Profile(account.Id).is_null());

    // Exactly 100 commands, and below exactly 1,000 entries, are still taken, so both limits
    // include the number they name.
    EXPECT_THAT(Ask("api.php", batch(100, profile)).at("responses"), SizeIs(100));
    EXPECT_FALSE(Ask("api.php", upload).contains("error"));
    EXPECT_THAT(server->Entries(account.Id), SizeIs(1000));
    EXPECT_EQ(server->Profile(account.Id), profile["serv_user"]);
}

TEST_F(GameServerTest, OpensTheInterstitialAMinuteIntoASessionAndNinetySecondsAfterTheLastOne)
{
    const Credentials account = server->CreateAccount();
    const auto upload = [&](const Json& entry) {
        return Ask("api.php", CommandOf(account, "fllogs2", {{"logs", Json::array({entry})}}));
    };
    const auto expectInterstitial = [](const Json& answer, std::int64_t due, bool isOpen) {
        // Reads the one advert point that these steps are about: the time from which it is due,
        // and whether it is open now. The call to at throws if the answer brought no adverts, so a
        // missing part is not passed over.
        const Json& point = answer.at("user").at("adverts").at("9");
        EXPECT_EQ(point["tm"], due);
        EXPECT_EQ(point["partners"][0]["available"], isOpen) << due;
    };
    const Json played{{"req", {{"action", "save_data"}}}};
    const Json interstitial{{"req", {{"action", "adshow"}, {"adPoint", 9}}}};
    const Json rewarded{{"req", {{"action", "adshow"}, {"adPoint", 17}}}};

    expectInterstitial(Ask("api.php", CommandOf(account, "info_server")), NOW + 60, false);
    now = NOW + 59;
    // A second before the interstitial is due nothing has changed for the client, so the answer
    // leaves the adverts out.
    EXPECT_FALSE(upload(played).contains("user")) << "nothing new to tell";
    now = NOW + 60;
    expectInterstitial(upload(played), NOW + 60, true);
    // The opening was told with the answer before, so it is not told again.
    EXPECT_FALSE(upload(played).contains("user"));

    now = NOW + 100;
    // Shown at 100 seconds, so the next is due 90 later, at 190, and the point closes until then.
    expectInterstitial(upload(interstitial), NOW + 190, false);
    now = NOW + 150;
    // An advert at another point brings the adverts into the answer but leaves the interstitial's
    // time as it was.
    expectInterstitial(upload(rewarded), NOW + 190, false);
    now = NOW + 190;
    expectInterstitial(upload(played), NOW + 190, true);

    // Coming back to the game asks for the profile again, and the app-open advert greets the player.
    now = NOW + 300;
    // A relogin starts a new session, so the minute counts from here: 300 + 60 = 360, although the
    // 90 seconds since the last showing were over long ago.
    expectInterstitial(Ask("api.php", CommandOf(account, "info_server", {{"relogin", true}})), NOW + 360, false);

    // The restart forgets the session and brings other pauses, so the point is open at once. The
    // entry sent next is the same as one stored before, and still its showing counts: due again at
    // 330.
    Open({.FirstInterstitial = 0, .BetweenInterstitials = 30});
    expectInterstitial(Ask("api.php", CommandOf(account, "info_server")), NOW + 300, true);
    expectInterstitial(upload(interstitial), NOW + 330, false);
}

TEST_F(GameServerTest, AnAccountThatHasAskedNothingForLongerThanEitherPauseStartsASession)
{
    const Credentials account = server->CreateAccount();
    int seq = 0;
    const auto interstitial = [&] {
        // The running number makes each entry differ from the last, so none is passed over as a
        // repetition.
        const Json entry{{"req", {{"seq", ++seq}, {"action", "save_data"}}}};
        const Json answer = Ask("api.php", CommandOf(account, "fllogs2", {{"logs", Json::array({entry})}}));
        // Null stands for an answer that brought no adverts, that is, for nothing new.
        return answer.contains("user") ? answer["user"]["adverts"]["9"] : Json();
    };
    Ask("api.php", CommandOf(account, "info_server"));
    now = NOW + 60;
    EXPECT_EQ(interstitial()["partners"][0]["available"], true);
    // 90 seconds after the last question, which is not longer than the longer pause, so the
    // session goes on.
    now = NOW + 150;
    EXPECT_EQ(interstitial(), Json()) << "nothing new to tell";
    // 91 seconds after the last question. The account starts anew, and its first interstitial is
    // due 60 seconds later, at 301, and closed until then.
    now = NOW + 241;
    const Json point = interstitial();
    EXPECT_EQ(point["tm"], NOW + 301);
    EXPECT_EQ(point["partners"][0]["available"], false);
}

TEST_F(GameServerTest, RefusesWholeABatchThatGoesOnAfterDeletingTheAccount)
{
    const Credentials account = server->CreateAccount();
    // The upload after the deletion has no account to go to. The batch is refused as a whole, so
    // the deletion is not carried out either.
    const Json requests = ParseJson(R"([{"action": "unlink"}, {"action": "fllogs2", "logs": [{}]}])");
    EXPECT_TRUE(Ask("api.php", CommandOf(account, "requests", {{"requests", requests}})).contains("error"));
    EXPECT_TRUE(server->Knows(account));

    // The same deletion as the last command of its batch goes through, and from then on the
    // credentials are no longer accepted.
    const Json last = Ask("api.php", CommandOf(account, "requests", {{"requests", Json::array({requests[0]})}}));
    EXPECT_EQ(last.at("responses").at(0).at("success"), true);
    EXPECT_FALSE(server->Knows(account));
}

TEST_F(GameServerTest, ANewLoginTakesTheSessionAndAReloginKeepsIt)
{
    const Credentials account = server->CreateAccount();
    const Json first = Ask("api.php", CommandOf(account, "info_server"))["fstssk"];
    // With the relogin mark and its present key the client keeps the session: the answer repeats
    // the key and announces no new one.
    const Json again = Ask("api.php", CommandOf(account, "info_server", {{"relogin", true}, {"ssk", first}}));
    EXPECT_FALSE(again.contains("fstssk"));
    EXPECT_EQ(again["ssk"], first);

    // A plain login, as from a second device, replaces the key. The old one sent afterwards gets
    // back a different key, by which the first client can tell that its session is over.
    Ask("api.php", CommandOf(account, "info_server"));
    EXPECT_NE(Ask("api.php", CommandOf(account, "reset_moves", {{"ssk", first}}))["ssk"], first);
}

TEST_F(GameServerTest, SendsOnlyNewerListedFilesAndCountsTheirUtf16Units)
{
    const std::filesystem::path group = folder.Path() / "static/grp_1";
    // This list decides which files may be sent and at which version. The model's version and time
    // in the next file make up the first line of the answer, "4;100".
    Files::Replace(group / "files_crc.json", R"({"lang_en": 3, "items": 2})");
    Files::Replace(group / "model_data.json", R"({"ver": 4, "time": 100})");
    Files::Replace(group / "lang_en.json", "\"Я😀\"");
    Files::Replace(group / "items.json", "{}");
    // Two levels above the group's folder, just where "../../secret" would lead, so the file would
    // be found if names were used as paths without being looked up in the list.
    Files::Replace(folder.Path() / "secret.json", "{}");

    const Json files{
        {{"name", "items"}, {"ver", 2}}, {{"name", "lang_en"}, {"ver", 2}}, {{"name", "../../secret"}, {"ver", -1}}};
    const Json command = CommandOf(server->CreateAccount(), "getrawfiles", {{"files", files}, {"model_grp", 7}});
    // The items are already at version 2 and are left out, the language file goes from 2 to 3, and
    // the unlisted name is passed over. Its length is 5: two quotation marks, one unit for the
    // letter and two for the emoji, where UTF-8 takes 8 bytes.
    EXPECT_EQ(Post("api.php", Signed(command.dump())).Body, "4;100\nlang_en;3;5\n\"Я😀\"");
}

TEST_F(GameServerTest, PushesOnlyToTheChannelOfTheAccount)
{
    const Credentials account = server->CreateAccount();
    const Credentials other = server->CreateAccount();
    const std::string channel = Ask("api.php", CommandOf(account, "info_server"))["user"]["channels"]["user"]["name"];
    const Json wss = Ask("api.php", CommandOf(account, "server"))["wss"];
    const std::string base = fmt::format("wss://{}:{}/{}/msub?id=", wss["host"].get<std::string>(),
                                         wss["port"].get<int>(), wss["vhost"].get<std::string>());

    std::vector<std::string> heard;
    // Both sockets write into one list, so the order in which things happen across them can be
    // checked too.
    const WebSocket::Handlers handlers{.Received = [&](const std::string& text) { heard.push_back(text); },
                                       .Closed = [&](int code) { heard.push_back(std::to_string(code)); }};
    // A channel name made up from the account's id, which anyone could guess. It must be refused;
    // only the name that the server gave to the signed-in account is let in.
    WebSocket guess(base + "ch:" + account.Id, handlers);
    WebSocket socket(base + channel, handlers);
    // Events arrive only when they are fetched, so both sockets are asked in each round. The count
    // has to match exactly, and one message too many makes the wait fail.
    const auto hears = [&](std::size_t count) {
        return Eventually([&] {
            guess.DeliverEvents();
            socket.DeliverEvents();
            return heard.size() == count;
        });
    };

    // The refused connection is awaited first, so that its 1006 stands at the head of the list.
    // That is the code for a connection that ended without a closing message.
    ASSERT_TRUE(hears(1));
    // The push goes to whoever is subscribed at that moment, so the test waits until the server
    // has the subscriber.
    ASSERT_TRUE(Eventually([&] { return server->Subscribers(account.Id) == 1; }));
    EXPECT_EQ(server->Push(other.Id, "theirs"), 0);
    server->Push(account.Id, "mine");
    ASSERT_TRUE(hears(2));
    server->CloseSockets(4000);
    ASSERT_TRUE(hears(3));
    EXPECT_THAT(heard, ElementsAre("1006", "mine", "4000"));
}

TEST_F(GameServerTest, IsNotTrustedWithoutItsCertificate)
{
    // Undoes what the fixture set up for both clients, so the server is a stranger to them with a
    // certificate that nobody vouches for.
    Process::Get<HttpClient>().SetCaFile({});
    Process::Get<SocketLoop>().SetCaFile({});
    EXPECT_EQ(Post("reg_guest.php", Signed("{}")).Result, HttpResult::ConnectionError);

    std::string error;
    // Leaves out the five letters of "https" and puts "wss" in their place; the host and port stay
    // as they are.
    WebSocket socket("wss" + server->Url().substr(5), {.Failed = [&](const std::string& text) { error = text; }});
    Process::Get<SocketLoop>().WaitUntilIdle(30s);
    // The failure is reported only when events are fetched, so the error text would still be empty
    // without this.
    socket.DeliverEvents();
    EXPECT_THAT(error, HasSubstr("certificate"));
}

TEST_F(GameServerTest, TheClientFetchesNothingButWebAddressesAndAnswersInOrder)
{
    HttpClient& http = Process::Get<HttpClient>();
    std::vector<HttpResult> results;
    // One address on the server, one of a file that does exist on this machine, and an empty one.
    // The second must fail although the file could be read.
    for (const std::string& url : {server->Url(), "file://" + server->CertificateFile().string(), std::string()})
        http.Get(url).Then([&](const HttpResponse& response) { results.push_back(response.Result); });
    // Even requests that can be refused on the spot report nothing from within the call; their
    // results wait for a frame.
    EXPECT_THAT(results, IsEmpty());

    ASSERT_TRUE(http.WaitUntilIdle(30s));
    engine.Frames();
    // In the order of asking, even though the two refused ones need no network and could be known
    // before the first.
    EXPECT_THAT(results,
                ElementsAre(HttpResult::ProtocolError, HttpResult::ConnectionError, HttpResult::ConnectionError));
}

}
}
