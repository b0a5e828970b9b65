/*
 * Maps the offer records to their JSON keys and tells whether an offer is still running.
 * ServerOffer carries the keys that the offer kinds have in common, and ServerOfferSale those of a
 * discounted bank position; a concrete offer takes in one or both by Inherit and then adds its
 * own. Inherited and own keys belong to the same record, so they must not repeat each other.
 * Thresholds, top offers and counts are records of their own with a separate set of keys.
 */
#include "service/serverobjects/ServerOffer.h"

#include "foundation/GameTime.h"
#include "service/serverobjects/NullWhenEmpty.h"

namespace tillwave
{

bool ServerOffer::Enabled() const
{
    // The comparison is strict: an offer with TimeEnd 100 is enabled at 99 and no longer at 100.
    // Only the end is looked at, so true does not say that the needed level is reached or that the
    // offer was inited.
    return TimeEnd > GameTime::Now();
}

void ServerOffer::Describe(Fields<ServerOffer>& fields)
{
    fields.Add("id", &ServerOffer::Id);
    fields.Add("type", &ServerOffer::Type);
    fields.Add("tm", &ServerOffer::TimeEnd);
    fields.Add("ttl", &ServerOffer::Ttl);
    fields.Add("stm", &ServerOffer::Stm);
    fields.Add("slevel", &ServerOffer::LevelNeed);
    fields.Add("transl", &ServerOffer::TranslKey);
    fields.Add("reset", &ServerOffer::NeedReset);
    fields.Add("init_reward", &ServerOffer::StartReward);
    fields.Add("init", &ServerOffer::Inited);
}

void ServerOfferSale::Describe(Fields<ServerOfferSale>& fields)
{
    fields.Add("pos", &ServerOfferSale::Pos);
    fields.Add("old_pos", &ServerOfferSale::OldPos);
    fields.Add("sale", &ServerOfferSale::Sale);
    fields.Add("items", &ServerOfferSale::Items);
    fields.Add("buy_limit", &ServerOfferSale::BuyLimit);
}

void ServerOfferStarterKit::Describe(Fields<ServerOfferStarterKit>& fields)
{
    // Two bases feed one record: "id", "type" and "tm" come from the offer, "pos", "sale" and
    // "items" from the sale. They have no key in common, and a key added to either has to keep it
    // that way.
    fields.Inherit<ServerOffer>();
    fields.Inherit<ServerOfferSale>();
}

void ServerOfferOneTime::Describe(Fields<ServerOfferOneTime>& fields)
{
    fields.Inherit<ServerOffer>();
    fields.Inherit<ServerOfferSale>();
    fields.Add("pre_boost", &ServerOfferOneTime::PreBoost);
    fields.Add("col_boost", &ServerOfferOneTime::ColBoost);
    fields.Add("money_limit", &ServerOfferOneTime::MoneyLimit);
    fields.Add("closed", &ServerOfferOneTime::Closed);
}

void ServerOfferCaribbean::Describe(Fields<ServerOfferCaribbean>& fields)
{
    // Binds "pos" and "items" itself instead of taking in ServerOfferSale, so this offer has no
    // "old_pos", "sale" or "buy_limit".
    fields.Inherit<ServerOffer>();
    fields.Add("pos", &ServerOfferCaribbean::Pos);
    fields.Add("items", &ServerOfferCaribbean::Items);
}

void ServerOfferFirstAidTopOffer::Describe(Fields<ServerOfferFirstAidTopOffer>& fields)
{
    // Takes in only the sale keys. Inheriting ServerOffer as well would bind "type" twice, since
    // this record has its own below.
    fields.Inherit<ServerOfferSale>();
    fields.Add("bonus_key", &ServerOfferFirstAidTopOffer::BonusKey);
    fields.Add("type", &ServerOfferFirstAidTopOffer::Type);
    // Despite the "limit" in the key, the value lands in StartTime.
    fields.Add("tm_limit", &ServerOfferFirstAidTopOffer::StartTime);
}

void ServerOfferFirstAid::Describe(Fields<ServerOfferFirstAid>& fields)
{
    fields.Inherit<ServerOffer>();
    fields.Add("data", &ServerOfferFirstAid::TopOffers);
    fields.Add("pos2", &ServerOfferFirstAid::Pos2);
    fields.Add("items2", &ServerOfferFirstAid::Items2);
}

void ServerOfferNoAds::Describe(Fields<ServerOfferNoAds>& fields)
{
    fields.Inherit<ServerOffer>();
    fields.Add("freq", &ServerOfferNoAds::Freq);
    fields.Add("day_show", &ServerOfferNoAds::DayShow);
    fields.Add("end_levels", &ServerOfferNoAds::EndLevels);
    fields.Add("lvl_cnt", &ServerOfferNoAds::LvlCnt);
    fields.Add("pos", &ServerOfferNoAds::Pos);
    // A second position beside "pos"; this offer binds both itself and inherits no sale keys.
    fields.Add("pos2", &ServerOfferNoAds::Pos2);
}

void ServerOfferLadderThreshold::Describe(Fields<ServerOfferLadderThreshold>& fields)
{
    fields.Add("items", &ServerOfferLadderThreshold::Items);
    fields.Add("pos", &ServerOfferLadderThreshold::Pos);
    fields.Add("drop", &ServerOfferLadderThreshold::Drop);
}

void ServerOfferLadder::Describe(Fields<ServerOfferLadder>& fields)
{
    fields.Inherit<ServerOffer>();
    fields.Add("th", &ServerOfferLadder::Thresholds);
    fields.Add("return_idx", &ServerOfferLadder::ReturnIdx);
    // The spelling of the key is part of the exchanged format and has to stay as it is, although
    // the member is named quite differently.
    fields.Add("availible_item_id", &ServerOfferLadder::LastBuyThresholdId);
    fields.Add("skin", &ServerOfferLadder::Skin);
}

void ServerOfferCollect::CollectThresholdData::Describe(Fields<CollectThresholdData>& fields)
{
    // This key and the next differ by one letter and fill two separate members, so take care not
    // to swap them.
    fields.Add("need", &CollectThresholdData::Need);
    fields.Add("needs", &CollectThresholdData::Needs);
    fields.Add("reward", &CollectThresholdData::Reward);
    fields.Add("t", &CollectThresholdData::IsTaken);
    fields.Add("pay", &CollectThresholdData::ChoosedPayCount);
}

void ServerOfferCollect::Describe(Fields<ServerOfferCollect>& fields)
{
    fields.Inherit<ServerOffer>();
    fields.Add("thrs", &ServerOfferCollect::Thresholds);
    fields.Add("c", &ServerOfferCollect::Count);
    fields.Add("target_chip", &ServerOfferCollect::TargetChip);
    fields.Add("skin", &ServerOfferCollect::Skin);
}

void ServerOfferMoneyBox::CountData::Describe(Fields<CountData>& fields)
{
    fields.Add("cnt", &CountData::Count, Write::Always);
}

void ServerOfferMoneyBox::Describe(Fields<ServerOfferMoneyBox>& fields)
{
    fields.Inherit<ServerOffer>();
    // CountData uses the same key, but it is a record of its own, so the two do not clash.
    fields.Add("cnt", &ServerOfferMoneyBox::Count);
    fields.Add("show", &ServerOfferMoneyBox::Show);
    fields.Add("pos", &ServerOfferMoneyBox::Pos, Write::Always);
    fields.Add("item", &ServerOfferMoneyBox::ItemId, Write::Always);
    fields.Add("th", &ServerOfferMoneyBox::Threshold, Write::Always);
    // Written as null when there are no tasks. The list is read back by the ordinary reader, as
    // NullWhenEmpty changes only the writing.
    fields.Add<NullWhenEmpty>("tsk", &ServerOfferMoneyBox::Tasks, Write::Always);
}

void ServerOfferInviteFriends::Describe(Fields<ServerOfferInviteFriends>& fields)
{
    fields.Inherit<ServerOffer>();
    // Both reward lists, and the new friends below, are written as null when empty, each
    // independently of the others.
    fields.Add<NullWhenEmpty>("rits", &ServerOfferInviteFriends::Reward, Write::Always);
    fields.Add<NullWhenEmpty>("fits", &ServerOfferInviteFriends::FriendReward, Write::Always);
    fields.Add("need", &ServerOfferInviteFriends::Need, Write::Always);
    fields.Add("prg", &ServerOfferInviteFriends::Progress, Write::Always);
    fields.Add("pneed", &ServerOfferInviteFriends::ProgressNeed, Write::Always);
    fields.Add<NullWhenEmpty>("new_friends", &ServerOfferInviteFriends::NewFriends, Write::Always);
    fields.Add("hide_noads", &ServerOfferInviteFriends::HideNoAds, Write::Always);
}

}
