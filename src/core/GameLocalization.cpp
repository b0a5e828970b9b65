/*
 * Turns keys into text ready for the screen and keeps the choice of locale. The locale, the debug
 * locale and the known codes sit in one shared record behind static methods, while each object
 * holds only its own table of texts.
 */
#include "core/GameLocalization.h"

#include "engine/base/Process.h"
#include "engine/base/Strings.h"
#include "foundation/Collections.h"

#include <algorithm>

namespace tillwave
{
namespace
{

struct Locales
{
    std::string Current = GameLocalization::DEFAULT;
    std::string Debug;
    std::vector<std::string> Available{GameLocalization::DEFAULT};
};

// Drops each '@' that a digit follows, along with that one digit. The search resumes at the same
// place after an erase, so "@1@2!" becomes "!". An '@' at the very end stays: text[at + 1] then
// reads the terminating null, which std::string allows.
std::string WithoutPlaceholders(std::string text)
{
    for (std::size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at))
    {
        if (text[at + 1] >= '0' && text[at + 1] <= '9')
            text.erase(at, 2);
        else
            ++at;
    }
    return text;
}

}

const std::string& GameLocalization::Locale()
{
    return Process::Get<Locales>().Current;
}

void GameLocalization::SetLocale(std::string locale)
{
    Process::Get<Locales>().Current = std::move(locale);
}

const std::string& GameLocalization::DebugLocale()
{
    return Process::Get<Locales>().Debug;
}

void GameLocalization::SetDebugLocale(std::string locale)
{
    Process::Get<Locales>().Debug = std::move(locale);
}

const std::vector<std::string>& GameLocalization::AvailableLangs()
{
    return Process::Get<Locales>().Available;
}

void GameLocalization::AddLangsFromServer(const std::vector<std::string>& codes)
{
    for (const std::string& code : codes)
        Utils::AddOnce(Process::Get<Locales>().Available, code);
}

// Ignores case in the comparison but returns the locale as it was set: "EN" matches "en" and comes
// back as "EN".
std::string GameLocalization::GetValidLocale()
{
    return std::ranges::count(AvailableLangs(), Strings::ToLower(Locale()), Strings::ToLower) > 0 ? Locale() : DEFAULT;
}

std::string GameLocalization::Localize(const std::string& key, const std::vector<std::string>& parameters) const
{
    std::string text = Utils::GetValue(pairs, key, "@" + key);
    for (std::size_t i = 0; i < parameters.size(); ++i)
        text = Strings::ReplaceAll(std::move(text), "@" + std::to_string(i + 1), parameters[i]);
    // Comes after the parameters are in, since it would otherwise strip the places they go to.
    text = Strings::ReplaceAll(WithoutPlaceholders(std::move(text)), "<br>", "\n");
    return Strings::ReplaceAll(std::move(text), "\\n", "\n");
}

}
