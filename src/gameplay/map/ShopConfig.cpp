/*
 * Keeps the player's progress through the shops as one JSON text in the preferences, beside the
 * authored descriptions of the locations. The progress is read on first use and held in memory,
 * and each change to it through the setters writes the whole text back at once. The time of each
 * shop's last visit is part of it, from which the minutes of passive income are worked out. The
 * breakdown descriptions at the end use the same lookup by id.
 */
#include "gameplay/map/ShopConfig.h"

#include "core/Game.h"
#include "engine/render/Sprite.h"
#include "foundation/Settings.h"
#include "foundation/Utils.h"
#include "gameplay/map/BreakdownConfig.h"
#include "hud/LocationProgressPanel.h"
#include "platform/storage/Preferences.h"
#include "player/UserData.h"
#include "player/UserMap.h"

#include <algorithm>
#include <ctime>
#include <iomanip>
#include <sstream>

namespace tillwave
{

namespace
{

const RegisterComponents<ShopConfig, BreakdownConfig> registered;

// Saved data is found by these two texts, so changing either leaves what players have already
// stored unread.
constexpr const char* PROGRESS_KEY = "UserProgress";
constexpr const char* BONUS_PREFIX = "BonusAdded/";

/// A time on the local clock, written as ISO 8601 without a zone.
struct LocalTimeConverter
{
    static constexpr const char* FORMAT = "%Y-%m-%dT%H:%M:%S";

    static void Read(const Json& json, std::int64_t& seconds)
    {
        std::tm time{};
        std::istringstream text(JsonAccess::ReadText(json));
        if (!(text >> std::get_time(&time, FORMAT)))
            throw JsonError("not a date and time");
        // `timegm` reads the fields as if they were UTC, so the result counts seconds on the local
        // clock. It can be compared with `LocalNow`, but not with Unix time.
        seconds = timegm(&time);
    }

