/*
 * Reacts once to each milestone of the player's progress and remembers that in a small record in
 * the preferences. Init has to run before a milestone is reported, or the flags still read false
 * and the reaction comes again.
 */
#include "core/GameTriggers.h"

#include "core/Game.h"
#include "mobile/RateUsController.h"
#include "platform/storage/Preferences.h"
#include "player/UserSettings.h"
#include "service/ServerLogs.h"

#include <utility>

namespace tillwave
{
namespace
{

constexpr const char* PREFERENCE_KEY = "TriggerData";

}

void TriggerData::Describe(Fields<TriggerData>& fields)
{
    fields.Add("CustomerServed", &TriggerData::CustomerServed, Write::Always);
    fields.Add("ShopCompleted", &TriggerData::ShopCompleted, Write::Always);
}

// An absent record and a damaged one both give a record with no milestone fired.
TriggerData TriggerData::Load()
{
    const std::string text = Preferences::Get().GetString(PREFERENCE_KEY);
    try
    {
        return text.empty() ? TriggerData() : FromJsonText<TriggerData>(text);
    }
    catch (const JsonError& error)
    {
        Log::Warning(std::string("[GameTriggers] Starting afresh, the record is damaged: ") + error.what());
        return {};
    }
}

// Only hands the text to Preferences; GameReloader::OnPause is where Preferences::Save is called.
void TriggerData::Save() const
{
    Preferences::Get().SetString(PREFERENCE_KEY, ToJsonText(*this));
}

void GameTriggers::BuyCashier()
{
    if (std::exchange(data.CustomerServed, true))
        return;
    ServerLogs::SendLog("Buy Cashier");
    ShowRateScreen();
    UserSettings::SetAdsPresent(true);
}

void GameTriggers::CompleteShop()
{
    if (!std::exchange(data.ShopCompleted, true))
        ShowRateScreen();
}

// Callers set their flag first, so the record saved here already includes the new milestone.
void GameTriggers::ShowRateScreen() const
{
    Game::RateUsController().ShowRateUs();
    data.Save();
}

}
