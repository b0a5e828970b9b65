/*
 * Runs the game against a server under the test's control and checks that what the player does is
 * neither lost nor stored twice when requests, answers, sockets or the game itself break off. A
 * test that must prepare the server first starts the game only up to StartUntil::Hosted, sets the
 * faults or answers, and then lets Start go on. Marks are numbered actions: Mark leaves one,
 * WaitUntilUploaded lets the queue drain, and StoredMark and MarksOnServer read the result on the
 * device and on the server. Tests with a quit hold the game in an optional, which Restart takes.
 */
#include "ServiceTest.h"

#include "core/GameReloader.h"
#include "core/Locker.h"
#include "engine/base/Encoding.h"
#include "foundation/BuildSettings.h"
#include "foundation/GameLogger.h"
#include "foundation/Settings.h"
#include "hud/windows/InfoWindow.h"
#include "platform/device/Device.h"
#include "platform/net/HttpClient.h"
#include "service/ServerLogs.h"
#include "service/network/GameNetwork.h"

#include <set>

namespace tillwave
{
namespace
{

using server::Fault;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using testing::SizeIs;

// Looks up the service provider anew at each call, so it can be passed by name as a wait condition
// and still holds after a restart has replaced the provider.
bool IsConnected()
{
    return Game::ServiceProvider().OnConnect().IsResolved();
}

TEST(Sync, AFirstLaunchRegistersAndUploadsAndASecondResumesThePlayer)
{
    std::optional<TestGame> game(std::in_place, TestGameOptions{.Until = StartUntil::Hosted});
    game->Server().RecordRequests();
    // The 28 in the second line equals the number of bytes in the JSON after it, so an edit of
    // that text has to keep the two in step.
    game->Server().AnswerWith("getrawfiles", "9;100\nsett;7;28\n{\"grp\":1,\"save_duration\":77}");
    game->Start(StartUntil::Loaded);
    EXPECT_EQ(Game::Settings().SaveDuration, 77);
    Mark(1);
    ASSERT_TRUE(WaitUntilUploaded(*game));

    const std::string uid = Game::User().Uid();
    const std::vector<Json> requests = game->Server().Requests();
    EXPECT_TRUE(requests[1].contains("mauth_key"));
    // Two requests without a checked number come first, so seq 1 stands at index 2 and fllogs2,
    // with seq 4, at index 5.
    for (std::size_t seq = 1; const char* action : {"server", "info_server", "getrawfiles", "fllogs2"})
    {
        EXPECT_EQ(requests[seq + 1]["action"], action);
        EXPECT_EQ(requests[seq + 1]["seq"], seq);
        ++seq;
    }
    // The numbers must run 1, 2, 3 without a gap, and the stored copy of a request must have lost
    // its key and uid.
    for (int seq = 0; const Json& entry : game->Server().Entries(uid))
    {
        EXPECT_EQ(entry["req"]["seq"], ++seq);
        EXPECT_EQ(entry["res"]["is_local"], true);
        EXPECT_FALSE(entry["req"].contains("auth_key") || entry["req"].contains("uid"));
    }

    // A second registration would show here as a second uid on the server.
    Restart(game, {.Until = StartUntil::Loaded});
    EXPECT_THAT(game->Server().Uids(), ElementsAre(uid));
    EXPECT_EQ(Game::User().Uid(), uid);
    EXPECT_EQ(StoredMark(), 1);
    EXPECT_TRUE(IsConnected());
}

TEST(Sync, EveryNumberGivenOutBelongsToAStoredEntryAcrossQuits)
{
    // A quit closes the socket, which is an event of its own.
    std::optional<TestGame> game(std::in_place);
    // Captures the optional and asks for the uid at each call, so the same condition serves every
    // run, whichever game the optional then holds.
    const auto subscribed = [&] { return game->Server().Subscribers(Game::User().Uid()) > 0; };
    for (int run = 0; run < 2; ++run)
    {
        // If the quit came before the socket was open, there would be no closing to record and the
        // test would miss its case.
        ASSERT_TRUE(WaitInRealTime(*game, subscribed));
        Restart(game);
    }
    ASSERT_TRUE(WaitUntilUploaded(*game));

    const std::vector<Json> entries = game->Server().Entries(Game::User().Uid());
    ASSERT_THAT(entries, Not(IsEmpty()));
    // A gap and a repeat both fail: with 1, 2, 4 the third entry is compared with 3. The assertion
    // stops there and names the action, since every later entry would be off as well.
    for (int seq = 0; const Json& entry : entries)
        ASSERT_EQ(entry["req"]["seq"], ++seq) << entry["req"]["action"];
}

TEST(Sync, WhatWasDoneWhileTheServerWasDownIsStoredOnceWhenItReturns)
{
    std::optional<TestGame> game(std::in_place, TestGameOptions{.Until = StartUntil::Hosted});
    game->Server().Stop();
    game->Start(StartUntil::Loaded);
    // The start does wait for the missing server, but gives up within a bounded time and loads
    // without it.
    EXPECT_GE(game->Seconds(), 3);
    EXPECT_LT(game->Seconds(), 10);
    Mark(1);

    // No time passes between the request and the reading of its failure, so a direct request made
    // while offline has to be rejected already when the call returns. The mark above is kept
    // instead.
    const Promise<ResponsePtr> direct = Game::ServiceProvider().RequestPromise(LocalResetMovesOperation{});
    EXPECT_TRUE(ErrorAs<NoInternetException>(direct.Failure()));

    // The server is stopped again before the second run gets to load, so mark 1 has to last
    // through a quit and a whole second start without having been uploaded.
    Restart(game, {.Until = StartUntil::Hosted});
    game->Server().Stop();
    game->Start(StartUntil::Loaded);
    Mark(2);
    game->Wait(15);
    game->Server().Start();

    ASSERT_TRUE(WaitUntilUploaded(*game));
    // Repeated attempts during the outage must not show: 1, 1, 2 would fail as much as a missing
    // mark.
    EXPECT_THAT(MarksOnServer(*game), ElementsAre(1, 2));
}

TEST(Sync, UploadsInBatchesOfTheSizeTheServerAsksFor)
{
    // Each pair holds the batch size asked for and the uploads expected for 25 marks. 12 gives 12,
    // 12 and 1; 0 is no usable size, so batches of ten are sent: 10, 10 and 5.
    for (const auto& [asked, sizes] : {std::pair(12, std::vector{12, 12, 1}), std::pair(0, std::vector{10, 10, 5})})
    {
        TestGame game({.Until = StartUntil::Hosted, .Prepare = UploadsAfter(4)});
        // The answer also names a different server address. The uploads counted below must still
        // arrive at this one.
        game.Server().Inject("server", {{"logs_batch", asked}, {"server", "file:///etc/"}});
        game.Start(StartUntil::Loaded);
        // Empties the queue of what the start itself logged, so that the 25 marks alone make up
        // the batches counted below.
        game.Wait(10);
        ASSERT_TRUE(WaitUntilUploaded(game));

        game.Server().RecordRequests();
        for (int mark = 0; mark < 25; ++mark)
            Mark(mark);
        // Just short of the 4 given to UploadsAfter. The check takes requests of every kind, so
        // nothing at all may leave before the delay is over.
        game.Wait(3.9f);
        EXPECT_THAT(game.Server().Requests(), IsEmpty());
        game.Wait(7);

        std::vector<int> sent;
        for (const Json& request : game.Server().Requests("fllogs2"))
            sent.push_back(static_cast<int>(request["logs"].size()));
        EXPECT_EQ(sent, sizes);
        // Once all is uploaded, the file of unsent entries holds a UTF-8 byte order mark, an empty
        // list and a newline.
        EXPECT_EQ(Files::Read(game.DataFolder() / "logs.json"), "\xEF\xBB\xBF[]\n");
    }
}

TEST(Sync, AMisbehavingServerNeverBlocksPlayAndGetsEachCommandOnce)
{
    TestGame game({.Until = StartUntil::Hosted, .Prepare = UploadsAfter(4)});
    // Shortens the request timeout, so that an upload left hanging is given up soon instead of
    // holding back the ones after it.
    game.Server().Inject("server", {{"req_timeout", 1}});
    game.Start();

    std::vector<int> marks;
    for (const Fault fault : {Fault::Refuse, Fault::DropAnswer, Fault::Garbage, Fault::Unavailable, Fault::Hang})
    {
        game.Server().Misbehave(fault, "fllogs2", 1);
        // The size is read before the element is added, so the numbers run on across the faults: 0
        // to 11 in the first round, 12 to 23 in the second, 59 at the end.
        for (int count = 0; count < 12; ++count)
            Mark(marks.emplace_back(static_cast<int>(marks.size())));
        game.Wait(7);
        // Entries must still be waiting at this point; otherwise the fault would not have held up
        // any upload and the round would prove nothing.
        EXPECT_GT(Game::MobileServiceProvider().UnsentLogCount(), 0u);
        EXPECT_TRUE(game.CanSteer());
        EXPECT_THAT(game.Windows(), IsEmpty());
    }
    game.Server().Behave();

    ASSERT_TRUE(WaitUntilUploaded(game));
    // After a lost answer the game can't tell whether its entries arrived and has to send them
    // again. Equality with the full list shows that such a repeat is not stored twice and that the
    // order is kept.
    EXPECT_EQ(MarksOnServer(game), marks);
    game.TakeErrors();
}

TEST(Sync, WhatAServerPastItsRateTurnsAwayIsSentLaterAndOnce)
{
    // Far below the server's own: a network, and here its one address, may send two requests and upload five entries
    // a second, and save up ten seconds' worth.
    TestGame game({.Until = StartUntil::Hosted,
                   .Configure =
                       [](HostOptions& host) {
                           host.BuiltInServerPacing = {
                               .RequestsASecond = 2, .EntriesASecond = 5, .SavedSeconds = 10, .AddressPart = 1};
                       },
                   .Prepare = UploadsAfter(1)});
    game.Server().RecordRequests();
    game.Start();
    // The login spends the same small allowance of requests, hence the long limit.
    ASSERT_TRUE(game.WaitUntil(IsConnected, 60));

    std::vector<int> marks;
    for (int count = 0; count < 150; ++count)
        Mark(marks.emplace_back(count));
    // At 5 entries a second with ten seconds' worth saved, at most 50 pass at once and 25 more
    // during this wait. Of the 150 marks at least 75 are therefore still unsent below.
    game.Wait(5);
    EXPECT_GT(Game::MobileServiceProvider().UnsentLogCount(), 0u);
    EXPECT_TRUE(game.CanSteer());
    EXPECT_THAT(game.Windows(), IsEmpty());

    ASSERT_TRUE(WaitUntilUploaded(game));
    // The count after this compares uploads with what batches of ten would need: for 155 stored
    // entries the bound is 155 / 10 + 1 = 16, and each upload that was turned away adds one on
    // top.
    EXPECT_EQ(MarksOnServer(game), marks);
    // Some of them were turned away on the way.
    EXPECT_GT(game.Server().Requests("fllogs2").size(), game.Server().Entries(Game::User().Uid()).size() / 10 + 1);
    game.TakeErrors();
}

TEST(Sync, EveryEntryIsOnTheServerOrOnTheDeviceWhileAnotherAccountFillsWhatTheNetworkKeeps)
{
    TestGame game({.Configure = [](HostOptions& host) { host.BuiltInServerStorage.NetworkBytes = 96 << 10; },
                   .Prepare = UploadsAfter(1)});
    std::vector<int> marks;
    for (int count = 0; count < 20; ++count)
        Mark(marks.emplace_back(count));
    ASSERT_TRUE(WaitUntilUploaded(game));

    // Another device of this machine, which is one network.
    const std::string salt = BuildSettings::Instance().SigningSalt;
    // The body is the hex MD5 of the text and the salt, followed by the text itself. Waiting
    // drives the game, so its own uploads go on while this other device talks to the server.
    const auto ask = [&](const std::string& file, const Json& request) {
        const std::string text = request.dump();
        const Promise<HttpResponse> answer =
            Process::Get<HttpClient>().Post(game.Server().Url() + file, Md5Hex(text + salt) + text, "application/json");
        EXPECT_TRUE(game.WaitUntil([&] { return !answer.IsPending(); }));
        return answer.Value();
    };
    // Two steps, as the answers depend on each other: registration gives muid and mauth_key, and
    // these are exchanged for the uid and auth_key that every command below carries.
    const Json device = ParseJson(ask("reg_guest.php", {{"sn", "and_ru"}}).Body);
    const Json other =
        ParseJson(ask("get_profile.php", {{"muid", device["muid"]}, {"mauth_key", device["mauth_key"]}}).Body);
    const auto command = [&](const std::string& action, const Json& fields) {
        Json sent{{"action", action}, {"uid", other["uid"]}, {"auth_key", other["auth_key"]}};
        sent.update(fields);
        return sent;
    };
    // It fills what is left, and the player's uploads are kept until it holds its half.
    int status = 200;
    // The pad grows by 1024 bytes a request, and the loop has no end other than an answer that
    // isn't 200. It relies on the storage limit set above.
    for (int kilobytes = 1; status == 200; ++kilobytes)
        status =
            ask("api.php", command("profile", {{"serv_user", {{"pad", std::string(kilobytes << 10, 'x')}}}})).Status;
    EXPECT_EQ(status, 503);

    for (int count = 20; count < 100; ++count)
        Mark(marks.emplace_back(count));
    game.Wait(10);
    EXPECT_GT(Game::MobileServiceProvider().UnsentLogCount(), 0u);
    EXPECT_TRUE(game.CanSteer());
    EXPECT_THAT(game.Windows(), IsEmpty());
    const std::vector<int> onServer = MarksOnServer(game);
    // What has arrived must be an unbroken beginning of the marks, and more than the 20 from
    // before the squeeze. 0 to 39 would pass; 0 to 20 followed by 22 would fail, because an entry
    // was skipped.
    EXPECT_TRUE(onServer.size() > 20 && std::equal(onServer.begin(), onServer.end(), marks.begin())) << onServer.size();

    // Once the other account has gone, the rest arrives.
    EXPECT_EQ(ask("api.php", command("unlink", Json::object())).Status, 200);
    ASSERT_TRUE(WaitUntilUploaded(game));
    EXPECT_EQ(MarksOnServer(game), marks);
    game.TakeErrors();
}

TEST(Sync, NoiseDuringTheLoginIsRetried)
{
    TestGame game({.Until = StartUntil::Hosted});
    // Each stage of the login meets its own kind of noise, so the game has to recover four times
    // over before it is connected.
    game.Server().AnswerWith("reg_guest.php", "{}");
    game.Server().AnswerWith("get_profile.php", "null");
    game.Server().Misbehave(Fault::Garbage, "server", 1);
    game.Server().AnswerWith("info_server", R"({"user": {"items": "many"}})");
    game.Start();

    EXPECT_TRUE(game.WaitUntil(IsConnected, 50));
    // A retry that went back to registering after a later stage had failed would leave more than
    // one account.
    EXPECT_THAT(game.Server().Uids(), SizeIs(1));
    EXPECT_THAT(game.Windows(), IsEmpty());
    EXPECT_FALSE(Game::IsSskError());
    game.TakeErrors();
}

TEST(Sync, ARegistrationThatTheServerTurnsAwayIsTriedAgainWhileThePlayerPlays)
{
    TestGame game({.Until = StartUntil::Hosted});
    game.Server().AnswerWith("reg_guest.php",
                             R"({"error": "Too many new accounts from this network; try again later"})", 2);
    game.Start();

    // Checked straight after Start, before any further wait: the player can already steer while
    // the server has no account at all.
    EXPECT_TRUE(game.CanSteer());
    EXPECT_THAT(game.Server().Uids(), IsEmpty());
    EXPECT_TRUE(game.WaitUntil(IsConnected, 50));
    EXPECT_THAT(game.Server().Uids(), SizeIs(1));
    EXPECT_THAT(game.Windows(), IsEmpty());
    game.TakeErrors();
}

TEST(Sync, ARefusedPlayerIsToldAndNothingMoreIsSent)
{
    TestGame game({.Until = StartUntil::Hosted});
    game.Server().RecordRequests();
    // No count is given, so the refusal lasts for the rest of the test. One recorded request after
    // 25 seconds then means that the game stopped asking, not that the fault had run out.
    game.Server().Misbehave(Fault::Refuse, "server");
    // Only as far as Started, because a refused game never gets to Loaded.
    game.Start(StartUntil::Started);
    game.Wait(25);

    EXPECT_TRUE(Game::IsSskError());
    EXPECT_FALSE(game.IsLoaded());
    EXPECT_THAT(game.Windows(), ElementsAre(HasSubstr("InfoWindow")));
    EXPECT_THAT(game.Server().Requests("server"), SizeIs(1));
    game.TakeErrors();
}

TEST(Sync, ALockingRequestGivesTheScreenBackHoweverItEnds)
{
    TestGame game;
    for (const Fault fault : {Fault::Refuse, Fault::Garbage, Fault::Unavailable, Fault::DropAnswer})
    {
        game.Server().Misbehave(fault, "reset_moves", 1);
        // The second argument asks for the screen to be locked while the request runs, and the
        // lock must be there before any frame has passed.
        const auto answer = Game::ServiceProvider().RequestPromise(LocalResetMovesOperation{}, true);
        EXPECT_THAT(game.Locks(), ElementsAre("REQUEST_LOCK_KEY"));
        ASSERT_TRUE(game.WaitUntil([&] { return answer.IsRejected(); }));

        // A refusal and garbage both show that the server was reached, so the failure is one of
        // server logic and the game stays online. The other two faults count as having no internet
        // and take it offline.
        const bool wasAnswered = fault == Fault::Refuse || fault == Fault::Garbage;
        EXPECT_EQ(ErrorAs<ServerLogicException>(answer.Failure()) != nullptr, wasAnswered);
        EXPECT_EQ(ErrorAs<NoInternetException>(answer.Failure()) != nullptr, !wasAnswered);
        EXPECT_EQ(Game::Network().IsOnline(), wasAnswered);
        EXPECT_THAT(game.Locks(), IsEmpty());
        EXPECT_THAT(game.Windows(), IsEmpty());
    }
    game.TakeErrors();
}

TEST(Sync, AnErrorWindowBringsBackOnlyTheLocksThatAreStillHeld)
{
    TestGame game;
    Game::Locker().LockMany({"kept", "released"});
    game.Server().AnswerWith("unlink", R"({"error": "Err seq 5"})");
    Game::ServiceProvider().RequestPromise(DeleteProfileOperation{}, true);
    game.Wait(1);
    ASSERT_THAT(game.Windows(), ElementsAre(HasSubstr("InfoWindow")));

    // Released while the window is open. A window that put back the set of locks it found when it
    // opened would bring this one back too.
    Game::Locker().Unlock("released");
    game.Tap(game.Buttons().at(0));
    game.Wait(1);
    EXPECT_THAT(game.Windows(), IsEmpty());
    EXPECT_THAT(game.Locks(), ElementsAre("kept"));
}

TEST(Sync, AnAttendedRequestWithoutInternetIsKeptForTheNextAttempt)
{
    TestGame game({.Prepare = UploadsAfter(4)});
    // The promise resolves on this answer, as the last check shows, although the answer reports no
    // success.
    game.Server().AnswerWith("unlink", R"({"success": false})");
    Device::Get().IsInternetReachable = false;
    const auto answer = Game::ServiceProvider().RequestPromise(DeleteProfileOperation{}, true);
    game.Wait(1);
    // Unlike the direct request in the outage test, which is rejected at once, this one stays
    // pending behind a window and gives up its lock meanwhile.
    EXPECT_TRUE(answer.IsPending());
    EXPECT_THAT(game.Windows(), ElementsAre(HasSubstr("InfoWindow")));
    EXPECT_THAT(game.Locks(), IsEmpty());

    // No button is tapped: the device being reachable again is enough for a later attempt to carry
    // the request.
    Device::Get().IsInternetReachable = true;
    EXPECT_TRUE(game.WaitUntil([&] { return answer.IsResolved(); }));
}

TEST(Sync, RequestsKeptWithoutInternetDoNotReleaseTheLockOfALaterOne)
{
    TestGame game;
    game.Server().AnswerWith("unlink", R"({"success": false})");
    // Without a count the fault lasts until Behave, so the later request is still running, and
    // still owns the lock, when the two kept ones finish.
    game.Server().Misbehave(Fault::Hang, "reset_moves");
    Device::Get().IsInternetReachable = false;
    const auto first = Game::ServiceProvider().RequestPromise(DeleteProfileOperation{}, true);
    const auto second = Game::ServiceProvider().RequestPromise(DeleteProfileOperation{}, true);
    game.Wait(1);
    ASSERT_THAT(game.Locks(), IsEmpty());

    Device::Get().IsInternetReachable = true;
    Game::ServiceProvider().RequestPromise(LocalResetMovesOperation{}, true);
    ASSERT_TRUE(game.WaitUntil([&] { return first.IsResolved() && second.IsResolved(); }));
    // All three requests lock under the same key. If a kept request unlocked it on finishing, the
    // screen would be free while the later one is still on its way.
    EXPECT_THAT(game.Locks(), ElementsAre("REQUEST_LOCK_KEY"));
    game.Server().Behave();
}

TEST(Sync, AReloadDoesNotWaitForARequestKeptAfterAFailedTransfer)
{
    TestGame game({.Prepare = UploadsAfter(4)});
    game.Server().AnswerWith("unlink", R"({"success": false})");
    Device::Get().IsInternetReachable = false;
    const auto kept = Game::ServiceProvider().RequestPromise(DeleteProfileOperation{}, true);
    game.Wait(1);
    ASSERT_TRUE(kept.IsPending());
    game.Tap(game.Buttons().at(0));

    // The push channel, for one, can find the server again while the request waits for the next one.
    Device::Get().IsInternetReachable = true;
    Game::Network().OnHaveInternet();
    // The request is still pending here, as no frame has passed since the network came back. A
    // reload that waited for it would keep the Start below from reaching play.
    GameReloader::Reload(false, false);
    game.Start();
    EXPECT_TRUE(game.CanSteer());
}

TEST(Sync, BatchedCommandsTravelTogetherWithoutTheSharedFields)
{
    TestGame game({.Until = StartUntil::Loaded});
    game.Server().RecordRequests();
    for (int id = 1; id <= 3; ++id)
        Game::ServiceProvider().MultiRequest(OfferWindowShowedOperation{"sale", id});
    game.Frames(5);

    const std::vector<Json> batches = game.Server().Requests("requests");
    // Three commands make two batches: the first command leaves by itself, and the two after it
    // travel together.
    ASSERT_THAT(batches, SizeIs(2));
    ASSERT_THAT(batches[1]["requests"], SizeIs(2));
    // What is common to all commands stands once on the batch and must not be repeated inside each
    // command.
    for (const char* key : {"seq", "ver", "uid", "auth_key", "sn"})
    {
        EXPECT_TRUE(batches[1].contains(key)) << key;
        EXPECT_FALSE(batches[1]["requests"][0].contains(key)) << key;
    }
}

TEST(Sync, TheProfileIsUploadedAfterTheActionsThatTheServerNames)
{
    TestGame game({.Until = StartUntil::Hosted});
    game.Server().Inject("server", {{"profile_update_actions", {"sett"}}});
    game.Start(StartUntil::Loaded);
    // The start alone uploads no profile, so the one found below is due to the mark.
    EXPECT_TRUE(game.Server().Profile(Game::User().Uid()).is_null());

    Mark(5);
    game.Frames(3);
    EXPECT_EQ(game.Server().Profile(Game::User().Uid())["sett"]["mark"], 5);
}

TEST(Sync, APushChangesThePlayerAndALostSocketCatchesUp)
{
    TestGame game;
    const std::string uid = Game::User().Uid();
    const auto isSubscribed = [&] { return game.Server().Subscribers(uid) == 1; };
    const int gems = game.Money2();
    ASSERT_TRUE(WaitInRealTime(game, isSubscribed));

    // These go out before the valid message, so they have had their turn once that one takes
    // effect. Had the payment with the leading space counted, the sum would be gems + 107 instead
    // of gems + 7.
    for (const char* ignored : {"pong", R"( {"payment": [{"id": 2, "cnt": 100}]})", "{broken"})
        game.Server().Push(uid, ignored);
    game.Server().Push(uid, R"({"payment": [{"id": 2, "cnt": 7}]})");
    EXPECT_TRUE(WaitInRealTime(game, [&] { return game.Money2() == gems + 7; }));
    EXPECT_THAT(game.TakeErrors(), SizeIs(1));

    game.Server().RecordRequests();
    game.Server().CloseSockets();
    // Waiting for offline first keeps the next wait from being met by the old subscription before
    // its closing is noticed.
    EXPECT_TRUE(WaitInRealTime(game, [] { return Game::Network().IsOffline(); }));
    EXPECT_TRUE(WaitInRealTime(game, isSubscribed));
    game.Wait(1);
    EXPECT_TRUE(Game::Network().IsOnline());
    EXPECT_THAT(game.Server().Requests("info_server"), SizeIs(1));
}

/// Copies of the answer in each of which one value, at any depth, is of another type or out of range.
std::vector<Json> Spoilt(const Json& answer)
{
    // A set, because leaves with a common parent reach it several times. From {"a": {"b": 1, "c":
    // 2}} come /a/b, /a/c and /a once; the root is left out. With ten values for each place, that
    // makes 30 copies.
    std::set<std::string> places;
    const Json leaves = answer.flatten();
    for (const auto& leaf : leaves.items())
        for (Json::json_pointer place(leaf.key()); !place.empty(); place.pop_back())
            places.insert(place.to_string());

    std::vector<Json> copies;
    // Each copy starts from the whole answer and has one place replaced, so a failure can't be
    // hidden by a second spoilt value.
    for (const std::string& place : places)
        for (const Json& value : ParseJson(R"([null, true, "x", -1, 2147483647, 1e300, [], [null], {}, {"1": null}])"))
            copies.emplace_back(answer)[Json::json_pointer(place)] = value;
    return copies;
}

TEST(Sync, NoValueInAnAnswerStopsTheGameOrDamagesTheProfile)
{
    std::optional<TestGame> game(std::in_place);
    Mark(1);
    const std::string maps = ToJsonText(Profile().GetMaps().Maps[2]);
    const Json answer = ParseJson(R"({
        "payment": [{"id": 2, "cnt": 1, "alt": {"id": 1, "cnt": 1}}], "show_adv": {"id": 99},
        "events": {"af": [{"ev_name": "e", "ev_data": {"k": "v"}}]}, "profiles": {"vk": {"uid": "5"}},
        "responses": [{"users": {"1": {"info": {"fn": "Ann", "regtm": 5}}, "2": {"items": {"1": 5}}}}],
        "user": {"bank": {"b_weight": 1, "bought": [1]}, "advert_data": {"buy_moves": 1},
                 "adverts": {"1": {"type": "reward", "partners": [{"partner": "iron_source", "reward": {"items": []}}]}},
                 "adv_partners": {"iron_source": {"dis_timeout": "5"}}},
        "serv": {"1": {"drop": [{"drop": [{"id": 1, "cnt": 1}]}], "msg": [{"action": "online"}],
                       "actions": {"7": {"type": "sale", "tm": 2000000000}}}}})");

