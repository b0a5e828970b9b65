/*
 * Keeps the player's test group number in the preferences and fills the static tables for that
 * group. Changing the group only records a number; the tables follow when a load goes through
 * ParseAndLoad, which has the parser read the files and hands the finished model to Load. As Load
 * runs only after a successful parse, a failed one leaves the earlier tables and settings in
 * place. Whether a reload is due is judged by the group named in the loaded settings.
 */
#include "player/static/StaticData.h"

#include "core/Game.h"
#include "core/GameLocalization.h"
#include "core/load/PreloaderScreen.h"
#include "foundation/BuildSettings.h"
#include "foundation/GameLogger.h"
#include "platform/storage/Preferences.h"
#include "player/static/StaticDataParser.h"
#include "player/static/StaticUserGroups.h"
#include "service/ServerLogs.h"
#include "service/staticfiles/FileResourcesLoader.h"
#include "service/staticfiles/StaticDataUpdater.h"

namespace tillwave
{

namespace
{

constexpr int NO_GROUP = -1;

/// No rule moves a player out of this group.
constexpr int PINNED_GROUP = 99;

}

void StaticData::WarnOnce(const std::string& key, const std::string& line)
{
    Preferences& preferences = Preferences::Get();
    // The last line is remembered under its key, and an empty one clears the memory: with nothing
    // stored, "A", "A", "", "A" warns twice.
    if (preferences.GetString(key) == line)
        return;
    preferences.SetString(key, line);
    preferences.SaveLater();
    if (!line.empty())
        GameLogger::Warning(line);
}

void StaticUserGroupsData::Describe(Fields<StaticUserGroupsData>& fields)
{
    fields.Inherit<StaticCollectionItemCode>();
    fields.Add("curr_grp", &StaticUserGroupsData::CurrentGroup);
    fields.Add("payer", &StaticUserGroupsData::IsPayer);
    fields.Add("min_reg_ver", &StaticUserGroupsData::MinRegisterVersion);
    fields.Add("max_reg_ver", &StaticUserGroupsData::MaxRegisterVersion);
    fields.Add("slevel", &StaticUserGroupsData::StartLevel);
    fields.Add("elevel", &StaticUserGroupsData::EndLevel);
    fields.Add("dev", &StaticUserGroupsData::Divider);
    fields.Add("val", &StaticUserGroupsData::Modulo);
    fields.Add("set_grp", &StaticUserGroupsData::SetGroup);
}

// The default settings are made at once because Settings() and LoadedGroup() follow the pointer
// without a check.
StaticData::StaticData() : settings(std::make_shared<tillwave::Settings>())
{
    UpdateGroup();
}

int StaticData::LoadedGroup() const
{
    return settings->Group;
}

void StaticData::UpdateGroup()
{
    group = Preferences::Get().GetInt(GRP_KEY, NO_GROUP);
    if (group != NO_GROUP)
        return;
    const auto groups = FileResourcesLoader::NoGroup().LoadJson<GroupsProbability>(FileResourcesLoader::GROUPS_FILE);
    // ChangeGroup stores the draw, so the next start finds it above and does not draw again;
    // without a readable file of odds the group is 1.
    ChangeGroup(groups ? groups->GetRandomGroup() : DEFAULT_GRP);
}

void StaticData::ChangeGroup(int newGroup)
{
    group = newGroup;
    Preferences::Get().SetInt(GRP_KEY, group);
}

void StaticData::UpdateGroupByStaticRules()
{
    // The editor comes first, so there even a player in group 99 goes back to group 1; elsewhere
    // 99 returns before the rules are read.
    if (BuildSettings::IsEditor())
        return ChangeGroup(DEFAULT_GRP);
    if (group == PINNED_GROUP)
        return;

    const auto rules = FileResourcesLoader::NoGroup().LoadJson<StaticUserGroups>(StaticUserGroups::FILE_NAME);
    if (const std::optional<int> next = rules ? rules->TryGetNextGroup() : std::nullopt)
        ChangeGroup(*next);
}

Promise<> StaticData::GetStaticData(Progress progress)
{
    ServerLogs::LoadGameProgress("static load start");
    group = Preferences::Get().GetInt(GRP_KEY, DEFAULT_GRP);
    return ParseAndLoad(std::move(progress), "static parse start");
}

Promise<> StaticData::GetStaticDataAfterChangeGroup(Progress progress)
{
    if (LoadedGroup() != group)
    {
        ServerLogs::LoadGameProgress("static new load start");
        return ParseAndLoad(std::move(progress), "static new parse start");
    }
    ServerLogs::LoadGameProgress("static new load skip");
    if (progress)
        progress(1);
    return Promise<>::Resolved();
}

Promise<> StaticData::ParseAndLoad(Progress progress, std::string parsedStep)
{
    // Held until Load is done: Finally comes after it in the chain and runs on failure too, so a
    // rejected parse does not leave the files locked.
    StaticDataUpdater::LockStaticFiles();
    return StaticDataParser::Parse(this, StaticDataFileName::All(), group, std::move(progress))
        .Then(this,
              [this, parsedStep](const std::shared_ptr<const ParsedStaticData>& model) {
                  ServerLogs::LoadGameProgress(parsedStep);
                  Load(*model);
              })
        .Finally(StaticDataUpdater::UnlockStaticFiles);
}

void StaticData::Load(const ParsedStaticData& model)
{
    Versions = model.Versions;
    ModelVersionData = model.ModelVersionData;
    Game::Localization().Load(model.Texts);
    // A new object replaces the old one, so a reference from Settings() must not be kept across a
    // load.
    settings = std::make_shared<tillwave::Settings>(model.Settings);

    Items = tillwave::Items(model.Items);
    Drops = tillwave::Drops(model.Drops);
    Shop = ShopItems(model.Shop);
    Bank = StaticBankItems(model.Bank);
    BankPacks = StaticBankPacks(model.BankPacks);
    MapDatas = tillwave::MapDatas(model.MapDatas);
    Entities = tillwave::Entities(model.Entities);
    Quests = tillwave::Quests(model.Quests);
    OfflineRewards = model.OfflineRewards;

    // Must follow the change of settings, since LoadedGroup() reads the group out of them.
    if (const Ref<PreloaderScreen> preloader = Game::Preloader())
        preloader->SetGroup(LoadedGroup());
    isLoaded = true;
}

}
