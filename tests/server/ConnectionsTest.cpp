#include "server/Connections.h"
#include "server/Admission.h"
#include "server/Bodies.h"
#include "server/Holdings.h"
#include "server/Peers.h"

#include <fmt/core.h>
#include <gmock/gmock.h>

#include <map>
#include <tuple>

#include <net/if.h>

namespace tillwave::server
{
namespace
{

using testing::ElementsAre;
using testing::IsEmpty;
using testing::UnorderedElementsAre;

namespace ip = boost::asio::ip;

TEST(Peers, GroupAnAddressByItsBytesAndItsNetworkByAWiderPrefix)
{
    const std::string link = fmt::format("fe80::/10%{}", if_nametoindex("lo"));
    struct Case
    {
        std::string Peer;
        std::string Address;
        std::string Network;
    };
    for (const Case& each : std::initializer_list<Case>{
             {"198.51.100.7", "198.51.100.7/32", "198.51.100.0/24"},
             {"::ffff:198.51.100.7", "198.51.100.7/32", "198.51.100.0/24"},
             {"2001:db8:1:2:3:4:5:6", "2001:db8:1:2::/64", "2001:db8:1::/48"},
             {"2001:0db8:0001:0002::9", "2001:db8:1:2::/64", "2001:db8:1::/48"},
             {"2001:db8:1:ff00::1", "2001:db8:1:ff00::/64", "2001:db8:1::/48"},
             {"127.3.4.5", "127.3.4.5/32", "loopback"},
             {"::ffff:127.0.0.1", "127.0.0.1/32", "loopback"},
             {"::1", "::/64", "loopback"},
             // However an attacker on the same link picks them, the link-local addresses of one interface are one.
             {"fe80::1a%lo", link, link},
             {"fe80:7:8:9::1b%lo", link, link},
             {"febf::1%lo", link, link},
             {"fe80::1a%7", "fe80::/10%7", "fe80::/10%7"},
         })
    {
        const ip::address address = ip::make_address(each.Peer);
        EXPECT_EQ(AddressOf(address), each.Address) << each.Peer;
        EXPECT_EQ(NetworkOf(address), each.Network) << each.Peer;
        EXPECT_EQ(NetworkOf(std::string_view(each.Peer)), each.Network) << each.Peer;
    }
    EXPECT_EQ(NetworkOf(std::string_view("not an address")), NetworkOf(std::string_view("")));
}

/// Connections that note their closing instead of closing a socket.
class ConnectionsTest : public testing::Test
{
protected:
    Connections::Id Open(const std::string& peer)
    {
        const ip::address address = ip::make_address(peer);
        const std::optional<Connections::Id> id = connections.Open(AddressOf(address), NetworkOf(address));
        EXPECT_TRUE(id) << peer;
        if (id)
            connections.Hold(*id, [this, id = *id] { closed.push_back(id); });
        return id.value_or(0);
    }

    Connections::Id Answering(const std::string& peer)
    {
        const Connections::Id id = Open(peer);
        connections.Mark(id, Connections::Use::Answering);
        return id;
    }

