#pragma once

#include "engine/async/Promise.h"
#include "foundation/Settings.h"
#include "player/static/StaticData.h"
#include "service/staticfiles/StaticDataFileName.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tillwave
{

/// The static files of one group, read but not yet made into tables. What no file gave is empty.
struct ParsedStaticData
{
    StaticRows<Item> Items;
    StaticRows<Drop> Drops;
    StaticRows<ShopItem> Shop;
    StaticRows<StaticBankItem> Bank;
    StaticRows<StaticBankPack> BankPacks;
    StaticRows<Entity> Entities;
    StaticRows<MapData> MapDatas;
    StaticRows<Quest> Quests;
    tillwave::OfflineRewards OfflineRewards;
    tillwave::Settings Settings;
    std::map<std::string, std::string> Texts;

    FileVersions Versions;
    std::optional<tillwave::ModelVersionData> ModelVersionData;
};

namespace StaticDataParser
{

/// Reads the files one after another, taking from group 1 those that `group` lacks. Whenever it has worked for a fifth
/// of a second it reports its progress and lets a frame pass. Rejects when there are no texts at all.
Promise<std::shared_ptr<const ParsedStaticData>> Parse(Owner owner, const std::vector<std::string>& fileNames,
                                                       int group, StaticData::Progress progress);

}

}
