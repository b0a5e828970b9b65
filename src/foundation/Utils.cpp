/*
 * Gathers thin wrappers over scheduling, localization, hashing and escaping, together with helpers
 * that do work of their own on versions, local times and disk space. The two version readers share
 * a weight of 1000 for each part but scale differently, so their results must not be compared with
 * each other. The disk check keeps one flag for the whole process, which limits its notice to one
 * showing.
 */
#include "foundation/Utils.h"

#include "core/Game.h"
#include "engine/animation/Animator.h"
#include "engine/async/Schedule.h"
#include "engine/base/Encoding.h"
#include "foundation/Settings.h"
#include "hud/windows/InfoWindow.h"
#include "platform/device/Device.h"

#include <algorithm>
#include <ctime>
#include <utility>

#include <fmt/core.h>

namespace tillwave::Utils
{
namespace
{

constexpr int VERSION_PART_WEIGHT = 1000;

struct FreeSpaceNotice
{
    bool WasShown = false;
};

}

Promise<> Wait(float seconds)
{
    return seconds == 0 ? Promise<>::Resolved() : Schedule::Seconds(seconds);
}

Promise<> NextFrame(int count)
{
    return Schedule::Frames(count);
}

Subscription ForEachFrame(Owner owner, Action action, Log::Origin origin)
{
    return Schedule::EachFrame(std::move(owner), std::move(action), origin);
}

Promise<> PlayAnimation(Animator& animator, const std::string& stateName)
{
    animator.SetEnabled(true);
    animator.Play(stateName);
    // Holds a `Ref`, as the animator may go while this waits. It is tested first because the other
    // two conditions read through it.
    return Schedule::Until({}, [playing = Ref(animator), state = AnimatorName(stateName)] {
        return !playing || playing->CurrentState() != state || playing->NormalizedTime() >= 1;
    });
}

std::string Localize(const std::string& key, const std::vector<std::string>& parameters)
{
    return Game::Localize(key, parameters);
}

std::string Hash(std::string_view text)
{
    return Md5Hex(text);
}

std::string Escape(std::string_view text)
{
    return UrlEscape(text);
}

int ConvertVersion(std::string_view version)
{
    std::vector<std::string> parts = Strings::Split(version, '.');
    if (parts.size() > 3)
        Log::Warning("[Utlis] Version Format Too Long");
    // Fills up missing parts and drops those after the third, so the first part always weighs a
    // million.
    parts.resize(3, "0");

    int sum = 0;
    std::int64_t weight = VERSION_PART_WEIGHT * VERSION_PART_WEIGHT;
    for (const std::string& part : parts)
    {
        const std::optional<int> number = Strings::Parse<int>(part);
        // The 64-bit weight lets the product be tested before it is narrowed. "3000" would be
        // 3,000,000,000 and is refused, which leaves 0; "1.x.3" stops at 1,000,000.
        if (!number || !std::in_range<int>(sum + *number * weight))
        {
            Log::Error(fmt::format("[Utlis] Version Error Format: \"{}\" is not a number that fits", part));
            break;
        }
        sum = static_cast<int>(sum + *number * weight);
        weight /= VERSION_PART_WEIGHT;
    }
    return sum;
}

std::optional<int> GetIntVersion(std::string_view version)
{
    std::int64_t sum = 0;
    for (const std::string& part : Strings::Split(version, '.'))
    {
        const std::optional<int> number = Strings::Parse<int>(part);
        // Each further part multiplies the earlier ones by 1000: "1.2" is 1,002 but "1.2.3" is
        // 1,002,003. Only texts with equally many parts compare sensibly.
        sum = sum * VERSION_PART_WEIGHT + number.value_or(0);
        if (!number || !std::in_range<int>(sum))
            return std::nullopt;
    }
    return static_cast<int>(sum);
}

std::string To2LetterISOCode(SystemLanguage language)
{
    static constexpr std::string_view CODES[] = {"AF", "AR", "EU", "BY", "BG", "CA", "ZH", "CS", "DA", "NL",
                                                 "EN", "ET", "FO", "FI", "FR", "DE", "EL", "IW", "HU", "IS",
                                                 "IN", "IT", "JA", "KO", "LV", "LT", "NO", "PL", "PT", "RO",
                                                 "RU", "SH", "SK", "SL", "ES", "SV", "TH", "TR", "UK", "VI"};
    // The enumerator's number is the position in the table, so both must keep the same order. A
    // negative number becomes a huge index and gives "EN".
    const auto index = static_cast<std::size_t>(language);
    return std::string(index < std::size(CODES) ? CODES[index] : "EN");
}

std::string LocalTimeText(std::int64_t unixSeconds, const char* format)
{
    const std::time_t local = unixSeconds + Time::UtcOffsetAt(unixSeconds);
    std::tm calendar{};
    char text[64];
    // The offset is already added, hence the UTC conversion. A result that does not fit in 64
    // bytes with its terminator gives an empty text.
    return {text, gmtime_r(&local, &calendar) ? std::strftime(text, sizeof text, format, &calendar) : 0};
}

bool CheckAvailableSpace(std::int64_t neededBytes, bool showNotice)
{
    constexpr std::int64_t MEGABYTE = 1024 * 1024;
    // Rounds the need up to whole megabytes and wants more than that free: a single byte needs 2
    // free megabytes. Without settings, or with the check off, there is always room.
    if (!Game::HasSettings() || !Game::Settings().CheckFreeSpace ||
        (neededBytes + MEGABYTE - 1) / MEGABYTE < Device::Get().FreeMegabytes())
        return true;

    Log::Debug("No available disk space to save logs");
    // The exchange comes last, so the one showing is used up only when the notice really appears.
    if (showNotice && Game::IsLoaded().Value() && !std::exchange(Process::Get<FreeSpaceNotice>().WasShown, true))
        InfoScreenExtensions::OfNoFreeSpace();
    return false;
}

bool CheckAvailableSpace(std::string_view text, bool showNotice)
{
    return CheckAvailableSpace(std::ssize(text), showNotice);
}

float GetPercent(float progress, float min, float max)
{
    return Lerp(min, max, progress);
}

}
