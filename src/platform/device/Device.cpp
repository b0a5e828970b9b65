/*
 * Collects facts about the computer from uname, system files, SDL and the environment, and answers
 * questions about free space, languages and web links. Device makes the shared checks, while
 * DesktopDevice fills the facts once, on construction, and opens the real browser. Facts read from
 * system files keep their defaults when nothing is found. One table turns a language into its name
 * and a locale into its language, so it must match SystemLanguage entry for entry.
 */
#include "platform/device/Device.h"

#include "engine/base/Log.h"
#include "engine/base/Process.h"
#include "engine/base/Strings.h"
#include "platform/storage/DataFolder.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <limits>

#include <SDL.h>
#include <fmt/core.h>
#include <sys/utsname.h>

namespace tillwave
{
namespace
{

struct Language
{
    std::string_view Name;

    /// How the names of its locales begin.
    std::string_view Locale;
};

/// In the order of `SystemLanguage`.
constexpr Language LANGUAGES[] = {{"Afrikaans", "af"},
                                  {"Arabic", "ar"},
                                  {"Basque", "eu"},
                                  {"Belarusian", "be"},
                                  {"Bulgarian", "bg"},
                                  {"Catalan", "ca"},
                                  {"Chinese", "zh"},
                                  {"Czech", "cs"},
                                  {"Danish", "da"},
                                  {"Dutch", "nl"},
                                  {"English", "en"},
                                  {"Estonian", "et"},
                                  {"Faroese", "fo"},
                                  {"Finnish", "fi"},
                                  {"French", "fr"},
                                  {"German", "de"},
                                  {"Greek", "el"},
                                  {"Hebrew", "he"},
                                  {"Hungarian", "hu"},
                                  {"Icelandic", "is"},
                                  {"Indonesian", "id"},
                                  {"Italian", "it"},
                                  {"Japanese", "ja"},
                                  {"Korean", "ko"},
                                  {"Latvian", "lv"},
                                  {"Lithuanian", "lt"},
                                  {"Norwegian", "nb"},
                                  {"Polish", "pl"},
                                  {"Portuguese", "pt"},
                                  {"Romanian", "ro"},
                                  {"Russian", "ru"},
                                  {"SerboCroatian", "hr"},
                                  {"Slovak", "sk"},
                                  {"Slovenian", "sl"},
                                  {"Spanish", "es"},
                                  {"Swedish", "sv"},
                                  {"Thai", "th"},
                                  {"Turkish", "tr"},
                                  {"Ukrainian", "uk"},
                                  {"Vietnamese", "vi"},
                                  {"ChineseSimplified", "zh_CN"},
                                  {"ChineseTraditional", "zh_TW"},
                                  {"Unknown", "?"}};

SystemLanguage UserLanguage()
{
    // The first variable that is set and not empty decides, even if its language is unknown:
    // LC_ALL=C gives Unknown and LANG is not consulted.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* locale = std::getenv(variable); locale && *locale)
            return LanguageOfLocale(locale);
    return SystemLanguage::Unknown;
}

/// What follows `label` and `separator` on the first line of a system file that begins with it.
std::string FindValue(const char* file, std::string_view label, char separator, std::string fallback)
{
    std::ifstream lines(file);
    // Without the separator, find gives npos and adding 1 wraps to 0, so the whole line is the
    // value. The product_name lookup relies on this: its empty label fits the first line, and
    // getline has already removed the '\n'. A file that cannot be opened yields no lines, hence
    // the fallback.
    for (std::string line; std::getline(lines, line);)
        if (line.starts_with(label))
            return Strings::ReplaceAll(std::string(Strings::Trim(line.substr(line.find(separator) + 1))), "\"", "");
    return fallback;
}

bool IsWebAddress(std::string_view url)
{
    const std::string lower = Strings::ToLower(url);
    // Taking the letter as unsigned keeps the bytes of UTF-8 text above 0x7f; as negative chars
    // they would count as control characters.
    const auto isBlankOrControl = [](unsigned char letter) { return letter <= ' ' || letter == 0x7f; };
    return (lower.starts_with("http://") || lower.starts_with("https://")) &&
           std::ranges::none_of(url, isBlankOrControl);
}

}

std::string_view NameOf(SystemLanguage language)
{
    // Indexes without a check, so the value must be one of the enumerators.
    return LANGUAGES[static_cast<std::size_t>(language)].Name;
}

SystemLanguage LanguageOfLocale(std::string_view locale)
{
    // The first pass keeps the country, the second cuts it off. "zh_CN.UTF-8" matches at once as
    // "zh_CN"; "pt_BR.UTF-8" fails as "pt_BR" and then matches as "pt". With the short form alone,
    // both Chinese scripts would come out as plain Chinese.
    for (const char* ends : {".@", "_.@"})
    {
        const auto found =
            std::ranges::find(LANGUAGES, locale.substr(0, locale.find_first_of(ends)), &Language::Locale);
        // The position in the table is the enumerator's value.
        if (found != std::end(LANGUAGES))
            return static_cast<SystemLanguage>(found - std::begin(LANGUAGES));
    }
    return SystemLanguage::Unknown;
}

Device& Device::Get()
{
    return Process::Get<Device>();
}

std::int64_t Device::FreeMegabytes() const
{
    if (PretendedFreeMegabytes)
        return *PretendedFreeMegabytes;

    // A disk that cannot tell is not taken for a full one: the write itself will find out.
    std::error_code error;
    // This overload reports failure through `error` instead of throwing. The shift by 20 turns
    // bytes into whole megabytes, rounding down: 1,572,864 bytes give 1.
    const std::filesystem::space_info space = std::filesystem::space(DataFolder::Get().Path(), error);
    return error ? std::numeric_limits<std::int64_t>::max() : static_cast<std::int64_t>(space.available >> 20);
}

bool Device::OpenUrl(const std::string& url)
{
    if (!IsWebAddress(url))
    {
        Log::Warning(fmt::format("[Device] \"{}\" is not a web address", url));
        return false;
    }
    // Noted before the browser is tried, so the list also holds addresses that failed to open.
    OpenedUrls.push_back(url);
    return Browse(url);
}

DesktopDevice::DesktopDevice()
{
    // If uname fails, the family and the device name keep their defaults.
    if (utsname system{}; uname(&system) == 0)
    {
        Facts.OperatingSystemFamily = system.sysname;
        Facts.DeviceName = system.nodename;
    }
    Facts.OperatingSystem = FindValue("/etc/os-release", "PRETTY_NAME", '=', Facts.OperatingSystem);
    Facts.DeviceModel = FindValue("/sys/class/dmi/id/product_name", "", '\n', Facts.DeviceModel);
    Facts.ProcessorType = FindValue("/proc/cpuinfo", "model name", ':', Facts.ProcessorType);
    Facts.ProcessorCount = SDL_GetCPUCount();
    Facts.SystemMemorySize = SDL_GetSystemRAM();
    Facts.Language = UserLanguage();

    int percent = -1;
    SDL_GetPowerInfo(nullptr, &percent);
    // SDL leaves -1 when it cannot tell the charge, and the level then stays at its default of -1.
    // A charge of 50 becomes 0.5.
    if (percent >= 0)
        Facts.BatteryLevel = static_cast<float>(percent) / 100;
}

bool DesktopDevice::Browse(const std::string& url)
{
    // SDL returns 0 when the request was handed over, which does not tell whether the page loaded.
    if (SDL_OpenURL(url.c_str()) == 0)
        return true;
    Log::Warning(fmt::format("[Device] Cannot open {}: {}", url, SDL_GetError()));
    return false;
}

}
