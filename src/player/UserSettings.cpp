/*
 * Keeps the player's settings as JSON values by key in one process-wide store, and sends changes
 * to the server. Update takes in a profile's values without sending them back, while most setters
 * go through Set, which sends a value only when it differs from the stored one. The Change helpers
 * report whether anything changed, so that sound, adverts, the player's skin and signals follow
 * real changes only. The analytics switches and the advert presence flag live in the device's
 * preferences instead and do not pass through this store.
 */
#include "player/UserSettings.h"

#include "core/Game.h"
#include "core/GameLocalization.h"
#include "core/SoundManager.h"
#include "engine/base/Build.h"
#include "engine/base/Process.h"
#include "engine/scene/Scene.h"
#include "foundation/GameLogger.h"
#include "foundation/GameTime.h"
#include "gameplay/characters/Player.h"
#include "gameplay/map/MapBase.h"
#include "hud/MenuScreen.h"
#include "mobile/adverts/AdvertisingController.h"
#include "mobile/adverts/PlayInterstitialController.h"
#include "platform/storage/Preferences.h"
#include "service/network/Operations.h"
#include "service/provider/IServiceProvider.h"

#include <algorithm>
#include <array>
#include <limits>
#include <map>
#include <utility>

#include <fmt/core.h>
#include <nlohmann/json.hpp>

namespace tillwave
{

namespace
{

// Each of these lists is in the order of its enum. Stored profiles hold the keys as they are spelt here.

constexpr std::array BOUGHT_KEYS{
    "noAdsBought",     "vipPackBought",           "cleanerPackBought",        "plumberPackBought",
    "robotPackBought", "snackEmployeePackBought", "climateEmployeePackBought"};

// NoAds takes the first place to keep the order of the enum, but is not looked up here: IsPrompted
// and SetPrompted keep its flag in a member.
constexpr std::array PROMPTED_KEYS{"",
                                   "VipPackPrompted",
                                   "CleanerPackPrompted",
                                   "PlumberPackPrompted",
                                   "RobotPackPrompted",
                                   "SnackEmployeePackPrompted",
                                   "ClimateEmployeePackPrompted"};

constexpr std::array FIRST_EVENT_KEYS{
    "first_spawn_premium_visitor",  "first_spawn_plumber",           "first_spawn_robor",
    "first_spawn_snack_employee",   "first_spawn_climate_employee",  "first_breakdown_toilet",
    "first_breakdown_water_cooler", "first_breakdown_snack_machine", "first_breakdown_climate_machine"};

// The location's number is added to the end, as in "trash_location_3".
constexpr std::array LOCATION_EVENT_KEYS{
    "trash_location_", "breakdown_fix_location_", "water_cooler_breakdown_fix_location_",
    "snack_machine_breakdown_fix_location_", "climate_system_breakdown_fix_location_"};

constexpr const char* KEY_LAST_TIME_GAME = "last_time_game";
constexpr const char* KEY_LANGUAGE = "preferred_language";
constexpr const char* KEY_BUY_POINTS = "buy_points";

constexpr const char* ADS_PRESENT = "AdsPresent";
constexpr const char* APP_ANALYTICS = "fb_event";
constexpr const char* FACEBOOK_ANALYTICS = "facebook_event";
constexpr const char* ATTRIBUTION_ANALYTICS = "af_event";

std::string KeyOf(const auto& keys, auto which)
{
    // An enum value beyond the list throws here instead of reading past the end, so a new value
    // needs its key at the same position in the list.
    return keys.at(static_cast<std::size_t>(which));
}

std::string BoostStepKey(int location, int boostId)
{
    // Location 2 and boost 5 give "boost_progress_step_/2/5".
    return fmt::format("boost_progress_step_/{}/{}", location, boostId);
}

std::string OfflineLevelKey(int mapId)
{
    return fmt::format("level_offline_reward_{}", mapId);
}

std::string OfflineRewardKey(int mapId)
{
    return fmt::format("offline_reward_{}", mapId);
}

struct LastSetData
{
    std::map<std::string, RawJson> Values;

