/*
 * Ties the members of the profile records to their JSON keys, derives two purchase figures, and
 * tells whether a profile lacks a part that the game cannot do without. The Describe methods nest:
 * ServerUser lists its parts, their own Describe methods list what is in them, and ServerServer
 * can again hold a whole ServerUser. The keys are shared with the server and with stored profiles,
 * so data saved under an old key is not found once the key changes.
 */
#include "service/serverobjects/ServerUser.h"

#include "foundation/JsonConverters.h"
#include "service/serverobjects/NullWhenEmpty.h"
#include "service/serverobjects/ServerEvents.h"

#include <algorithm>

namespace tillwave
{

void ServerUserStats::Describe(Fields<ServerUserStats>& fields)
{
    fields.Add("regtm", &ServerUserStats::UserRegistrationDate);
    fields.Add("level_end_try_1", &ServerUserStats::LevelEndTry1);
    fields.Add("cmmnt_items_request_add_21", &ServerUserStats::CmmntItemsRequestAdd21);
    fields.Add("cmmnt_items_request_get_21", &ServerUserStats::CmmntItemsRequestGet21);
    fields.Add("cmmnt_items_request_add_81", &ServerUserStats::CmmntItemsRequestAdd81);
    fields.Add("cllsuse_2", &ServerUserStats::CllsUse2);
    fields.Add("cllsuse_3", &ServerUserStats::CllsUse3);
    fields.Add("locations_end", &ServerUserStats::LocationsEnd);
    fields.Add("league_all_score", &ServerUserStats::LeagueAllScore);
    fields.Add("league_max_score", &ServerUserStats::LeagueMaxScore);
    fields.Add("league_place_1", &ServerUserStats::LeaguePlace1);
    fields.Add("league_score", &ServerUserStats::LeagueScore);
    fields.Add("coll_cards", &ServerUserStats::CollCards);
    fields.Add("coll_cards_all", &ServerUserStats::CollCardsAll);
    fields.Add("coll_op", &ServerUserStats::CollOp);
    fields.Add("coll_op_all", &ServerUserStats::CollOpAll);
}

void ServerUserInfo::Describe(Fields<ServerUserInfo>& fields)
{
    fields.Add("uid", &ServerUserInfo::Uid);
    fields.Add("register", &ServerUserInfo::Register);
    fields.Add("avatar_id", &ServerUserInfo::AvatarId);
    fields.Add("frame_id", &ServerUserInfo::AvatarFrameId);
    fields.Add("fn", &ServerUserInfo::FirstName);
    fields.Add("ln", &ServerUserInfo::LastName);
    fields.Add("in_app_pref", &ServerUserInfo::InAppPrefix);
    fields.Add("grp", &ServerUserInfo::Group);
    fields.Add("rt", &ServerUserInfo::LastWasOnline);
    fields.Add("golden_name", &ServerUserInfo::GoldenNameTime);
    // The statistics come from the base's own list, so a new one is added there and not here.
    fields.Inherit<ServerUserStats>();
}

int ServerUserBank::FixedBuyWeightSum() const
{
    // A sum cannot be below the largest purchase, so the greater of the two holds: no sum and a
    // weight of 30 give 30, a sum of 50 and a weight of 30 give 50, and neither gives 0. The
    // stored fields stay as they are.
    return std::max(BuyWeightSum.value_or(0), BuyWeight.value_or(0));
}

int ServerUserBank::FixedPayCount() const
{
    // An empty optional compares as less than any number, so the dereference below is reached only
    // with a value.
    if (PayCount > 0)
        return *PayCount;
    // A weight proves at least one purchase, so 1 is the least count that fits: a PayCount of none
    // or 0 gives 1 with a weight of 30, and 0 without a weight.
    return BuyWeight > 0 ? 1 : 0;
}

void ServerUserBank::Describe(Fields<ServerUserBank>& fields)
{
    fields.Add("b_weight", &ServerUserBank::BuyWeight);
    fields.Add("b_weight_sum", &ServerUserBank::BuyWeightSum);
    fields.Add("bought", &ServerUserBank::BoughtBankPos);
    fields.Add("pay_count", &ServerUserBank::PayCount);
    fields.Add("level_last_pay", &ServerUserBank::LevelLastPay);
}

void ServerSocketChannel::Describe(Fields<ServerSocketChannel>& fields)
{
    fields.Add("name", &ServerSocketChannel::Name);
    fields.Add("db", &ServerSocketChannel::ServerId);
    fields.Add("pool", &ServerSocketChannel::Pool);
}

void ServerServer::Describe(Fields<ServerServer>& fields)
{
    fields.Add("actions", &ServerServer::Offers);
    fields.Add("msg", &ServerServer::ServerMessages);
    fields.Add("drop", &ServerServer::Drop);
    fields.Add("profile", &ServerServer::Profile);
}

void OpenedWindow::Describe(Fields<OpenedWindow>& fields)
{
    // Written even at 0 and false, so that an entry keeps both halves.
    fields.Add("Item1", &OpenedWindow::Count, Write::Always);
    fields.Add("Item2", &OpenedWindow::Flag, Write::Always);
}

std::optional<std::string> ServerUser::MissingPart() const
{
    // The items come first, so a profile that lacks both parts reports "items". The result is the
    // JSON path of the part, not a message for the player.
    if (!Items)
        return "items";
    return MissingLocations();
}

std::optional<std::string> ServerUser::MissingLocations() const
{
    if (!Maps)
        return "maps";
    // An empty table counts as missing just as a null pointer does. The pointer has to be tested
    // first, since this line goes through it.
    if (Maps->Maps.empty())
        return "maps.maps";
    return std::nullopt;
}

void ServerUser::Describe(Fields<ServerUser>& fields)
{
    fields.Add("info", &ServerUser::Info);
    // MissingPart and MissingLocations spell out this key and "maps" by hand, so a change has to
    // be made in both places.
    fields.Add("items", &ServerUser::Items);
    fields.Add("maps", &ServerUser::Maps);
    fields.Add("quests", &ServerUser::Quests);
    fields.Add("bank", &ServerUser::Bank);
    // Fields that the game only carries have to be listed too, or they would be lost when the
    // profile is written.
    fields.Add("bank_pos", &ServerUser::BankPos);
    fields.Add("real_bank_pos", &ServerUser::RealBankPos);
    fields.Add("bank_packs", &ServerUser::BankPacks);
    fields.Add("shop", &ServerUser::Shop);
    fields.Add<NoLogsConverter>("adverts", &ServerUser::Ads);
    fields.Add("advert_data", &ServerUser::AdvertsData);
    fields.Add("adv_partners", &ServerUser::AdvertisingPartners);
    fields.Add("sett", &ServerUser::Settings);
    fields.Add("reg_tm", &ServerUser::RegisterTime);
    fields.Add("reg_ver", &ServerUser::RegisterVersion);
    fields.Add("channels", &ServerUser::SocketChannels);
    fields.Add("friends", &ServerUser::FriendsUids);
    // Each friend is a ServerUser as well, so this same list describes the friends' records.
    fields.Add<WithoutNulls>("friends_data", &ServerUser::FriendsData);
    fields.Add("league", &ServerUser::Leagues);
    fields.Add("royal_score", &ServerUser::RoyalScore);
    fields.Add("server", &ServerUser::RemoteData);
    fields.Add("win", &ServerUser::OppenedWindows);
    fields.Add("win_m", &ServerUser::OppenedWindowsTimes);
    fields.Add<WithoutNulls>("return_reward", &ServerUser::ReturnReward);
    fields.Add("mrthn", &ServerUser::Marathon);
    fields.Add("last_action_tm", &ServerUser::LastActionTime);
    fields.Add("rate_us", &ServerUser::ShowRateUsOnNextWin);
    fields.Add("card_col", &ServerUser::CardCollections);
    fields.Add("drop_probs", &ServerUser::DropProbabilities);
    fields.Add("crash_log", &ServerUser::CrashLog);
    fields.Add<BoolConverter>("tester", &ServerUser::Tester);
}

}
