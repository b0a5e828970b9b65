#pragma once

#include "engine/async/Promise.h"
#include "player/static/Drop.h"
#include "player/static/Entity.h"
#include "player/static/Item.h"
#include "player/static/MapData.h"
#include "player/static/OfflineRewards.h"
#include "player/static/Quest.h"
#include "player/static/ShopItem.h"
#include "player/static/StaticBank.h"
#include "service/staticfiles/StaticDataFileName.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tillwave
{

struct ParsedStaticData;
struct Settings;

/// The player's test group and its static tables. Every load makes a new one; the tables are empty until
/// `GetStaticData` has resolved.
class StaticData : public Lifetime
{
public:
    static constexpr int DEFAULT_GRP = 1;
    static constexpr const char* GRP_KEY = "grp";

    /// Hears fractions from 0 to 1.
    using Progress = std::function<void(float)>;

    StaticData();

    tillwave::Items Items;
    tillwave::Drops Drops;
    ShopItems Shop;
    StaticBankItems Bank;
    StaticBankPacks BankPacks;
    tillwave::Entities Entities;
    tillwave::MapDatas MapDatas;
    tillwave::Quests Quests;
    tillwave::OfflineRewards OfflineRewards;

    FileVersions Versions;
    std::optional<tillwave::ModelVersionData> ModelVersionData;

    /// Holds the defaults until a document is loaded.
    const tillwave::Settings& Settings() const { return *settings; }

    bool IsLoaded() const { return isLoaded; }

    /// The group the player is in, and the one the tables came from (0 before they are loaded).
    int Group() const { return group; }
    int LoadedGroup() const;

    /// Reads the stored group, and draws one for a player who has none.
    void UpdateGroup();
    void ChangeGroup(int newGroup);
    void UpdateGroupByStaticRules();

    Promise<> GetStaticData(Progress progress);

    /// Loads again, unless the tables are already those of the player's group.
    Promise<> GetStaticDataAfterChangeGroup(Progress progress);

    void Load(const ParsedStaticData& model);

    /// Of the rows that a downloaded table drops or calls otherwise: logs the line as a warning, once for each change
    /// of it under that key rather than at every start. An empty line says that all is well again.
    static void WarnOnce(const std::string& key, const std::string& line);

private:
    Promise<> ParseAndLoad(Progress progress, std::string parsedStep);

    std::shared_ptr<const tillwave::Settings> settings;
    int group = DEFAULT_GRP;
    bool isLoaded = false;
};

}