    for (const Json& spoilt : Spoilt(answer))
    {
        game->Server().AnswerWith("fllogs2", spoilt.dump());
        // An upload needs an entry to carry, so one is logged and then sent at once. Without this
        // pair the round could pass without the spoilt answer being fetched.
        ServerLogs::ShareSuccess();
        Game::MobileServiceProvider().SendTmpLogToServer();
        game->Frames(2);
    }
    game->Server().Behave();
    ASSERT_TRUE(WaitUntilUploaded(*game));
    EXPECT_TRUE(game->CanSteer());
    game->TakeErrors();

    // The game could run on while having saved something spoilt, so the profile is judged after it
    // has been loaded afresh.
    Restart(game, {.Until = StartUntil::Loaded});
    EXPECT_EQ(StoredMark(), 1);
    EXPECT_EQ(ToJsonText(Profile().GetMaps().Maps[2]), maps);
}

TEST(Sync, AnAnswerHoldingACountBelowZeroIsRefusedWhole)
{
    TestGame game;
    const int cash = game.Money1();
    const int gems = game.Money2();
    const int stored = Profile().GetItems().GetCount(MONEY1);
    // The last count is a number written as text, which must be refused just like the plain ones.
    for (const char* count : {"-1", "-1000000", "\"-5\""})
    {
        SCOPED_TRACE(count);
        // Doubled braces are how fmt writes single ones: for -1 the answer is {"user": {"items":
        // {"1": -1, "2": 900}}}. The 900 is valid by itself, so unchanged gems show that no part
        // of the answer was applied.
        game.Server().AnswerWith("fllogs2", fmt::format(R"({{"user": {{"items": {{"1": {}, "2": 900}}}}}})", count));
        ServerLogs::ShareSuccess();
        Game::MobileServiceProvider().SendTmpLogToServer();
        game.Frames(2);
        EXPECT_EQ(game.Money1(), cash);
        EXPECT_EQ(game.Money2(), gems);
        EXPECT_EQ(Profile().GetItems().GetCount(MONEY1), stored);
    }
    game.TakeErrors();
}

TEST(Sync, WindowsAreReportedWithTheirParameters)
{
    TestGame game;
    // The value 5 serves as a tag by which this window's events are found among all the entries at
    // the end.
    const Ref<InfoWindow> window = InfoWindow::Of("Title", "Text", true, false, true, {{"val", ToJson(5)}});
    game.Wait(1);
    EXPECT_EQ(ServerLogs::GetLastWindow(), window->ClassName());
    // Only a clip of the log would have parameters to give, and none is kept.
    EXPECT_TRUE(ServerLogs::GetLastLogParams().IsNull());
    window->Close();
    game.Wait(1);
    EXPECT_EQ(ServerLogs::GetLastWindow(), "");
    ASSERT_TRUE(WaitUntilUploaded(game));

    std::vector<std::string> events;
    // Not const on purpose of the lookup: on a mutable Json, operator[] adds a missing key as
    // null, so entries without data or val simply don't match.
    for (Json& entry : game.Server().Entries(Game::User().Uid()))
        if (entry["req"]["data"]["val"] == 5)
            events.push_back(entry["req"]["act"]);
    EXPECT_THAT(events, ElementsAre("winOpen", "w_show", "winClose"));
}

TEST(Sync, ACrashReportArrivesWithoutSecrets)
{
    TestGame game({.Until = StartUntil::Loaded});
    GameLogger::Error("The till is on fire");
    game.Frames(2);
    game.TakeErrors();

    const std::vector<server::Report> reports = game.Server().Reports();
    ASSERT_THAT(reports, SizeIs(1));
    EXPECT_TRUE(reports[0].IsCrash);
    // The uid belongs in the report, to tell whose it is. The two keys and the salt that requests
    // are signed with must not appear in its text.
    EXPECT_EQ(reports[0].Uid, Game::User().Uid());
    EXPECT_THAT(reports[0].Text, HasSubstr("The till is on fire"));
    EXPECT_THAT(reports[0].Text, Not(HasSubstr(Game::User().RegisterData().AuthKey())));
    EXPECT_THAT(reports[0].Text, Not(HasSubstr(Game::User().RegisterData().MobileAuthKey())));
    EXPECT_THAT(reports[0].Text, Not(HasSubstr(BuildSettings::Instance().SigningSalt)));
}

TEST(Sync, AReloadOutlastsAFailedTransferAndLosesNothing)
{
    TestGame game;
    const std::optional<int> sessionKey = Game::SessionKey();
    game.Server().Misbehave(Fault::DropAnswer, "reset_moves", 1);
    Game::ServiceProvider().RequestPromise(LocalResetMovesOperation{});
    Mark(1);
    Profile().GetItems().AddItem(MONEY1, 123);

    // No frame passes between the changes and the reload, so the mark and the money have to come
    // through while the transfer is still unfinished.
    GameReloader::Reload(false, false);
    game.Start();
    EXPECT_EQ(StoredMark(), 1);
    EXPECT_EQ(game.Money1(), 123);
    // A reload continues the same session, so the key must be the one from before it.
    EXPECT_EQ(Game::SessionKey(), sessionKey);
    ASSERT_TRUE(WaitUntilUploaded(game));
    EXPECT_THAT(MarksOnServer(game), ElementsAre(1));
}

TEST(Sync, AGameWhoseOwnServerLostItsAccountRegistersAgainAndPlaysOnWithItsProgress)
{
    namespace fs = std::filesystem;
    const TempFolder elsewhere;
    std::optional<TestGame> game(std::in_place);
    int mark = 0;
    // Both rounds use the same game and numbering: the first leaves marks 1 and 2, the second 3
    // and 4.
    for (const bool isLink : {false, true})
    {
        SCOPED_TRACE(isLink ? "the database is a link" : "the database is lost");
        Mark(++mark);
        Profile().GetItems().AddItem(MONEY2, 500);
        // Brings the profile to disk before the values to compare are read, as the quit below must
        // find them saved.
        LocalServiceProvider::Current().Commit();
        game->Frames();
        const int gems = Profile().GetItems().GetCount(MONEY2);
        const int step = game->TutorStep();
        ASSERT_TRUE(WaitUntilUploaded(*game));
        const std::string key = Game::User().RegisterData().MobileAuthKey();

        Restart(game, {.Until = StartUntil::Loaded, .Meanwhile = [&](const fs::path& folder) {
                           const fs::path database = folder / "server/server.db";
                           fs::copy_file(database, elsewhere.Path() / "server.db",
                                         fs::copy_options::overwrite_existing);
                           // The empty ending is the database itself, the others are the files
                           // SQLite keeps beside it. One left behind would belong to a database
                           // that is no longer there.
                           for (const char* ending : {"", "-wal", "-shm", "-journal"})
                               fs::remove(database.string() + ending);
                           // The link leads to a copy of the old database. A new key is expected
                           // all the same, so that copy must not be taken up.
                           if (isLink)
                               fs::create_symlink(elsewhere.Path() / "server.db", database);
                       }});
        ASSERT_TRUE(game->WaitUntil(IsConnected, 50));
        game->TakeErrors();
        // A new account, whose uid a new database may give again; as at every registration, the player is asked again
        // to agree to the terms.
        EXPECT_NE(Game::User().RegisterData().MobileAuthKey(), key);
        EXPECT_FALSE(Game::User().RegisterData().IsGDPRConfirmed());
        EXPECT_EQ(StoredMark(), mark);
        EXPECT_EQ(Profile().GetItems().GetCount(MONEY2), gems);
        EXPECT_EQ(game->TutorStep(), step);
        game->Start();
        Mark(++mark);
        ASSERT_TRUE(WaitUntilUploaded(*game));
        // Contains rather than ElementsAre: the mark made after the new registration has to
        // arrive, while nothing is claimed about the earlier ones.
        EXPECT_THAT(MarksOnServer(*game), Contains(mark));
        EXPECT_EQ(StoredMark(), mark);
    }
}

TEST(Sync, DeletingTheAccountLeavesNothingOfItOnEitherSide)
{
    TestGame game;
    const std::string uid = Game::User().Uid();
    const std::string key = Game::User().RegisterData().MobileAuthKey();
    Mark(1);
    Profile().GetItems().AddItem(MONEY1, 123);

    // The confirmation is given in lower case and must be accepted like that.
    Game::User().RemoveProfile(Strings::ToLower(Game::Settings().GetDeleteConfirmStringForLang("en")));
    // The removal takes effect over some frames. Starting before the game has unloaded would go on
    // with the old account.
    ASSERT_TRUE(game.WaitUntil([&] { return !game.IsLoaded(); }));
    game.Start();
    ASSERT_TRUE(WaitUntilUploaded(game));

    EXPECT_THAT(game.Server().Uids(), Not(Contains(uid)));
    EXPECT_NE(Game::User().RegisterData().MobileAuthKey(), key);
    EXPECT_EQ(StoredMark(), 0);
    EXPECT_THAT(MarksOnServer(game), IsEmpty());
    const std::vector<Json> entries = game.Server().Entries(Game::User().Uid());
    // The new account numbers its entries from 1 again instead of carrying on from the deleted
    // one.
    EXPECT_EQ(entries.at(0)["req"]["seq"], 1);
    EXPECT_FALSE(entries.at(0)["res"].contains("c_items"));
}

}
}
