// A player's profile as the server sends it and the device stores it. An answer carries only the parts it changes, so
// any of them may be absent. Local handlers, the player's state and map objects share these records and edit them in
// place.
#pragma once

#include "engine/base/Fields.h"
#include "service/serverobjects/ServerAd.h"
#include "service/serverobjects/ServerItems.h"
#include "service/serverobjects/ServerMaps.h"
#include "service/serverobjects/ServerQuests.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tillwave
{

struct ServerLeaguesInfo;
struct ServerMarathon;
struct ServerReturnReward;
struct ServerUser;
struct ServerUserCardCollections;

/// Setting key to any JSON value.
using SettingValues = OrderedMap<std::string, RawJson>;

/// Offer id to the offer's JSON, which each kind of offer reads in its own way.
using OfferTable = OrderedMap<int, RawJson>;

/// The statistics that the server keeps about a player.
struct ServerUserStats
{
    std::optional<std::int64_t> UserRegistrationDate;
    std::optional<int> LevelEndTry1;
    std::optional<int> CmmntItemsRequestAdd21;
    std::optional<int> CmmntItemsRequestGet21;
    std::optional<int> CmmntItemsRequestAdd81;
    std::optional<int> CllsUse2;
    std::optional<int> CllsUse3;
    std::optional<int> LocationsEnd;
    std::optional<int> LeagueAllScore;
    std::optional<int> LeagueMaxScore;
    std::optional<int> LeaguePlace1;
    std::optional<int> LeagueScore;
    std::optional<int> CollCards;
    std::optional<int> CollCardsAll;
    std::optional<int> CollOp;
    std::optional<int> CollOpAll;

    static void Describe(Fields<ServerUserStats>& fields);
};

struct ServerUserInfo : ServerUserStats
{
    std::string Uid;
    std::optional<bool> Register;
    std::optional<int> AvatarId;
    std::optional<int> AvatarFrameId;
    std::optional<std::string> FirstName;
    std::optional<std::string> LastName;
    std::string InAppPrefix;
    std::optional<int> Group;
    std::optional<std::int64_t> LastWasOnline;
    std::optional<std::int64_t> GoldenNameTime;

    static void Describe(Fields<ServerUserInfo>& fields);
};

struct ServerUserBank
{
    /// Of the largest single purchase.
    std::optional<int> BuyWeight;
    std::optional<int> BuyWeightSum;
    std::optional<std::vector<int>> BoughtBankPos;
    std::optional<int> PayCount;
    std::optional<std::int64_t> LevelLastPay;

    // Old profiles have a weight but neither a sum nor a count.
    int FixedBuyWeightSum() const;
    int FixedPayCount() const;

    static void Describe(Fields<ServerUserBank>& fields);
};

struct ServerSocketChannel
{
    std::string Name;
    /// Only TCP socket servers have one; ask `UserSockets::GetServerId`.
    std::string ServerId;
    std::string Pool;

    bool operator==(const ServerSocketChannel&) const = default;

    static void Describe(Fields<ServerSocketChannel>& fields);
};

using ServerSocketChannels = OrderedMap<std::string, ServerSocketChannel>;

/// What the server holds ready for one player.
struct ServerServer
{
    std::optional<OfferTable> Offers;
    std::vector<OrderedMap<std::string, std::string>> ServerMessages;
    std::vector<ServerDrop> Drop;
    /// Replaces the stored profile.
    std::shared_ptr<ServerUser> Profile;

    OfferTable& GetOffers() { return Offers ? *Offers : Offers.emplace(); }

    static void Describe(Fields<ServerServer>& fields);
};

struct OpenedWindow
{
    int Count = 0;
    bool Flag = false;

    static void Describe(Fields<OpenedWindow>& fields);
};

struct ServerUser
{
    std::shared_ptr<ServerUserInfo> Info;
    std::shared_ptr<ServerItems> Items;
    std::shared_ptr<ServerMaps> Maps;
    std::shared_ptr<ServerQuests> Quests;
    std::shared_ptr<ServerUserBank> Bank;
    std::optional<ServerAds> Ads;
    std::shared_ptr<ServerUserAdvertSavedData> AdvertsData;
    std::optional<ServerAdPartnerSettings> AdvertisingPartners;
    SettingValues Settings;
    std::int64_t RegisterTime = 0;
    std::string RegisterVersion;
    std::optional<ServerSocketChannels> SocketChannels;
    std::shared_ptr<ServerServer> RemoteData;
    std::int64_t LastActionTime = 0;
    std::optional<bool> ShowRateUsOnNextWin;
    std::optional<bool> CrashLog;
    std::optional<bool> Tester;

    // The rest is only carried, so that a profile goes back to the server as it came.
    OrderedMap<std::string, RawJson> BankPos;
    OrderedMap<std::string, RawJson> RealBankPos;
    OrderedMap<int, OrderedMap<int, std::vector<RawJson>>> BankPacks;
    OrderedMap<int, RawJson> Shop;
    std::vector<std::string> FriendsUids;
    OrderedMap<std::string, std::shared_ptr<ServerUser>> FriendsData;
    std::shared_ptr<ServerLeaguesInfo> Leagues;
    std::optional<int> RoyalScore;
    OrderedMap<std::string, OpenedWindow> OppenedWindows;
    OrderedMap<std::string, std::int64_t> OppenedWindowsTimes;
    std::vector<std::shared_ptr<ServerReturnReward>> ReturnReward;
    std::shared_ptr<ServerMarathon> Marathon;
    std::shared_ptr<ServerUserCardCollections> CardCollections;
    OrderedMap<std::string, int> DropProbabilities;

    /// The first part that the game cannot make again, or none. The sign-in makes the info and the quests of a profile
    /// that lacks them, and nothing reads the current location; but of the items and the locations' records it could
    /// make only a new player's. Every stored copy has them from its first save on, so one that lacks them is damaged.
    std::optional<std::string> MissingPart() const;
    /// The same for the locations' records alone, without which nothing can be played: made again, they would hold
    /// neither the shops' progress nor the money that a new player starts with.
    std::optional<std::string> MissingLocations() const;

    static void Describe(Fields<ServerUser>& fields);
};

}