    ConnectionLimits limits{.Total = 12, .PerAddress = 4, .AnsweringPerAddress = 2, .AnsweringPerNetwork = 3};
    Connections connections{limits, 1000};
    std::vector<Connections::Id> closed;
};

TEST_F(ConnectionsTest, AnAddressIsAnIPv6Slash64AndAnIPv4MappedOrNot)
{
    for (const std::vector<std::string>& one :
         {std::vector<std::string>{"2001:db8::1", "2001:db8::2:1", "2001:db8::ffff:1:2", "2001:db8::3", "2001:db8::4"},
          {"198.51.100.7", "::ffff:198.51.100.7", "198.51.100.7", "::ffff:198.51.100.7", "198.51.100.7"}})
    {
        closed.clear();
        std::vector<Connections::Id> ids;
        for (const std::string& peer : one)
            ids.push_back(Open(peer));
        // The fifth of one address makes its oldest give way; another /64 or another address is another.
        EXPECT_THAT(closed, ElementsAre(ids[0])) << one[0];
        Open(one[0].starts_with("2001") ? "2001:db8:0:1::1" : "198.51.100.8");
        EXPECT_THAT(closed, ElementsAre(ids[0])) << one[0];
        for (Connections::Id id : ids)
            connections.Leave(id);
    }
}

TEST_F(ConnectionsTest, AnswersBeyondTheBoundsOfAnAddressOrANetworkAreCutOldestFirstOfTheAddressThatHasTheMost)
{
    // An address's third answer cuts its first.
    const Connections::Id first = Answering("2001:db8:1:1::1");
    const Connections::Id second = Answering("2001:db8:1:1::2");
    Answering("2001:db8:1:1::3");
    EXPECT_THAT(closed, ElementsAre(first));

    // The network's fourth cuts the oldest of the address that has the most, here the same /64, whoever starts it.
    const Connections::Id other = Answering("2001:db8:1:2::1");
    EXPECT_THAT(closed, ElementsAre(first));
    Answering("2001:db8:1:3::1");
    EXPECT_THAT(closed, ElementsAre(first, second));

    // Other networks are not touched, and a connection being worked on is never cut.
    closed.clear();
    const Connections::Id busy = Open("2001:db8:1:2::9");
    connections.Mark(busy, Connections::Use::Busy);
    Answering("2001:db8:2::1");
    Answering("192.0.2.1");
    const Connections::Id mapped = Answering("::ffff:192.0.2.2");
    Answering("192.0.2.3");
    EXPECT_THAT(closed, IsEmpty());
    // An IPv4 network counts its addresses mapped into IPv6 with the others.
    Answering("192.0.2.2");
    EXPECT_THAT(closed, ElementsAre(mapped));
    connections.Leave(busy);
    connections.Leave(other);
}

TEST_F(ConnectionsTest, BeyondTheAnswersOfANetworkOrTheirBytesWhoeverHoldsTheMostGivesWayItsSlowestFirst)
{
    struct Answer
    {
        std::string Peer;
        std::size_t Bytes;
        /// What its client took in the last while; none when it has not been paced yet.
        std::optional<std::uint64_t> Pace;
    };
    struct Case
    {
        std::string Name;
        /// In the order they begin; the last is the newcomer.
        std::vector<Answer> Answers;
        /// Of the answers, by their index.
        std::vector<std::size_t> Cut;
        bool NewcomerBegins;
    };
    for (const Case& each : std::initializer_list<Case>{
             {"of an address, its slowest, not its oldest",
              {{"192.0.2.1", 4, 900}, {"192.0.2.1", 4, 5}, {"192.0.2.1", 4, 70}},
              {1},
              true},
             {"of those not paced yet, the oldest",
              {{"192.0.2.1", 4, {}}, {"192.0.2.1", 4, {}}, {"192.0.2.1", 4, {}}},
              {0},
              true},
             {"a paced one before one that is not",
              {{"192.0.2.1", 4, {}}, {"192.0.2.1", 4, 9000}, {"192.0.2.1", 4, {}}},
              {1},
              true},
             {"one answer larger than the bound alone", {{"192.0.2.1", 40, {}}}, {}, true},
             {"of a network, its address that holds the most bytes, not its slowest",
              {{"192.0.2.1", 6, 900}, {"192.0.2.2", 3, 5}, {"192.0.2.3", 2, {}}},
              {0},
              true},
             {"a newcomer that would hold the most of its network, not one that holds less",
              {{"192.0.2.1", 4, 0}, {"192.0.2.2", 40, {}}},
              {},
              false},
             {"of all, the slowest of the address that holds the most of the network that holds the most",
              {{"192.0.2.1", 8, 0}, {"198.51.100.1", 9, 50}, {"198.51.100.2", 1, 0}, {"203.0.113.1", 8, {}}},
              {1},
              true},
             {"a newcomer whose network would hold the most of all, not the networks that hold less",
              {{"192.0.2.1", 8, 3}, {"198.51.100.1", 9, 0}, {"203.0.113.1", 10, {}}},
              {},
              false},
             {"a newcomer whose network comes to hold as much as another's takes the room from its own",
              {{"192.0.2.1", 9, 0}, {"198.51.100.1", 9, 50}, {"203.0.113.1", 4, 100}, {"203.0.113.1", 5, {}}},
              {2},
              true},
             {"beyond a network's answers, its address that has the most",
              {{"192.0.2.1", 1, {}}, {"192.0.2.2", 1, {}}, {"192.0.2.2", 1, {}}, {"192.0.2.3", 1, {}}},
              {1},
              true},
             {"a newcomer whose address comes to have as many as another",
              {{"192.0.2.1", 1, {}}, {"192.0.2.2", 1, {}}, {"192.0.2.3", 1, {}}, {"192.0.2.4", 1, {}}},
              {},
              false},
         })
    {
        Connections registry(
            {.AnsweringPerAddress = 8, .AnsweringPerNetwork = 3, .AnswerBytesPerNetwork = 10, .AnswerBytes = 25}, 1000);
        std::vector<std::size_t> cut;
        bool begins = false;
        for (std::size_t index = 0; index < each.Answers.size(); ++index)
        {
            const Answer& answer = each.Answers[index];
            const ip::address address = ip::make_address(answer.Peer);
            const Connections::Id id = registry.Open(AddressOf(address), NetworkOf(address)).value();
            registry.Hold(id, [&cut, index] { cut.push_back(index); });
            begins = registry.Answer(id, answer.Bytes);
            if (answer.Pace)
                registry.Paced(id, *answer.Pace);
        }
        EXPECT_EQ(cut, each.Cut) << each.Name;
        EXPECT_EQ(begins, each.NewcomerBegins) << each.Name;
    }
}

TEST(Holdings, TheNetworkThatHoldsTheMostGivesWayThenItsAddressThatHoldsTheMostAndOfThoseThatHoldAsMuchTheNewcomers)
{
    struct Case
    {
        const char* Name;
        /// Who holds what: "address network amount", the newcomer's last.
        std::vector<std::tuple<std::string, std::string, std::size_t>> Held;
        /// Who gives way in all, and of the newcomer's network.
        std::string First;
        std::string FirstOfItsNetwork;
    };
    for (const auto& [name, held, first, firstOfItsNetwork] : std::initializer_list<Case>{
             {"a crowd of many addresses before a household of a few",
              {{"c1", "C", 2}, {"c2", "C", 2}, {"c3", "C", 2}, {"h1", "H", 5}},
              "c1",
              "h1"},
             {"one that holds less never", {{"big", "B", 9}, {"small", "S", 1}}, "big", "small"},
             {"a newcomer that comes to hold as much takes the room from itself",
              {{"p1", "P", 4}, {"n1", "N", 3}, {"n1", "N", 1}},
              "n1",
              "n1"},
             {"of a network, its address that holds the most",
              {{"a1", "A", 1}, {"a2", "A", 6}, {"a3", "A", 2}, {"b1", "B", 5}, {"a3", "A", 1}},
              "a2",
              "a2"},
         })
    {
        Holdings holdings;
        for (const auto& [address, network, amount] : held)
            holdings.Add(address, network, amount);
        const auto& [newcomer, itsNetwork, amount] = held.back();
        const std::string most(holdings.Most(itsNetwork));
        EXPECT_EQ(holdings.MostOf(most, newcomer), first) << name;
        EXPECT_EQ(holdings.MostOf(itsNetwork, newcomer), firstOfItsNetwork) << name;
    }

    // Given back, a holder is forgotten, and the next gives way.
    Holdings holdings;
    holdings.Add("a1", "A", 6);
    holdings.Add("b1", "B", 4);
    holdings.Remove("a1", "A", 3);
    EXPECT_EQ(holdings.Most(), "B");
    holdings.Remove("a1", "A", 5);
    EXPECT_EQ(holdings.OfNetwork("A"), 0u);
    EXPECT_EQ(holdings.Total(), 4u);
    holdings.Remove("b1", "B", 4);
    EXPECT_EQ(holdings.Most(), "");
    EXPECT_EQ(holdings.MostOf("B"), "");
}

TEST(Bodies, BeyondABoundTheSlowestBodyOfTheAddressThatHoldsTheMostOfTheNetworkThatHoldsTheMostGivesWay)
{
    // Bounds of 8, 16 and 24 units.
    constexpr std::size_t UNIT = 64 << 10;
    Bodies bodies(8 * UNIT, 16 * UNIT, 24 * UNIT);
    const Bodies::Clock::time_point start;
    std::map<std::string, Bodies::Id> ids;
    std::vector<std::string> cut;
    struct Step
    {
        /// "address.body"; the address's network is its first letter.
        std::string Body;
        int Began;
        std::size_t Units;
        int Now;
        std::vector<std::string> Cut;
    };
    for (const auto& [body, began, units, now, expected] : std::initializer_list<Step>{
             {"a1.slow", 0, 6, 10, {}},
             {"a1.fast", 9, 2, 10, {}},
             // Beyond its address's bound, the slower of the address goes.
             {"a1.fast", 9, 3, 11, {"a1.slow"}},
             {"a2.one", 11, 7, 12, {}},
             {"b1.one", 11, 6, 12, {}},
             // Beyond its network's, the network's address that holds the most; the newcomer's own, holding as much.
             {"a3.one", 12, 7, 13, {"a3.one"}},
             {"c1.one", 12, 8, 13, {}},
             // Beyond the bound in all, the network that holds the most, and not the newcomer that holds less.
             {"d1.one", 13, 1, 14, {"a2.one"}},
             // A body that has just begun counts as the fastest.
             {"b1.one", 11, 7, 15, {}},
             {"b1.new", 15, 2, 15, {"b1.one"}},
         })
    {
        cut.clear();
        const std::string address = body.substr(0, body.find('.'));
        if (!ids.contains(body))
            ids[body] = bodies.Begin(address, address.substr(0, 1), start + std::chrono::seconds(began),
                                     [&cut, body] { cut.push_back(body); });
        const bool stands = bodies.Hold(ids[body], units * UNIT, units * UNIT, start + std::chrono::seconds(now));
        EXPECT_EQ(cut, expected) << body << " " << units;
        EXPECT_EQ(stands, std::ranges::count(expected, body) == 0) << body;
    }
    // What is held: a1.fast 3, c1 8, d1 1, b1.new 2; one that gave way counts nothing.
    EXPECT_EQ(bodies.Held(), 14 * UNIT);
    bodies.End(ids["c1.one"]);
    EXPECT_EQ(bodies.Held(), 6 * UNIT);
    EXPECT_FALSE(bodies.Hold(ids["a1.slow"], UNIT, UNIT, start));
}

TEST_F(ConnectionsTest, AtTheBoundOfAllTheNetworkThatHoldsTheMostGivesWayIdleThenAnsweredThenSubscribed)
{
    const auto subscriber = std::make_shared<int>();
    const auto subscribed = [&](const std::string& peer, const std::string& channel) {
        const Connections::Id id = Open(peer);
        connections.Subscribe(id, subscriber, {channel});
        return id;
    };
    const auto busy = [&](const std::string& peer) {
        const Connections::Id id = Open(peer);
        connections.Mark(id, Connections::Use::Busy);
        return id;
    };
    std::vector<Connections::Id> held;
    for (int one = 0; one < 4; ++one)
        held.push_back(subscribed("127.0.0.2", fmt::format("channel {}", one)));
    const Connections::Id mine = subscribed("127.0.0.3", "mine");
    for (int one = 0; one < 3; ++one)
        held.push_back(Answering(fmt::format("198.51.{}.1", one)));
    held.push_back(Open("127.0.0.4"));
    held.push_back(Open("127.0.0.4"));
    busy("127.0.0.4");
    held.push_back(Answering("203.0.113.5"));
    ASSERT_EQ(connections.Count(), 12u);

    // Newcomers of this machine, each being worked on at once. Its network holds the most, so it gives way first: its
    // address that holds the most, that address's idle connections before its subscriptions. Then of the networks
    // holding one each, the oldest answers.
    for (int newcomer = 0; newcomer < 11; ++newcomer)
        busy(fmt::format("127.0.2.{}", newcomer));
    EXPECT_THAT(closed, ElementsAre(held[0], held[7], held[1], held[8], held[2], held[3], mine, held[4], held[5],
                                    held[6], held[9]));
    // Nothing is left that may give way.
    EXPECT_FALSE(connections.Open("127.0.3.1/32", "loopback"));
}

TEST_F(ConnectionsTest, TheNetworkThatHoldsTheMostGivesWayFirstThenItsAddressThatHoldsTheMost)
{
    // Six /64s of one /48 with one connection each, a household of two (one mapped into IPv6), two link-local
    // connections of one interface, and two addresses of an IPv4 /24.
    std::vector<Connections::Id> held;
    for (const char* peer : {"2001:db8:1:1::1", "2001:db8:1:2::1", "2001:db8:1:3::1", "2001:db8:1:4::1",
                             "2001:db8:1:5::1", "2001:db8:1:6::1", "198.51.100.7", "::ffff:198.51.100.7", "fe80::1%lo",
                             "fe80::2:1%lo", "203.0.113.1", "203.0.113.2"})
        held.push_back(Open(peer));
    ASSERT_EQ(connections.Count(), 12u);

    // Newcomers of another network, each being worked on at once. The /48 gives way until it holds no more than the
    // others; then of the networks holding as many, the one whose address holds the most, oldest first.
    for (int newcomer = 0; newcomer < 12; ++newcomer)
        connections.Mark(Open(fmt::format("192.0.2.{}", newcomer)), Connections::Use::Busy);
    EXPECT_THAT(closed, ElementsAre(held[0], held[1], held[2], held[3], held[6], held[8], held[4], held[10], held[5],
                                    held[7], held[9], held[11]));
    EXPECT_FALSE(connections.Open("192.0.3.1/32", "192.0.3.0/24"));
}

TEST_F(ConnectionsTest, TheNewcomerCountsWithItsAddressAndNetworkWhenOneGivesWay)
{
    struct Case
    {
        std::string Name;
        /// In the order they come, each peer with what its connections do: idle, answering, subscribed or busy.
        std::vector<std::pair<std::string, std::string>> Held;
        std::string Newcomer;
        /// The peer whose connection gives way; none when the newcomer is refused.
        std::string GivesWay;
    };
    const std::vector<std::pair<std::string, std::string>> crowdOf48{{"2001:db8:1:1::1", "ii"},
                                                                     {"2001:db8:1:2::1", "ii"},
                                                                     {"2001:db8:1:3::1", "ii"},
                                                                     {"2001:db8:1:4::1", "ii"},
                                                                     {"2001:db8:1:5::1", "ii"}};
    std::vector<std::pair<std::string, std::string>> singles;
    for (int one = 1; one <= 9; ++one)
        singles.emplace_back(fmt::format("2001:db8:1:{}::1", one), "i");
    const auto after = [](std::vector<std::pair<std::string, std::string>> first,
                          const std::vector<std::pair<std::string, std::string>>& then) {
        first.insert(first.end(), then.begin(), then.end());
        return first;
    };
    for (const Case& each : std::vector<Case>{
             {"a crowd of one /48 that holds as much as the player's address, which came first",
              after({{"2001:db8:1:ff::1", "si"}}, crowdOf48), "2001:db8:1:3::2", "2001:db8:1:3::1"},
             {"the same of an IPv4 /24",
              {{"198.51.100.7", "si"},
               {"198.51.100.8", "ii"},
               {"198.51.100.9", "ii"},
               {"::ffff:198.51.100.10", "ii"},
               {"198.51.100.11", "ii"},
               {"203.0.113.1", "ii"}},
              "198.51.100.9",
              "198.51.100.9"},
             {"a crowd's network that holds as much as the player's",
              {{"198.51.100.7", "si"},
               {"198.51.100.8", "ii"},
               {"203.0.113.1", "ii"},
               {"203.0.113.2", "ii"},
               {"2001:db8:2::1", "ii"},
               {"2001:db8:2:1::1", "ii"}},
              "203.0.113.3",
              "203.0.113.1"},
             {"a player's address that holds the most of its network", after({{"2001:db8:1:ff::1", "sii"}}, singles),
              "2001:db8:1:a::1", "2001:db8:1:ff::1"},
             {"a newcomer at its address's bound, whatever others hold",
              {{"198.51.100.7", "iiii"}, {"2001:db8:1:1::1", "iiii"}, {"2001:db8:1:2::1", "iiii"}},
              "198.51.100.7",
              "198.51.100.7"},
             {"nothing that may give way",
              {{"198.51.100.7", "bbbb"}, {"203.0.113.1", "bbbb"}, {"192.0.2.1", "bbbb"}},
              "198.51.100.8",
              ""},
         })
    {
        Connections registry(limits, 1000);
        std::map<Connections::Id, std::string> peers;
        std::vector<std::string> gone;
        int channel = 0;
        const auto open = [&](const std::string& peer) {
            const ip::address address = ip::make_address(peer);
            const std::optional<Connections::Id> id = registry.Open(AddressOf(address), NetworkOf(address));
            if (id)
                registry.Hold(*id, [&, id = *id] { gone.push_back(peers.at(id)); });
            return id;
        };
        for (const auto& [peer, uses] : each.Held)
            for (const char use : uses)
            {
                const Connections::Id id = open(peer).value();
                peers[id] = peer;
                if (use == 's')
                    registry.Subscribe(id, std::make_shared<int>(), {fmt::format("channel {}", ++channel)});
                else if (use != 'i')
                    registry.Mark(id, use == 'a' ? Connections::Use::Answering : Connections::Use::Busy);
            }
        ASSERT_EQ(registry.Count(), 12u) << each.Name;
        ASSERT_THAT(gone, IsEmpty()) << each.Name;

        const std::optional<Connections::Id> newcomer = open(each.Newcomer);
        EXPECT_EQ(newcomer.has_value(), !each.GivesWay.empty()) << each.Name;
        EXPECT_EQ(gone, each.GivesWay.empty() ? std::vector<std::string>() : std::vector{each.GivesWay}) << each.Name;
        EXPECT_EQ(registry.Count(), 12u) << each.Name;
    }
}

TEST_F(ConnectionsTest, AnAddressLeavesAnswersFromOneCutAbandonedOrUnacknowledgedUntilItTakesOne)
{
    const Connections::Id player = Answering("198.51.100.7");
    const Connections::Id again = Open("::ffff:198.51.100.7");
    const Connections::Id crowd = Answering("198.51.100.8");
    const Connections::Id other = Open("198.51.100.8");
    EXPECT_FALSE(connections.LeavesAnswers(crowd));

    // Its client gone before the answer was taken; or cut, here by the network's bound of answers.
    connections.Leave(crowd);
    EXPECT_TRUE(connections.LeavesAnswers(other));
    Answering("::ffff:198.51.100.9");
    const Connections::Id cut = Answering("198.51.100.10");
    EXPECT_FALSE(connections.LeavesAnswers(again));
    Answering("198.51.100.7");
    EXPECT_THAT(closed, ElementsAre(player));
    EXPECT_FALSE(connections.LeavesAnswers(cut));
    EXPECT_TRUE(connections.LeavesAnswers(again));

    // One answer taken clears it, and one handed whole to the system but left unacknowledged marks it again; another
    // address of the network was never marked.
    connections.Mark(other, Connections::Use::Answering);
    connections.Mark(other, Connections::Use::Idle);
    EXPECT_TRUE(connections.LeavesAnswers(other));
    connections.Took(other, true);
    EXPECT_FALSE(connections.LeavesAnswers(other));
    connections.Took(other, false);
    EXPECT_TRUE(connections.LeavesAnswers(other));
    connections.Took(other, true);
    EXPECT_FALSE(connections.LeavesAnswers(Open("198.51.100.12")));
}

/// Requests that note when they start.
class AdmissionTest : public testing::Test
{
protected:
    void Queue(Admission::Id id, const std::string& address, const std::string& network, bool isThere = true,
               bool leavesAnswers = false)
    {
        admission.Queue(id, address, network, leavesAnswers, [this, id, isThere] {
            if (isThere)
                started.push_back(id);
            return isThere;
        });
    }

