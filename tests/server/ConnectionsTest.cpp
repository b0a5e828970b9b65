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
            connections.CloseWith(*id, [this, id = *id] { closed.push_back(id); });
        return id.value_or(0);
    }

    Connections::Id Answering(const std::string& peer)
    {
        const Connections::Id id = Open(peer);
        connections.BeginAnswer(id, 0);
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
            connections.End(id);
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
    connections.End(busy);
    connections.End(other);
}

TEST_F(ConnectionsTest, BeyondTheAnswersOfANetworkOrTheirBytesWhoeverGivesWayCutsItsSlowestNeverTheOneThatBegins)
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
        /// Of the answers, by their index; never the newcomer, whose request was worked on.
        std::vector<std::size_t> Cut;
    };
    for (const Case& each : std::initializer_list<Case>{
             {"of an address, its slowest, not its oldest",
              {{"192.0.2.1", 4, 900}, {"192.0.2.1", 4, 5}, {"192.0.2.1", 4, 70}},
              {1}},
             {"of those not paced yet, the oldest",
              {{"192.0.2.1", 4, {}}, {"192.0.2.1", 4, {}}, {"192.0.2.1", 4, {}}},
              {0}},
             {"a paced one before one that is not",
              {{"192.0.2.1", 4, {}}, {"192.0.2.1", 4, 9000}, {"192.0.2.1", 4, {}}},
              {1}},
             {"one answer larger than the bound alone", {{"192.0.2.1", 40, {}}}, {}},
             {"of a network, its address that holds the most bytes, not its slowest",
              {{"192.0.2.1", 6, 900}, {"192.0.2.2", 3, 5}, {"192.0.2.3", 2, {}}},
              {0}},
             {"a newcomer that alone would hold the most of its network, and no other that holds less",
              {{"192.0.2.1", 4, 0}, {"192.0.2.2", 40, {}}},
              {}},
             {"of all, the slowest of the address that holds the most of the network that holds the most",
              {{"192.0.2.1", 8, 0}, {"198.51.100.1", 9, 50}, {"198.51.100.2", 1, 0}, {"203.0.113.1", 8, {}}},
              {1}},
             {"a newcomer whose network alone would hold the most of all, and no network that holds less",
              {{"192.0.2.1", 8, 3}, {"198.51.100.1", 9, 0}, {"203.0.113.1", 10, {}}},
              {}},
             {"a newcomer whose network comes to hold as much as others', the slowest of the others",
              {{"192.0.2.1", 9, 0}, {"198.51.100.1", 9, 50}, {"203.0.113.1", 4, 100}, {"203.0.113.1", 5, {}}},
              {0}},
             {"beyond a network's answers, its address that has the most",
              {{"192.0.2.1", 1, {}}, {"192.0.2.2", 1, {}}, {"192.0.2.2", 1, {}}, {"192.0.2.3", 1, {}}},
              {1}},
             {"a newcomer whose address comes to have as many as others, the oldest of the others not paced yet",
              {{"192.0.2.1", 1, {}}, {"192.0.2.2", 1, {}}, {"192.0.2.3", 1, {}}, {"192.0.2.4", 1, {}}},
              {0}},
         })
    {
        Connections registry(
            {.AnsweringPerAddress = 8, .AnsweringPerNetwork = 3, .AnswerBytesPerNetwork = 10, .AnswerBytes = 25}, 1000);
        std::vector<std::size_t> cut;
        for (std::size_t index = 0; index < each.Answers.size(); ++index)
        {
            const Answer& answer = each.Answers[index];
            const ip::address address = ip::make_address(answer.Peer);
            const Connections::Id id = registry.Open(AddressOf(address), NetworkOf(address)).value();
            registry.CloseWith(id, [&cut, index] { cut.push_back(index); });
            registry.BeginAnswer(id, answer.Bytes);
            if (answer.Pace)
                registry.Paced(id, *answer.Pace);
        }
        EXPECT_EQ(cut, each.Cut) << each.Name;
    }
}

