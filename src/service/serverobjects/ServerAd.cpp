/*
 * Binds the members of the advert records to their JSON keys, one Describe for each record. The
 * records nest: a point may hold partners, a partner may hold a reward and a reward holds item
 * counts, so each level relies on the Describe of the level below.
 */
#include "service/serverobjects/ServerAd.h"

namespace tillwave
{

void ServerAdReward::Describe(Fields<ServerAdReward>& fields)
{
    fields.Add("items", &ServerAdReward::Items);
    fields.Add("transl_key", &ServerAdReward::TranslKey);
    fields.Add("transl_args", &ServerAdReward::TranslArgs);
}

void ServerAdPartner::Describe(Fields<ServerAdPartner>& fields)
{
    fields.Add("id", &ServerAdPartner::PointId);
    fields.Add("partner", &ServerAdPartner::Name);
    fields.Add("available", &ServerAdPartner::Available);
    fields.Add("reward", &ServerAdPartner::Reward);
}

void ServerAd::Describe(Fields<ServerAd>& fields)
{
    fields.Add("tm", &ServerAd::Time);
    fields.Add("cnt", &ServerAd::Count);
    fields.Add("partners", &ServerAd::Partners);
    fields.Add("type", &ServerAd::AdvertType);
}

void ServerUserAdvertSavedData::Describe(Fields<ServerUserAdvertSavedData>& fields)
{
    fields.Add("buy_moves", &ServerUserAdvertSavedData::BuyMovesWatched);
}

}
