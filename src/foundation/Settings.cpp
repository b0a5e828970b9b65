/*
 * Ties the keys of the settings document to the members of `Settings` and answers lookups in the
 * tables read from it. `Describe` registers plain members directly and uses setters where the
 * document's shape differs from the stored one. The lookups by location or row go through two
 * helpers that turn a number out of range into an empty table or row, so callers need no check of
 * their own. Reading can also reach beyond the object, as the limit on local logs is passed on to
 * the logger.
 */
#include "foundation/Settings.h"

#include "foundation/Collections.h"
#include "foundation/GameLogger.h"
#include "mobile/adverts/AdSizeType.h"
#include "service/serverobjects/ItemCount.h"

#include <span>

#include <nlohmann/json.hpp>

namespace tillwave
{
namespace
{

using Table = std::vector<Settings::Entry>;

// Locations count from 1 and the array from 0: location 1 reads `tables[0]`, location 5 reads
// `tables[4]`, and 0 or 6 gives an empty span. The span only views the vector, so it must not
// outlive the settings or a change to that table.
std::span<const Settings::Entry> TableOf(const Settings::BoostTables& tables, int locationId)
{
    if (locationId < 1 || locationId > std::ssize(tables))
        return {};
    return tables[static_cast<std::size_t>(locationId - 1)];
}

// Returns a copy, so that an index out of range can yield an empty row and the result does not
// depend on the table's lifetime.
Settings::Entry RowOf(std::span<const Settings::Entry> table, int index)
{
    return index >= 0 && index < std::ssize(table) ? table[static_cast<std::size_t>(index)] : Settings::Entry();
}

/// The first location's table has the plain key; the others add their number.
void DescribeTables(Fields<Settings>& fields, const std::string& key, Settings::BoostTables Settings::*tables)
{
    // For "money_pocket_list" the keys are "money_pocket_list", then "money_pocket_list_2" up to
    // "money_pocket_list_5". Each setter copies `i` and the member pointer, so it does not depend
    // on the loop's variables.
    for (std::size_t i = 0; i < std::tuple_size_v<Settings::BoostTables>; ++i)
        fields.Set<Table>(i == 0 ? key : key + "_" + std::to_string(i + 1),
                          [=](Settings& settings, Table table) { (settings.*tables)[i] = std::move(table); });
}

// Keeps only the "confirm" text of each language. A language without one gets no entry, which lets
// the lookup fall back to English. The map is not cleared first, so words already there stay
// unless the document replaces them.
void ReadConfirmWords(Settings& settings, const std::map<std::string, RawJson>& languages)
{
    for (const auto& [language, texts] : languages)
        if (texts->contains("confirm"))
            settings.DeleteConfirmLangs[language] = FromJson<std::string>(texts->at("confirm"));
}

}

// These are defined here because the header only declares `ItemCount`, and the vectors of it need
// the full type to be copied or destroyed.
Settings::Settings() = default;
Settings::Settings(const Settings&) = default;
Settings& Settings::operator=(const Settings&) = default;
Settings::~Settings() = default;

void Settings::Describe(Fields<Settings>& fields)
{
    fields.Add("log_delay", &Settings::LogDelay);
    fields.Add("log_save_delay", &Settings::LogSaveDelay);
    fields.Add("start_user_items", &Settings::StartItems);
    fields.Add("gdpr_term1", &Settings::GDPR_TERM1_HREF);
    fields.Add("gdpr_term2", &Settings::GDPR_TERM2_HREF);
    fields.Add("show_gdpr_default", &Settings::GDPRDefaultValue);
    fields.Add("inactive_time", &Settings::INACTIVE_TIME);
    fields.Add("inactive_reload_menu", &Settings::INACTIVE_RELOAD_MENU);
    fields.Add("reward_boost_window", &Settings::BOOST_PROGRESS_REWARD_VALUE);
    // Read in seconds; `OfflineRewardMaxTimeMinutes` drops the remainder, so 90 becomes 1 minute.
    fields.Add("passive_income_max_time", &Settings::OFFLINE_REWARD_MAX_TIME);
    fields.Add("grp", &Settings::Group);
    fields.Add("notify_start_time", &Settings::NotifyStart);
    fields.Add("notify_end_time", &Settings::NotifyEnd);
    fields.Add("notify_min_sec", &Settings::NotifyMinSeconds);
    fields.Add("notify_start_time_separate", &Settings::NotifyStartSeparate);
    fields.Add("need_show_loader_when_query_locks_screen", &Settings::NEED_SHOW_LOADER_WHEN_QUERY_LOCKS_SCREEN);
    fields.Add("need_show_save_progress_in_preloader", &Settings::NEED_SHOW_SAVE_PROGRESS_IN_PRELOADER);
    fields.Add("need_show_save_progress_in_preloader_reg", &Settings::NEED_SHOW_SAVE_PROGRESS_IN_PRELOADER_REG);
    fields.Add("iap_prefix", &Settings::IAPPrefix);
    fields.Add("iap_prefix_old", &Settings::IAPPrefixOld);
    fields.Add("ad_banner_type", &Settings::BannerType);
    fields.Add("banner_reload_delay", &Settings::BannerReloadDelay);
    fields.Add("check_free_space", &Settings::CheckFreeSpace);
    fields.Add("use_multi_offers_updater", &Settings::USE_MULTI_OFFERS_UPDATER);
    fields.Add("bank_time", &Settings::BankLoadWaitTime);
    fields.Add("customer_speed", &Settings::CustomerSpeed);
    fields.Add("cleaner_speed", &Settings::CleanerSpeed);
    fields.Add("save_duration", &Settings::SaveDuration);
    fields.Add("speed_boost_factor", &Settings::BoostSpeedFactor);
    fields.Add("start_passive_income_time", &Settings::StartPassiveIncomeTime);
    fields.Add("passive_income_interval_max", &Settings::PassiveIncomeIntervalMax);
    // The key has no final "r", unlike the member. It must match the document, so renaming one
    // does not call for renaming the other.
    fields.Add("money_foye", &Settings::MoneyFoyer);
    fields.Add("location_sett", &Settings::LocationSettings);
    fields.Add("quest_count", &Settings::QuestsPerDay);
    fields.Add("quest_time", &Settings::QuestsRefreshTime);
    fields.Add("quest_reward", &Settings::QuestsRewardForAll);
    fields.Add("quests_unlock_entity", &Settings::QuestsUnlockEntity);
    fields.Add("shop_unlock_entity", &Settings::ShopUnlockEntity);
    fields.Add("max_money_count_to_upgrade_force", &Settings::MaxMoneyCountToForceUpgrade);
    fields.Add("toilet_queue_max", &Settings::ToiletQueueMax);
    fields.Add("water_cooler_queue_max", &Settings::WaterCoolerQueueMax);
    fields.Add("snack_machine_queue_max", &Settings::SnackMachineQueueMax);
    fields.Add("climate_system_speed_prc", &Settings::ClimateSystemSpeedPrc);
    fields.Add("climate_system_time", &Settings::ClimateSystemTime);
    fields.Add("inactive_reload_game", &Settings::InactiveReloadGame);
    fields.Add("can_delete_progress", &Settings::CanDeleteProgress);
    fields.Add("place_hint_dur", &Settings::PlaceHintDuration);
    fields.Add("level_need_leaderboard", &Settings::LevelNeedLeaderboard);
    fields.Add("passive_income_interval_time", &Settings::PassiveIncomeIntervalTime);
    fields.Add("climate_system_speed_time", &Settings::ClimateSystemSpeedTime);

    DescribeTables(fields, "money_pocket_list", &Settings::MoneyPocketList);
    DescribeTables(fields, "premium_visitor_list", &Settings::PremiumVisitorList);
    fields.Set<std::map<std::string, RawJson>>("delete_confirm_langs", ReadConfirmWords);
    // The optional lets a null keep the present limit instead of replacing it. The logger is told
    // in either case, so reading this key into any `Settings` object, even a temporary one, sets
    // the logger's limit.
    fields.Set<std::optional<int>>("max_local_logs", [](Settings& settings, std::optional<int> count) {
        settings.MAX_LOCAL_LOGS = count.value_or(settings.MAX_LOCAL_LOGS);
        GameLogger::SetMaxLogs(settings.MAX_LOCAL_LOGS);
    });
}

std::string Settings::GetDeleteConfirmStringForLang(const std::string& lang) const
{
    // The inner lookup supplies the default of the outer one. With only "en" present as "DELETE",
    // asking for "de" gives "DELETE"; with no entries at all it gives "OK".
    return Utils::GetValue(DeleteConfirmLangs, lang, Utils::GetValue(DeleteConfirmLangs, "en", "OK"));
}

int Settings::GetMoneyBoostShopItemsCount(int locationId) const
{
    return static_cast<int>(TableOf(MoneyPocketList, locationId).size());
}

Settings::Entry Settings::GetMoneyBoostShopItems(int locationId, int index) const
{
    // The two numbers start differently: location 1 with index 0 is the first row of the first
    // table.
    return RowOf(TableOf(MoneyPocketList, locationId), index);
}

int Settings::GetPremiumVisitorBoostShopItemsCount(int locationId) const
{
    return static_cast<int>(TableOf(PremiumVisitorList, locationId).size());
}

Settings::Entry Settings::GetPremiumVisitorBoostShopItems(int locationId, int index) const
{
    return RowOf(TableOf(PremiumVisitorList, locationId), index);
}

int Settings::ShopSupplyMoney1(int shopIndex) const
{
    // `shopIndex` starts at 0, unlike a location's number. A missing row arrives here as an empty
    // map, so it takes the same path as a row without "cnt".
    return Utils::GetValue(RowOf(MoneyFoyer, shopIndex), "cnt");
}

// Searches by the row's "id" and not by position, so rows may come in any order; the first match
// wins when an id is repeated. The pointer leads into `LocationSettings` and is good only until
// that vector changes or the settings are destroyed.
const Settings::Entry* Settings::GetLocationSettings(int locationId) const
{
    for (const Entry& entry : LocationSettings)
        if (entry.contains("id") && entry.at("id") == locationId)
            return &entry;
    return nullptr;
}

}