    Admission admission{3, 2, 3};
    std::vector<Admission::Id> started;
};

TEST_F(AdmissionTest, OneAddressQueueNeverStandsBeforeAnothersFirstRequest)
{
    // Three workers; an address may have two requests worked on, a network three.
    for (Admission::Id id = 1; id <= 6; ++id)
        Queue(id, "a", "n");
    EXPECT_THAT(started, ElementsAre(1, 2));
    Queue(7, "b", "n");
    Queue(8, "b", "n");
    Queue(9, "c", "m");
    EXPECT_THAT(started, ElementsAre(1, 2, 7));
    admission.Done(7);
    EXPECT_THAT(started, ElementsAre(1, 2, 7, 9));

    // The fewest worked on go first, networks and then their addresses: b's second before a's third.
    admission.Done(1);
    EXPECT_THAT(started, ElementsAre(1, 2, 7, 9, 8));
    admission.Done(9);
    admission.Done(2);
    admission.Done(8);
    EXPECT_THAT(started, ElementsAre(1, 2, 7, 9, 8, 3, 4));
    EXPECT_EQ(admission.Waiting(), 2u);
}

TEST_F(AdmissionTest, AnAddressThatLeavesItsAnswersWaitsBehindTheOthersOfItsNetworkAndLeavesThemAPlace)
{
    // A crowd's addresses, whose answers go untaken: of the network's three places, one is kept.
    for (Admission::Id id = 1; id <= 5; ++id)
        Queue(id, fmt::format("crowd {}", id), "n", true, true);
    EXPECT_THAT(started, ElementsAre(1, 2));

    // A player of the same network takes it, and goes before the crowd, as does one already worked on.
    Queue(6, "player", "n");
    Queue(7, "household", "n");
    EXPECT_THAT(started, ElementsAre(1, 2, 6));
    admission.Done(1);
    Queue(8, "household", "n");
    admission.Done(6);
    EXPECT_THAT(started, ElementsAre(1, 2, 6, 7, 8));
    // A worker is free, but the crowd has none of the kept place.
    admission.Done(2);
    EXPECT_THAT(started, ElementsAre(1, 2, 6, 7, 8));
    admission.Done(7);
    EXPECT_THAT(started, ElementsAre(1, 2, 6, 7, 8, 3));

    // Once it takes its answers, an address waits as any other.
    Queue(9, "crowd 1", "n");
    admission.Done(8);
    EXPECT_THAT(started, ElementsAre(1, 2, 6, 7, 8, 3, 9));
    admission.Done(3);
    EXPECT_THAT(started, ElementsAre(1, 2, 6, 7, 8, 3, 9, 4));
}

TEST_F(AdmissionTest, ThoseWhoseRequestsCostTheLeastGoFirstAmongNetworksAndTheirAddresses)
{
    struct Request
    {
        std::string Address;
        std::string Network;
        std::uint64_t Cost = 0;
    };
    struct Case
    {
        std::string Name;
        /// Worked on one after another, at these costs.
        std::vector<Request> Done;
        /// Then these come, in this order, while the one worker is busy.
        std::vector<Request> Waiting;
        /// The order in which those start, by their place among them.
        std::vector<int> Started;
    };
    for (const Case& each : std::vector<Case>{
             {"networks that cost the same", {}, {{"a", "n"}, {"b", "m"}, {"c", "o"}}, {0, 1, 2}},
             {"networks whose batches cost much, before a player's first request",
              {{"a", "n", 100}, {"b", "m", 100}},
              {{"a", "n"}, {"b", "m"}, {"c", "o"}},
              {2, 0, 1}},
             {"the addresses of a network, one of which cost much",
              {{"crowd", "n", 100}, {"crowd", "n", 100}},
              {{"crowd", "n"}, {"player", "n"}, {"household", "n"}},
              {1, 2, 0}},
             {"a network that cost less than another, though more than none",
              {{"a", "n", 100}, {"b", "m", 10}},
              {{"a", "n"}, {"b", "m"}, {"c", "o"}},
              {2, 1, 0}},
             {"a network whose cheap request came just before its next batch, and one whose requests cost less",
              {{"a", "n", 100}, {"a", "n", 1}, {"b", "m", 30}, {"b", "m", 30}},
              {{"a", "n"}, {"b", "m"}},
              {1, 0}},
             {"a network whose dear request is worn down by the cheap ones since, and one whose requests cost more "
              "than those",
              {{"a", "n", 100},
               {"a", "n", 20},
               {"a", "n", 20},
               {"a", "n", 20},
               {"a", "n", 20},
               {"a", "n", 20},
               {"b", "m", 40},
               {"b", "m", 40}},
              {{"a", "n"}, {"b", "m"}},
              {0, 1}},
             {"a player whose network's other address sends batches, and a network whose requests cost more than the "
              "player's",
              {{"player", "n", 1}, {"crowd", "n", 100}, {"b", "m", 60}},
              {{"player", "n"}, {"b", "m"}},
              {0, 1}},
         })
    {
        Admission one{1, 2, 3};
        std::vector<Admission::Id> order;
        Admission::Id id = 0;
        const auto queue = [&](const Request& request) {
            ++id;
            one.Queue(id, request.Address, request.Network, false, [&order, id] {
                order.push_back(id);
                return true;
            });
            return id;
        };
        for (const Request& request : each.Done)
            one.Done(queue(request), request.Cost);
        order.clear();
        const Admission::Id busy = queue({"busy", "elsewhere"});
        const Admission::Id first = id + 1;
        for (const Request& request : each.Waiting)
            queue(request);
        one.Done(busy);
        for (std::size_t done = 0; done < each.Waiting.size() && done < order.size(); ++done)
            one.Done(order[done]);
        std::vector<int> started;
        for (Admission::Id request : std::vector(order.begin() + 1, order.end()))
            started.push_back(static_cast<int>(request - first));
        EXPECT_EQ(started, each.Started) << each.Name;
    }
}

TEST_F(AdmissionTest, APlayerWhoseRequestsCostLittleGoesBeforeNetworksOfBatchesThatCameBeforeItAfterAQuietWhile)
{
    // One worker. A crowd of networks has each had a batch worked on, and a player a cheap request.
    Admission one{1, 2, 3};
    std::vector<std::string> order;
    Admission::Id id = 0;
    const auto queue = [&](const std::string& network) {
        one.Queue(++id, network, network, false, [&order, network] {
            order.push_back(network);
            return true;
        });
        return id;
    };
    for (int round = 0; round < 2; ++round)
    {
        for (const char* network : {"crowd 1", "crowd 2", "crowd 3", "crowd 4"})
            one.Done(queue(network), 100);
        one.Done(queue("player"), 1);
    }
    // A network that has cost far more comes back alone, and admission's place moves past all of them.
    for (int batch = 0; batch < 5; ++batch)
        one.Done(queue("heavy"), 1000);
    const Admission::Id busy = queue("heavy");

    // While it is worked on, the crowd comes back, and then the player.
    order.clear();
    for (const char* network : {"crowd 1", "crowd 2", "crowd 3", "crowd 4", "player"})
        queue(network);
    one.Done(busy, 1000);
    EXPECT_THAT(order, ElementsAre("player"));
}

TEST_F(AdmissionTest, ARequestWhoseClientHasGoneIsNeverWorkedOn)
{
    for (Admission::Id id = 1; id <= 3; ++id)
        Queue(id, fmt::format("a{}", id), "n");
    Queue(4, "b", "m", false);
    Queue(5, "c", "m");
    Queue(6, "d", "m");
    Queue(7, "e", "m");
    EXPECT_THAT(started, ElementsAre(1, 2, 3));

    // Dropped while waiting, and gone when its turn comes: neither is started, and neither holds a worker.
    admission.Drop(5);
    admission.Done(1);
    admission.Done(2);
    EXPECT_THAT(started, ElementsAre(1, 2, 3, 6, 7));
    admission.Done(3);
    admission.Done(6);
    admission.Done(7);
    EXPECT_EQ(admission.Waiting(), 0u);
    for (Admission::Id id = 8; id <= 10; ++id)
        Queue(id, "f", "o");
    EXPECT_THAT(std::vector(started.begin() + 5, started.end()), ElementsAre(8, 9));
}

}
}
