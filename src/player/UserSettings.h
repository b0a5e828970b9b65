#pragma once

#include "engine/async/Signal.h"
#include "engine/base/Fields.h"
#include "player/Pack.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tillwave
{

/// Things that the game explains the first time they happen.
enum class FirstEvent
{
    SpawnPremiumVisitor,
    SpawnPlumber,
    SpawnRobot,
    SpawnSnackEmployee,
    SpawnClimateEmployee,
    BreakdownToilet,
    BreakdownWaterCooler,
    BreakdownSnackMachine,
    BreakdownClimateSystem
};

/// Things that are counted for each location.
enum class LocationEvent
{
    Trash,
    BreakdownFix,
    WaterCoolerBreakdownFix,
    SnackMachineBreakdownFix,
    ClimateSystemBreakdownFix
};

/// The player's flags and counters. They travel with the profile, and a change is saved one key at a time. The values
/// belong to the process, not to this object, and stay until `Clear`.
class UserSettings : public Lifetime
{
public:
    using Values = OrderedMap<std::string, RawJson>;

    static constexpr const char* SETT_QUESTS_AVAILABLE = "quests_available";
    static constexpr const char* SETT_SHOP_AVAILABLE = "shop_available";
    static constexpr const char* SETT_COMPASS_AVAILABLE = "compass_available";

    /// Takes over the keys of a profile record, without saving.
    void Update(const Values& data);

    /// Back to the defaults.
    static void Clear();

    bool Contains(const std::string& key) const { return !Find(key).IsNull(); }

    /// The type's default for a key that is absent or holds something else.
    template <class T>
    T Get(const std::string& key) const
    {
        try
        {
            const T value = FromJson<T>(*Find(key));
            if constexpr (requires { EnumNames(value); })
                return static_cast<std::size_t>(value) < EnumNames(value).size() ? value : T{};
            else
                return value;
        }
        catch (const JsonError&)
        {
            return {};
        }
    }

    /// A value that is not a text is given as its JSON; empty for an absent key.
    std::string GetString(const std::string& key) const;

    /// Does nothing when the key already has that value.
    void Set(const std::string& key, const RawJson& value, bool needSave = true);
    void Save(const std::string& key, const RawJson& value) { Save(Values{{key, value}}); }
    void Save(const Values& data);

    bool IsSound() const { return Flag("sound"); }
    bool IsMusic() const { return Flag("music"); }
    bool IsVibration() const { return Flag("vibro"); }
    bool IsNotificationsOn() const { return Flag("notif"); }
    void SetIsSound(bool on);
    void SetIsMusic(bool on);
    void SetIsVibration(bool on) { ChangeFlag("vibro", on); }
    void SetIsNotificationsOn(bool on) { ChangeFlag("notif", on); }

    bool IsQuestsAvailable() const { return Flag(SETT_QUESTS_AVAILABLE); }
    bool IsShopAvailable() const { return Flag(SETT_SHOP_AVAILABLE); }
    bool IsCompassAvailable() const { return Flag(SETT_COMPASS_AVAILABLE); }
    void SetIsQuestsAvailable(bool available) { SetNumber(SETT_QUESTS_AVAILABLE, available); }
    void SetIsShopAvailable(bool available) { SetNumber(SETT_SHOP_AVAILABLE, available); }
    void SetIsCompassAvailable(bool available) { SetNumber(SETT_COMPASS_AVAILABLE, available); }

    int TutorStep() const { return Number("tutor_step"); }
    void SetTutorStep(int step);
    Signal<int> TutorStepChanged;

    bool WasTutorOnPlayerUpgrade() const { return Flag("tut_player_upgrade"); }
    void SetWasTutorOnPlayerUpgrade(bool shown) { ChangeFlag("tut_player_upgrade", shown); }

    bool IsBought(Pack pack) const;
    void SetBought(Pack pack, bool bought = true);
    bool NoAdsBought() const { return IsBought(Pack::NoAds); }
    bool VipPackBought() const { return IsBought(Pack::Vip); }
    bool CleanerPackBought() const { return IsBought(Pack::Cleaner); }
    bool PlumberPackBought() const { return IsBought(Pack::Plumber); }
    bool RobotPackBought() const { return IsBought(Pack::Robot); }
    bool SnackEmployeePackBought() const { return IsBought(Pack::SnackEmployee); }
    bool ClimateEmployeePackBought() const { return IsBought(Pack::ClimateEmployee); }

    /// The pack has been offered, so its HUD button shows. For `Pack::NoAds` this is forgotten at every load.
    bool IsPrompted(Pack pack) const;
    void SetPrompted(Pack pack, bool prompted = true);
    bool NoAdsPrompted() const { return IsPrompted(Pack::NoAds); }
    bool VipPackPrompted() const { return IsPrompted(Pack::Vip); }
    bool CleanerPackPrompted() const { return IsPrompted(Pack::Cleaner); }
    bool PlumberPackPrompted() const { return IsPrompted(Pack::Plumber); }
    bool RobotPackPrompted() const { return IsPrompted(Pack::Robot); }
    bool SnackEmployeePackPrompted() const { return IsPrompted(Pack::SnackEmployee); }
    bool ClimateEmployeePackPrompted() const { return IsPrompted(Pack::ClimateEmployee); }

    /// True until it is set to false.
    bool IsFirst(FirstEvent event) const;
    void SetIsFirst(FirstEvent event, bool first);

    /// Counts one more, and tells whether it was the first on that location.
    bool IsFirstOnLocation(LocationEvent event, int locationId);

    int GetBoostProgressRewardStep(int location, int boostId) const;
    void SetBoostProgressRewardStep(int location, int boostId, int currentStep);

    /// Unix seconds; now for a player who has never played.
    std::int64_t LastTimeGame() const;
    void SetLastTimeGame(std::int64_t time);

    int GetLevelOfflineReward(int mapId) const;
    void SetLevelOfflineReward(int mapId, int currentLevel);
    int GetOfflineReward(int mapId) const;
    void IncrementOfflineReward(int mapId, std::int64_t number, std::int64_t maxNumber);
    void ResetOfflineReward(int mapId);

    int RateUs() const { return Number("rate_us"); }
    bool IsRatedUs() const { return RateUs() > 0; }
    void SetRateUs(int rating) { SetNumber("rate_us", rating); }

    /// Seconds that purchases wait for the store to start: 0 is the default wait, and below 0 is none.
    int PaymentInitTime() const { return Number("payment_init_time"); }
    void SetPaymentInitTime(int seconds) { SetNumber("payment_init_time", seconds); }

    /// The current locale until the player chooses one.
    std::string LangPref() const;
    void SetLangPref(const std::string& language);

    /// With `onlyNew`, those of the object ids that have not been presented before; they now count as presented.
    std::vector<std::string> GetNewBuyPoints(bool onlyNew, std::vector<std::string> available);

    // The rest is kept in the device's preferences, not in the profile.

    /// Adverts may be shown.
    static bool AdsPresent();
    static void SetAdsPresent(bool present);

    static bool IsAppAnalyticsAvailable();
    static bool IsFacebookAnalyticsAvailable();
    static bool IsAttributionAnalyticsAvailable();
    static void SetIsAppAnalyticsAvailable(bool available);
    static void SetIsFacebookAnalyticsAvailable(bool available);
    static void SetIsAttributionAnalyticsAvailable(bool available);

    static std::string VersionInfo();

private:
    RawJson Find(const std::string& key) const;
    int Number(const std::string& key) const;
    bool Flag(const std::string& key) const { return Number(key) > 0; }
    void SetNumber(const std::string& key, int value);

    /// Unlike `SetNumber`, these take an absent key for 0. True when something changed.
    bool ChangeNumber(const std::string& key, int value);
    bool ChangeFlag(const std::string& key, bool value);

    bool noAdsPrompted = false;
};

}
