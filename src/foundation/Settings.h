#pragma once

#include "engine/base/Fields.h"
#include "foundation/BuildSettings.h"

#include <array>
#include <map>
#include <string>
#include <vector>

namespace tillwave
{

struct ItemCount;
enum class AdSizeType;

/// The game's tuning, which the server delivers as the static file "sett". Times are seconds unless they say otherwise.
struct Settings
{
    /// A row of one of the tables below: whole numbers by name.
    using Entry = std::map<std::string, int>;

    /// The boosts' offers come in a table for each of the first five shops, whatever the number of shops.
    using BoostTables = std::array<std::vector<Entry>, 5>;

    static constexpr const char* NEW_YEAR_SKIN = "xmass";

    Settings();
    Settings(const Settings&);
    Settings& operator=(const Settings&);
    ~Settings();

    static void Describe(Fields<Settings>& fields);

    /// The word that a player types to delete the account: that language's, else the English one, else "OK".
    std::string GetDeleteConfirmStringForLang(const std::string& lang) const;

    // The boosts' offers of a location: the shop items "m2" and "ad". A table or row that is not there is empty.
    int GetMoneyBoostShopItemsCount(int locationId) const;
    Entry GetMoneyBoostShopItems(int locationId, int index) const;
    int GetPremiumVisitorBoostShopItemsCount(int locationId) const;
    Entry GetPremiumVisitorBoostShopItems(int locationId, int index) const;

    /// The money that the foyer adds for a shop, counted from 0; 0 outside the table.
    int ShopSupplyMoney1(int shopIndex) const;

    /// Null for a location without a row.
    const Entry* GetLocationSettings(int locationId) const;

    int OfflineRewardMaxTimeMinutes() const { return OFFLINE_REWARD_MAX_TIME / 60; }

    int Group = 0;
    std::vector<ItemCount> StartItems;

    int LogDelay = 4;
    int LogSaveDelay = 5;
    int MAX_LOCAL_LOGS = 3;
    int SaveDuration = 10;
    bool CheckFreeSpace = true;

    std::string GDPR_TERM1_HREF;
    std::string GDPR_TERM2_HREF;
    bool GDPRDefaultValue = true;

    /// A longer pause refreshes the player from the server.
    int INACTIVE_TIME = 1;

    /// When above 0, a longer pause reloads the game.
    int INACTIVE_RELOAD_MENU = 0;

    /// The local hours between which notifications may fire.
    int NotifyStart = 8;
    int NotifyEnd = 22;
    int NotifyMinSeconds = 600;
    bool NotifyStartSeparate = false;

    bool NEED_SHOW_LOADER_WHEN_QUERY_LOCKS_SCREEN = true;
    bool NEED_SHOW_SAVE_PROGRESS_IN_PRELOADER = false;
    bool NEED_SHOW_SAVE_PROGRESS_IN_PRELOADER_REG = false;
    bool USE_MULTI_OFFERS_UPDATER = true;

    std::string IAPPrefix = GameConsts::IAP_PREFIX_DEFAULT;
    std::string IAPPrefixOld;
    float BankLoadWaitTime = 5;
    AdSizeType BannerType{};
    int BannerReloadDelay = 30;

    float CustomerSpeed = 3;
    float CleanerSpeed = 3;
    float BoostSpeedFactor = 1.9f;
    int BOOST_PROGRESS_REWARD_VALUE = 0;
    int MaxMoneyCountToForceUpgrade = 100;

    int OFFLINE_REWARD_MAX_TIME = 0;
    float StartPassiveIncomeTime = 120;

    /// Minutes.
    float PassiveIncomeIntervalMax = 60;

    int QuestsPerDay = 5;
    int QuestsRefreshTime = 86400;
    std::vector<ItemCount> QuestsRewardForAll;
    std::string QuestsUnlockEntity;
    std::string ShopUnlockEntity;

    int ToiletQueueMax = 3;
    int WaterCoolerQueueMax = 3;
    int SnackMachineQueueMax = 3;
    int ClimateSystemSpeedPrc = 30;
    int ClimateSystemTime = 300;

    // The document carries these too, though nothing in the game asks for them.
    int InactiveReloadGame = 0;
    bool CanDeleteProgress = true;
    float PlaceHintDuration = 4;
    int LevelNeedLeaderboard = 0;
    float PassiveIncomeIntervalTime = 60;
    int ClimateSystemSpeedTime = 5;

    std::map<std::string, std::string> DeleteConfirmLangs;
    BoostTables MoneyPocketList;
    BoostTables PremiumVisitorList;
    std::vector<Entry> MoneyFoyer;
    std::vector<Entry> LocationSettings;
};

}