    static void Write(Json& json, std::int64_t seconds)
    {
        // Taking the offset off turns the local count back into Unix time: with an offset of 7200
        // seconds, 10:00 is handed over as 08:00.
        JsonAccess::WriteText(json, Utils::LocalTimeText(seconds - Time::UtcOffset(), FORMAT));
    }
};

std::int64_t LocalNow()
{
    return Time::UnixSeconds() + Time::UtcOffset();
}

// Gives the first match or null. The pointer leads into the list itself, so it must not be kept
// once the list can grow.
template <class List, class Id>
auto* FindById(List& list, int id, Id member)
{
    const auto found = std::ranges::find(list, id, member);
    return found == list.end() ? nullptr : &*found;
}

UserProgress LoadProgress()
{
    // With nothing stored, "{}" is parsed and leaves the defaults. Text that cannot be read also
    // gives a fresh progress, and the next save replaces it.
    try
    {
        return FromJsonText<UserProgress>(Preferences::Get().GetString(PROGRESS_KEY, "{}"));
    }
    catch (const JsonError& error)
    {
        Log::Warning(std::string("[ShopConfig] The stored progress cannot be read: ") + error.what());
        return {};
    }
}

}

void IncomeData::Describe(Fields<IncomeData>& fields)
{
    fields.Add("shop", &IncomeData::Shop, Write::Always);
    fields.Add<LocalTimeConverter>("last", &IncomeData::Last, Write::Always);
}

void IncomeData::AddStamp()
{
    Last = LocalNow();
}

// An absence shorter than the starting time pays nothing; a longer one is capped first and then
// loses two minutes. With a starting time of 300 seconds and a cap of 120, 4 minutes away give 0,
// 5 give 3 and 500 give 118. A clock that was set back gives 0.
int IncomeData::GetMinutes() const
{
    constexpr int UNPAID_MINUTES = 2;
    const Settings& settings = Game::Settings();
    const std::int64_t minutes = (LocalNow() - Last) / 60;
    if (settings.StartPassiveIncomeTime / 60 > static_cast<float>(minutes))
        return 0;
    const auto counted = std::min(minutes, static_cast<std::int64_t>(settings.PassiveIncomeIntervalMax));
    return std::max(static_cast<int>(counted) - UNPAID_MINUTES, 0);
}

void UserProgress::Describe(Fields<UserProgress>& fields)
{
    fields.Add("stores", &UserProgress::Stores, Write::Always);
    fields.Add("current", &UserProgress::Current, Write::Always);
    fields.Add("income", &UserProgress::Incomes, Write::Always);
}

void ShopLocation::Describe(Fields<ShopLocation>& fields)
{
    fields.Add("id", &ShopLocation::Id);
    fields.Add("name", &ShopLocation::Name);
    fields.Add("icon", &ShopLocation::Icon);
    fields.Add("banner", &ShopLocation::Banner);
}

void ShopConfig::Describe(Fields<ShopConfig>& fields)
{
    fields.Add("locations", &ShopConfig::locations);
}

const ShopLocation* ShopConfig::GetLocationDescription(int id) const
{
    return FindById(locations, id, &ShopLocation::Id);
}

// Ids from `FOYER_LOCATION` upwards do not count as shops here. The result is 0 when no location
// lies below it.
int ShopConfig::MaxLocation() const
{
    int highest = 0;
    for (const ShopLocation& location : locations)
        if (location.Id < FOYER_LOCATION)
            highest = std::max(highest, location.Id);
    return highest;
}

void ShopConfig::InitProgressPanel(int id, LocationProgressPanel& panel) const
{
    // A shop without a description, such as the one after the last, has a null icon, which the
    // panel is then given.
    const auto icon = [this](int shop) {
        const ShopLocation* location = GetLocationDescription(shop);
        return location ? location->Icon : nullptr;
    };
    panel.Init(id, icon(id), icon(id + 1));
}

int ShopConfig::CurrentLocation()
{
    // Once the user's maps exist they decide whether the stored location can be played; until then
    // a description is enough. The fallback is only returned and does not replace the stored id.
    const int current = Progress().Current;
    const bool isPlayable = Game::HasUser() && Game::User().HasMaps() ? Game::User().Maps().GetById(current) != nullptr
                                                                      : GetLocationDescription(current) != nullptr;
    return isPlayable ? current : TUTORIAL_LOCATION;
}

void ShopConfig::SetCurrentLocation(int id)
{
    // Stored without a check, since `CurrentLocation` tests the id when it is read.
    Progress().Current = id;
    Save();
}

bool ShopConfig::AvailableStore(int id)
{
    return std::ranges::count(Progress().Stores, id) > 0;
}

void ShopConfig::OpenStore(int id)
{
    // Keeps each id in the list just once, and spares a write for a shop that is already open.
    if (AvailableStore(id))
        return;
    Progress().Stores.push_back(id);
    Save();
}

int ShopConfig::GetLocationIncome(int id)
{
    const IncomeData* income = FindById(Progress().Incomes, id, &IncomeData::Shop);
    // A shop that was never visited has no time to count from, so it earns 0.
    return income ? income->GetMinutes() : 0;
}

void ShopConfig::SetLocationVisit(int id)
{
    // The first visit adds an entry, later ones move its time to now. That restarts the count, so
    // the minutes earned have to be read before this call.
    std::vector<IncomeData>& incomes = Progress().Incomes;
    IncomeData* income = FindById(incomes, id, &IncomeData::Shop);
    (income ? *income : incomes.emplace_back(IncomeData{id})).AddStamp();
    Save();
}

bool ShopConfig::IsBonusAdded(int id) const
{
    // The mark has a key of its own for each location, outside the progress text, which is why
    // `ClearProgress` removes these keys by their prefix.
    return Preferences::Get().GetInt(BONUS_PREFIX + std::to_string(id)) == 1;
}

void ShopConfig::ClearProgress()
{
    // Without dropping the copy in memory, the next save would write the old progress back.
    progress.reset();
    Preferences::Get().DeleteKey(PROGRESS_KEY);
    Preferences::Get().DeleteKeysStartingWith(BONUS_PREFIX);
}

UserProgress& ShopConfig::Progress()
{
    if (!progress)
        progress = LoadProgress();
    return *progress;
}

void ShopConfig::Save()
{
    Preferences::Get().SetString(PROGRESS_KEY, ToJsonText(Progress()));
    Preferences::Get().Save();
}

void BreakdownLocation::Describe(Fields<BreakdownLocation>& fields)
{
    fields.Add("id", &BreakdownLocation::Id);
    fields.Add("title", &BreakdownLocation::Title);
    fields.Add("description", &BreakdownLocation::Description);
    fields.Add("icon", &BreakdownLocation::Icon);
    fields.Add("localsScale", &BreakdownLocation::LocalsScale);
    fields.Add("pattern", &BreakdownLocation::Pattern);
    fields.Add("tiledPixelPerUnitMultiplier", &BreakdownLocation::TiledPixelPerUnitMultiplier);
}

void BreakdownConfig::Describe(Fields<BreakdownConfig>& fields)
{
    fields.Add("breakdowns", &BreakdownConfig::breakdowns);
}

const BreakdownLocation* BreakdownConfig::TryGetBreakdown(int id) const
{
    // Null for an unknown id, so the caller has to test the result.
    return FindById(breakdowns, id, &BreakdownLocation::Id);
}

}
