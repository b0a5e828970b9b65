// How the server configures the places where adverts may be shown.
#pragma once

#include "engine/base/Fields.h"
#include "service/serverobjects/ItemCount.h"

#include <optional>
#include <string>
#include <vector>

namespace tillwave
{

struct ServerAdReward
{
    std::vector<ItemCount> Items;
    std::string TranslKey;
    std::vector<std::string> TranslArgs;

    static void Describe(Fields<ServerAdReward>& fields);
};

struct ServerAdPartner
{
    int PointId = 0;
    std::string Name;
    bool Available = false;
    std::optional<ServerAdReward> Reward;

    static void Describe(Fields<ServerAdPartner>& fields);
};

struct ServerAd
{
    /// From when the point may be shown.
    std::optional<int> Time;
    std::optional<int> Count;
    std::optional<std::vector<ServerAdPartner>> Partners;
    std::string AdvertType;

    static void Describe(Fields<ServerAd>& fields);
};

/// By ad point id.
using ServerAds = OrderedMap<int, ServerAd>;

/// Partner name to its settings.
using ServerAdPartnerSettings = OrderedMap<std::string, OrderedMap<std::string, std::string>>;

struct ServerUserAdvertSavedData
{
    std::optional<int> BuyMovesWatched;

    static void Describe(Fields<ServerUserAdvertSavedData>& fields);
};

}