TEST(Holdings, TheNetworkThatHoldsTheMostGivesWayThenItsAddressThatHoldsTheMostAndATieGoesAgainstThoseThere)
{
    struct Case
    {
        const char* Name;
        /// Who holds what: "address network amount", the newcomer's last.
        std::vector<std::tuple<std::string, std::string, std::size_t>> Held;
        /// Who gives way in all, and of the newcomer's network; of those that hold as much, the first by name.
        std::string First;
        std::string FirstOfItsNetwork;
    };
    for (const auto& [name, held, first, firstOfItsNetwork] : std::initializer_list<Case>{
             {"a crowd of many addresses before a household of a few",
              {{"c1", "C", 2}, {"c2", "C", 2}, {"c3", "C", 2}, {"h1", "H", 5}},
              "c1",
              "h1"},
             {"one that holds less never", {{"big", "B", 9}, {"small", "S", 1}}, "big", "small"},
             {"a newcomer whose network comes to hold as much as another's",
              {{"p1", "P", 4}, {"n1", "N", 3}, {"n1", "N", 1}},
              "p1",
              "n1"},
             {"a newcomer whose address comes to hold as much as another of its network",
              {{"a1", "A", 1}, {"a2", "A", 3}, {"a3", "A", 2}, {"a3", "A", 1}},
              "a2",
              "a2"},
             {"of the others that hold as much, the first by their order",
              {{"x2", "X", 1}, {"x3", "X", 1}, {"x1", "X", 1}},
              "x2",
              "x2"},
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
        const auto byName = [](std::string_view one, std::string_view other) { return one < other; };
        EXPECT_EQ(holdings.GivingWayOfAll(itsNetwork, newcomer, byName), first) << name;
        EXPECT_EQ(holdings.GivingWay(itsNetwork, newcomer, byName), firstOfItsNetwork) << name;
    }

    // Given back, a holder is forgotten, and the next gives way.
    Holdings holdings;
    const auto none = [](std::string_view, std::string_view) { return false; };
    holdings.Add("a1", "A", 6);
    holdings.Add("b1", "B", 4);
    holdings.Remove("a1", "A", 3);
    EXPECT_EQ(holdings.GivingWayOfAll("", "", none), "b1");
    holdings.Remove("a1", "A", 5);
    EXPECT_EQ(holdings.OfNetwork("A"), 0u);
    EXPECT_EQ(holdings.Total(), 4u);
    holdings.Remove("b1", "B", 4);
    EXPECT_EQ(holdings.GivingWayOfAll("", "", none), "");
    EXPECT_EQ(holdings.GivingWay("B", "", none), "");
}

TEST(GivingWay, ATieAtEveryBoundGoesAgainstThoseThereTheFirstOfThemToGiveWay)
{
    enum class Bound
    {
        Connections,
        Answers,
        AnswerBytes,
        Bodies
    };
    struct Holder
    {
        std::string Peer;
        /// Connections, answers, or units of bytes.
        std::size_t Amount;
        /// What an answer's client took in the last while, or what a body brought for its time.
        std::uint64_t Pace = 1000;
    };
    struct Case
    {
        std::string Name;
        Bound Of;
        /// Each bound holds 3 of a network (connections: 3 in all); in the order they come.
        std::vector<Holder> Held;
        Holder Newcomer;
        /// The peer that gives way; none when the newcomer does.
        std::string GivesWay;
    };
    // Three addresses of one network that hold one each, as many slow readers of one /24 do, and a fourth that comes.
    const std::vector<Holder> ofA24{{"198.51.100.1", 1, 90}, {"198.51.100.2", 1, 5}, {"198.51.100.3", 1, 40}};
    const std::vector<Holder> ofA48{{"2001:db8:1:1::1", 1, 90}, {"2001:db8:1:2::1", 1, 5}, {"2001:db8:1:3::1", 1, 40}};
    for (const Case& each : std::vector<Case>{
             {"answers of a /24", Bound::Answers, ofA24, {"198.51.100.4", 1}, "198.51.100.2"},
             {"answers of /64s of a /48", Bound::Answers, ofA48, {"2001:db8:1:ff::1", 1}, "2001:db8:1:2::1"},
             {"answers, the newcomer's address holding the most",
              Bound::Answers,
              {{"198.51.100.1", 1, 5}, {"198.51.100.4", 1, 90}, {"198.51.100.4", 1, 900}},
              {"198.51.100.4", 1},
              "198.51.100.4"},
             {"answer bytes of a /24", Bound::AnswerBytes, ofA24, {"198.51.100.4", 1}, "198.51.100.2"},
             {"answer bytes, one that comes to hold as much as another",
              Bound::AnswerBytes,
              {{"198.51.100.1", 2, 5}, {"198.51.100.4", 1, 90}},
              {"198.51.100.4", 1},
              "198.51.100.1"},
             {"bodies of a /24", Bound::Bodies, ofA24, {"198.51.100.4", 1}, "198.51.100.2"},
             {"bodies, one that comes to hold as much as another",
              Bound::Bodies,
              {{"2001:db8:1:1::1", 2, 900}, {"2001:db8:1:2::1", 1, 900}},
              {"2001:db8:1:2::1", 1, 1},
              "2001:db8:1:1::1"},
             {"bodies, the newcomer's address holding the most",
              Bound::Bodies,
              {{"198.51.100.1", 1, 5}, {"198.51.100.4", 2, 900}},
              {"198.51.100.4", 1, 9000},
              "198.51.100.4"},
             {"connections of a network that comes to hold as many as another's, older than theirs",
              Bound::Connections,
              {{"203.0.113.1", 1}, {"198.51.100.1", 1}, {"198.51.100.2", 1}},
              {"203.0.113.2", 1},
              "198.51.100.1"},
             {"connections of an address that comes to hold as many as another of its network",
              Bound::Connections,
              {{"198.51.100.1", 1}, {"198.51.100.2", 2}},
              {"198.51.100.1", 1},
              "198.51.100.2"},
             {"connections, the newcomer's network holding the most",
              Bound::Connections,
              {{"198.51.100.1", 1}, {"203.0.113.1", 1}, {"198.51.100.2", 1}},
              {"198.51.100.3", 1},
              "198.51.100.1"},
         })
    {
        constexpr std::size_t UNIT = 64 << 10;
        const auto bound = [&each](Bound of) -> std::size_t { return each.Of == of ? 3 : 100; };
        Connections connections({.Total = bound(Bound::Connections),
                                 .AnsweringPerNetwork = bound(Bound::Answers),
                                 .AnswerBytesPerNetwork = bound(Bound::AnswerBytes) * UNIT,
                                 .AnswerBytes = 100 * UNIT},
                                1000);
        Bodies bodies(100 * UNIT, bound(Bound::Bodies) * UNIT, 100 * UNIT);
        const Bodies::Clock::time_point now = Bodies::Clock::time_point() + std::chrono::hours(100);
        std::vector<std::string> gone;
        const auto come = [&](const Holder& holder) {
            const ip::address address = ip::make_address(holder.Peer);
            const auto cut = [&gone, peer = holder.Peer] { gone.push_back(peer); };
            if (each.Of == Bound::Bodies)
            {
                // Began as long ago as makes its pace.
                const std::size_t bytes = holder.Amount * UNIT;
                const Bodies::Id id =
                    bodies.Begin(AddressOf(address), NetworkOf(address),
                                 now - std::chrono::microseconds(bytes * 1'000'000 / holder.Pace), cut);
                bodies.Update(id, bytes, bytes, now);
                return;
            }
            const std::size_t count = each.Of == Bound::Connections ? holder.Amount : 1;
            for (std::size_t one = 0; one < count; ++one)
            {
                const std::optional<Connections::Id> id = connections.Open(AddressOf(address), NetworkOf(address));
                if (!id)
                    return gone.push_back("refused " + holder.Peer);
                connections.CloseWith(*id, cut);
                if (each.Of == Bound::Connections)
                    continue;
                connections.BeginAnswer(*id, each.Of == Bound::AnswerBytes ? holder.Amount * UNIT : 4);
                connections.Paced(*id, holder.Pace);
            }
        };
        for (const Holder& holder : each.Held)
            come(holder);
        ASSERT_THAT(gone, IsEmpty()) << each.Name;
        come(each.Newcomer);
        EXPECT_THAT(gone, ElementsAre(each.GivesWay)) << each.Name << ": " << testing::PrintToString(gone);
    }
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
             // Beyond its network's, the network's address that holds the most; of those that hold as much, another's.
             {"a3.one", 12, 7, 13, {"a2.one"}},
             {"c1.one", 12, 8, 13, {}},
             // Beyond the bound in all, the network that holds the most, and not the newcomer that holds less.
             {"d1.one", 13, 1, 14, {"a3.one"}},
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
        const bool stands = bodies.Update(ids[body], units * UNIT, units * UNIT, start + std::chrono::seconds(now));
        EXPECT_EQ(cut, expected) << body << " " << units;
        EXPECT_EQ(stands, std::ranges::count(expected, body) == 0) << body;
    }
    // What is held: a1.fast 3, c1 8, d1 1, b1.new 2; one that gave way counts nothing.
    EXPECT_EQ(bodies.Bytes(), 14 * UNIT);
    bodies.End(ids["c1.one"]);
    EXPECT_EQ(bodies.Bytes(), 6 * UNIT);
    EXPECT_FALSE(bodies.Update(ids["a1.slow"], UNIT, UNIT, start));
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
                registry.CloseWith(*id, [&, id = *id] { gone.push_back(peers.at(id)); });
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
    connections.End(crowd);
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
    connections.Handed(other, true);
    EXPECT_FALSE(connections.LeavesAnswers(other));
    connections.Handed(other, false);
    EXPECT_TRUE(connections.LeavesAnswers(other));
    connections.Handed(other, true);
    EXPECT_FALSE(connections.LeavesAnswers(Open("198.51.100.12")));
}