    // These six switches are on until a profile says otherwise; other keys have no entry until
    // something sets them.
    LastSetData()
    {
        for (const char* key : {"sound", "music", "hint", "notif", "chat", "vibro"})
            Values[key] = ToJson(1);
    }
};

}

void UserSettings::Update(const Values& data)
{
    for (const auto& [key, value] : data)
        if (!value.IsNull())
            Set(key, value, false);
    // Checked after the loop, because the purchase may be among the values just taken in.
    if (NoAdsBought())
        Game::AdvertisingController().Disable();
}

void UserSettings::Clear()
{
    // The new object brings the default switches back to 1 and drops every other key; nothing is
    // sent.
    Process::Get<LastSetData>() = {};
}

RawJson UserSettings::Find(const std::string& key) const
{
    const auto& values = Process::Get<LastSetData>().Values;
    // A lookup that finds nothing must not add an entry, as indexing the map would.
    const auto found = values.find(key);
    return found != values.end() ? found->second : RawJson();
}

void UserSettings::Set(const std::string& key, const RawJson& value, bool needSave)
{
    // The exchange must stand first in the condition: with needSave in front, values set without
    // saving would not be stored at all. Setting "sound" to 1 while it is 1 sends nothing.
    if (std::exchange(Process::Get<LastSetData>().Values[key], value) != value && needSave)
        Save(key, value);
}

void UserSettings::Save(const Values& data)
{
    Game::ServiceProvider().MultiRequest(SettingsSetOperation{data});
}

std::string UserSettings::GetString(const std::string& key) const
{
    const RawJson value = Find(key);
    // An object or an array is returned as its JSON text; plain values are converted.
    return value->is_structured() ? value.Text() : Get<std::string>(key);
}

int UserSettings::Number(const std::string& key) const
{
    const RawJson value = Find(key);
    // Booleans count as 1 and 0, so ChangeNumber sees no change when 1 is set over a stored true.
    return value->is_boolean() ? value->get<bool>() : Get<int>(key);
}

void UserSettings::SetNumber(const std::string& key, int value)
{
    Set(key, ToJson(value));
}

bool UserSettings::ChangeNumber(const std::string& key, int value)
{
    if (Number(key) == value)
        return false;
    SetNumber(key, value);
    return true;
}

bool UserSettings::ChangeFlag(const std::string& key, bool value)
{
    // Compared as flags first, so a value that already reads as the wanted state is not rewritten
    // in another form.
    return Flag(key) != value && ChangeNumber(key, value);
}

void UserSettings::SetIsSound(bool on)
{
    if (ChangeFlag("sound", on))
        Game::Sound().ChangeSound(on);
}

void UserSettings::SetIsMusic(bool on)
{
    if (ChangeFlag("music", on))
        Game::Sound().ChangeMusic(on);
}

void UserSettings::SetTutorStep(int step)
{
    if (ChangeNumber("tutor_step", step))
        TutorStepChanged.Emit(step);
}

bool UserSettings::IsBought(Pack pack) const
{
    return Flag(KeyOf(BOUGHT_KEYS, pack));
}

void UserSettings::SetBought(Pack pack, bool bought)
{
    // Leaving here when nothing changed also keeps the adverts and the skin from being touched
    // again.
    if (!ChangeFlag(KeyOf(BOUGHT_KEYS, pack), bought))
        return;
    if (pack == Pack::NoAds && bought)
        Game::AdvertisingController().Disable();
    // The skin follows the vip pack in both directions, bought or taken back. Outside a map, or
    // before its player exists, there is nothing to dress.
    if (const Ref<MapBase> map = Game::CurrentMap().Value(); pack == Pack::Vip && map && map->Player())
        map->Player()->ApplySkin();
}

bool UserSettings::IsPrompted(Pack pack) const
{
    // The prompt for NoAds is not part of the saved settings, unlike those of the other packs.
    return pack == Pack::NoAds ? noAdsPrompted : Flag(KeyOf(PROMPTED_KEYS, pack));
}

void UserSettings::SetPrompted(Pack pack, bool prompted)
{
    if (IsPrompted(pack) == prompted)
        return;
    if (pack == Pack::NoAds)
    {
        noAdsPrompted = prompted;
        GameLogger::Warning("--\nAdvert Prompted!--\n");
    }
    else
        SetNumber(KeyOf(PROMPTED_KEYS, pack), prompted);

    // The flag is stored even for a pack that is already bought, but the menu prompts only for one
    // that is not.
    if (!prompted || IsBought(pack))
        return;
    if (const Ref<MenuScreen> screen = Scene::FindFirst<MenuScreen>())
        screen->PromptPack(pack);
}

bool UserSettings::IsFirst(FirstEvent event) const
{
    return Number(KeyOf(FIRST_EVENT_KEYS, event)) == 0;
}

void UserSettings::SetIsFirst(FirstEvent event, bool first)
{
    // The stored number says that the event has happened, the reverse of the argument: passing
    // false stores 1, and IsFirst then answers false.
    SetNumber(KeyOf(FIRST_EVENT_KEYS, event), !first);
}

bool UserSettings::IsFirstOnLocation(LocationEvent event, int locationId)
{
    const std::string key = KeyOf(LOCATION_EVENT_KEYS, event) + std::to_string(locationId);
    const std::int64_t before = Number(key);
    // Asking counts as an occurrence: the first call stores 1 and returns true, the second stores
    // 2 and returns false. Call it once per event.
    Set(key, ToJson(before + 1));
    return before == 0;
}

int UserSettings::GetBoostProgressRewardStep(int location, int boostId) const
{
    return Number(BoostStepKey(location, boostId));
}

void UserSettings::SetBoostProgressRewardStep(int location, int boostId, int currentStep)
{
    ChangeNumber(BoostStepKey(location, boostId), currentStep);
}

std::int64_t UserSettings::LastTimeGame() const
{
    // Without a stored time the present moment is used, so a new player does not seem to have been
    // away for ages.
    return Get<std::optional<std::int64_t>>(KEY_LAST_TIME_GAME).value_or(GameTime::Now());
}

void UserSettings::SetLastTimeGame(std::int64_t time)
{
    Set(KEY_LAST_TIME_GAME, ToJson(std::to_string(time)));
}

int UserSettings::GetLevelOfflineReward(int mapId) const
{
    return Number(OfflineLevelKey(mapId));
}

void UserSettings::SetLevelOfflineReward(int mapId, int currentLevel)
{
    ChangeNumber(OfflineLevelKey(mapId), currentLevel);
}

int UserSettings::GetOfflineReward(int mapId) const
{
    return Number(OfflineRewardKey(mapId));
}

void UserSettings::IncrementOfflineReward(int mapId, std::int64_t number, std::int64_t maxNumber)
{
    // The total is read back as an int, so the cap may not exceed one; a negative cap counts as 0.
    const std::int64_t limit = std::clamp<std::int64_t>(maxNumber, 0, std::numeric_limits<int>::max());
    // With 90 stored and a cap of 100, adding 20 gives 100, and adding -200 gives 0.
    const RawJson total = ToJson(std::clamp<std::int64_t>(GetOfflineReward(mapId) + number, 0, limit));
    // Storing and sending are kept apart so that the total is sent even when the cap left it
    // unchanged; Set alone would then send nothing.
    Set(OfflineRewardKey(mapId), total, false);
    Save(OfflineRewardKey(mapId), total);
}

void UserSettings::ResetOfflineReward(int mapId)
{
    SetNumber(OfflineRewardKey(mapId), 0);
}

std::string UserSettings::LangPref() const
{
    const std::string language = GetString(KEY_LANGUAGE);
    // Until a language is chosen, the game's current locale is the answer.
    return language.empty() ? GameLocalization::Locale() : language;
}

void UserSettings::SetLangPref(const std::string& language)
{
    Set(KEY_LANGUAGE, ToJson(language));
}

std::vector<std::string> UserSettings::GetNewBuyPoints(bool onlyNew, std::vector<std::string> available)
{
    // The full list comes back untouched, and nothing in it is marked as presented.
    if (!onlyNew)
        return available;

    auto presented = Get<std::vector<std::string>>(KEY_BUY_POINTS);
    // Known points must be dropped before the rest is appended, or they would be stored twice.
    // With a and b presented and b and c available, c is returned and a, b, c are stored. When
    // nothing is new, the stored list stays equal and is not sent.
    std::erase_if(available, [&](const std::string& id) { return std::ranges::count(presented, id) > 0; });
    presented.insert(presented.end(), available.begin(), available.end());
    Set(KEY_BUY_POINTS, ToJson(presented));
    return available;
}

bool UserSettings::AdsPresent()
{
    return Preferences::Get().GetInt(ADS_PRESENT) > 0;
}

void UserSettings::SetAdsPresent(bool present)
{
    if (AdsPresent() == present)
        return;
    // Written before the controller is woken, so that it finds the new state; there may be no
    // controller, and then only the preference changes.
    Preferences::Get().SetInt(ADS_PRESENT, present);
    GameLogger::Info("--\nAdvert was present!--\n");
    if (PlayInterstitialController* interstitials = Game::PlayInterstitial())
        interstitials->WakeUp();
}

bool UserSettings::IsAppAnalyticsAvailable()
{
    // The fallback of 1 makes analytics available until it is switched off explicitly; the two
    // switches below work the same way.
    return Preferences::Get().GetInt(APP_ANALYTICS, 1) > 0;
}

bool UserSettings::IsFacebookAnalyticsAvailable()
{
    return Preferences::Get().GetInt(FACEBOOK_ANALYTICS, 1) > 0;
}

bool UserSettings::IsAttributionAnalyticsAvailable()
{
    return Preferences::Get().GetInt(ATTRIBUTION_ANALYTICS, 1) > 0;
}

void UserSettings::SetIsAppAnalyticsAvailable(bool available)
{
    Preferences::Get().SetInt(APP_ANALYTICS, available);
}

void UserSettings::SetIsFacebookAnalyticsAvailable(bool available)
{
    Preferences::Get().SetInt(FACEBOOK_ANALYTICS, available);
}

void UserSettings::SetIsAttributionAnalyticsAvailable(bool available)
{
    Preferences::Get().SetInt(ATTRIBUTION_ANALYTICS, available);
}

std::string UserSettings::VersionInfo()
{
    return std::string(Build::Version());
}

}
