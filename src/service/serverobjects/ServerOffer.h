// The shapes into which an offer's JSON is read: what all offers have, and what each kind adds.
#pragma once

#include "engine/base/Fields.h"
#include "service/serverobjects/ItemCount.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tillwave
{

// Base of the offers that have an id and an end of their own. An optional without a value means
// that the field was not given, which a plain 0 could not tell; the strings and the bool have no
// such state, so there a missing value looks like the default.
struct ServerOffer
{
    std::optional<int> Id;
    std::string Type;
    // Enabled depends on this: an offer without an end counts as not enabled, not as endless.
    std::optional<std::int64_t> TimeEnd;
    std::optional<int> Ttl;
    std::optional<std::int64_t> Stm;
    std::optional<int> LevelNeed;
    std::string TranslKey;
    bool NeedReset = false;
    std::optional<ItemCount> StartReward;
    // Testing the optional itself asks whether the flag was given, not whether it is true;
    // value_or(false) asks the latter.
    std::optional<bool> Inited;

    /// It has an end, and that lies ahead.
    bool Enabled() const;

    static void Describe(Fields<ServerOffer>& fields);
};

/// Goods sold at a reduced price.
struct ServerOfferSale
{
    std::optional<int> Pos;
    std::optional<int> OldPos;
    std::string Sale;
    std::vector<ItemCount> Items;
    std::optional<int> BuyLimit;

    static void Describe(Fields<ServerOfferSale>& fields);
};

// Both bases declare a static Describe, so this type needs its own: a lookup of the name through
// the two bases would be ambiguous.
struct ServerOfferStarterKit : ServerOffer, ServerOfferSale
{
    static void Describe(Fields<ServerOfferStarterKit>& fields);
};

struct ServerOfferOneTime : ServerOffer, ServerOfferSale
{
    std::optional<int> PreBoost;
    std::optional<int> ColBoost;
    std::optional<int> MoneyLimit;
    std::optional<bool> Closed;

    static void Describe(Fields<ServerOfferOneTime>& fields);
};

struct ServerOfferCaribbean : ServerOffer
{
    std::optional<int> Pos;
    std::vector<ItemCount> Items;

    static void Describe(Fields<ServerOfferCaribbean>& fields);
};

// Held in the table of a ServerOfferFirstAid. It takes only the sale half, so it has no Id,
// TimeEnd or Enabled, and its Type is an int, unlike the string in ServerOffer.
struct ServerOfferFirstAidTopOffer : ServerOfferSale
{
    std::string BonusKey;
    int Type = 0;
    std::optional<int> StartTime;

    static void Describe(Fields<ServerOfferFirstAidTopOffer>& fields);
};

struct ServerOfferFirstAid : ServerOffer
{
    OrderedMap<int, ServerOfferFirstAidTopOffer> TopOffers;
    std::optional<int> Pos2;
    std::vector<ItemCount> Items2;

    static void Describe(Fields<ServerOfferFirstAid>& fields);
};

struct ServerOfferNoAds : ServerOffer
{
    std::optional<int> Freq;
    std::optional<int> DayShow;
    std::optional<int> EndLevels;
    std::optional<int> LvlCnt;
    std::optional<int> Pos;
    std::optional<int> Pos2;

    static void Describe(Fields<ServerOfferNoAds>& fields);
};

// The first three names match the fields of ServerOfferLadderThreshold. Drop is 0, so a
// value-initialised variable reads as Drop, not as Undefined.
enum class LadderBankPositionType
{
    Drop,
    Pos,
    Items,
    Undefined
};

// Nothing in the type keeps the three fields apart: several may be filled, or none. Items has no
// value when it is empty, the other two when the optional is.
struct ServerOfferLadderThreshold
{
    std::vector<ItemCount> Items;
    std::optional<int> Pos;
    std::optional<int> Drop;

    static void Describe(Fields<ServerOfferLadderThreshold>& fields);
};

struct ServerOfferLadder : ServerOffer
{
    OrderedMap<int, ServerOfferLadderThreshold> Thresholds;
    std::optional<int> ReturnIdx;
    std::optional<int> LastBuyThresholdId;
    std::string Skin;

    static void Describe(Fields<ServerOfferLadder>& fields);
};

struct ServerOfferCollect : ServerOffer
{
    struct CollectThresholdData
    {
        std::optional<int> Need;
        OrderedMap<int, int> Needs;
        std::vector<ItemCount> Reward;
        std::optional<bool> IsTaken;
        std::optional<int> ChoosedPayCount;

        static void Describe(Fields<CollectThresholdData>& fields);
    };

    OrderedMap<int, CollectThresholdData> Thresholds;
    std::optional<int> Count;
    std::optional<int> TargetChip;
    std::string Skin;

    static void Describe(Fields<ServerOfferCollect>& fields);
};

struct ServerOfferMoneyBox : ServerOffer
{
    // One type serves both the threshold and, under the name Task, the tasks, so a change here
    // alters both.
    struct CountData
    {
        std::optional<int> Count;

        static void Describe(Fields<CountData>& fields);
    };
    using Task = CountData;

    std::optional<int> Count;
    std::optional<bool> Show;
    std::optional<int> Pos;
    std::optional<int> ItemId;
    std::optional<CountData> Threshold;
    OrderedMap<int, Task> Tasks;

    static void Describe(Fields<ServerOfferMoneyBox>& fields);
};

struct ServerOfferInviteFriends : ServerOffer
{
    std::vector<ItemCount> Reward;
    std::vector<ItemCount> FriendReward;
    std::optional<int> Need;
    std::optional<int> Progress;
    std::optional<int> ProgressNeed;
    std::vector<std::string> NewFriends;
    std::optional<bool> HideNoAds;

    static void Describe(Fields<ServerOfferInviteFriends>& fields);
};

}