TEST_F(ConnectionsTest, AnAnswerHandedWholeToTheSystemCountsNoMore)
{
    // An address has two answers on its way at most: two handed whole count no more beside two on their way.
    const Connections::Id first = Answering("198.51.100.7");
    connections.Handed(first, true);
    const Connections::Id second = Answering("198.51.100.7");
    connections.Handed(second, false);
    const Connections::Id third = Answering("198.51.100.7");
    Answering("198.51.100.7");
    EXPECT_THAT(closed, IsEmpty());
    connections.End(first);
    Answering("198.51.100.7");
    EXPECT_THAT(closed, ElementsAre(third));
}

/// Requests that note when they start.
class AdmissionTest : public testing::Test
{
protected:
    void Queue(Admission::Id id, const std::string& address, const std::string& network, bool isThere = true,
               bool leavesAnswers = false)
    {
        admission.Queue(id, address, network, leavesAnswers, 1, [this, id, isThere] {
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
        /// How many requests it counts as.
        std::size_t Weight = 1;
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
             {"a network whose cheap requests came before its first batch, and a player whose requests cost more than "
              "one of those",
              {{"b", "o", 2000, 100}, {"a", "n", 10}, {"a", "n", 10}, {"player", "m", 50}},
              {{"a", "n", 0, 100}, {"player", "m"}},
              {1, 0}},
             {"a new network's first batch, and a player whose requests cost more than a cheap one",
              {{"b", "o", 2000, 100}, {"player", "m", 50}},
              {{"a", "n", 0, 100}, {"player", "m"}},
              {1, 0}},
         })
    {
        Admission one{1, 2, 3};
        std::vector<Admission::Id> order;
        Admission::Id id = 0;
        const auto queue = [&](const Request& request) {
            ++id;
            one.Queue(id, request.Address, request.Network, false, request.Weight, [&order, id] {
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
        one.Queue(++id, network, network, false, 1, [&order, network] {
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
