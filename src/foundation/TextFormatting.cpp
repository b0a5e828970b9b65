/*
 * Turns prices, large counts and durations into display text, and swaps currency signs that the
 * font lacks for currency codes. A price is multiplied by its exchange rate, written as a bare
 * number, joined to a sign from one of two tables, and then has its character references decoded.
 * The sign check takes a finished price text instead and turns to ICU's locale data only when a
 * character fails its test or "грн" occurs. The map built from that data is the only state kept
 * between calls.
 */
#include "foundation/TextFormatting.h"

#include "engine/base/OrderedMap.h"
#include "engine/base/Strings.h"
#include "foundation/GameTime.h"
#include "foundation/Utils.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/core.h>
#include <unicode/uchar.h>
#include <unicode/ucurr.h>
#include <unicode/uloc.h>

namespace tillwave
{
namespace
{

struct CurrencySign
{
    std::string_view Code;
    std::string_view Symbol;
};

constexpr CurrencySign SIGNS_BEFORE[] = {
    {"USD", "&#36;"},    {"SGD", "S&#36;"},  {"EUR", "&#8364;"}, {"TRY", "&#8378;"},  {"ZAR", "R"},
    {"BHD", "HK&#36;"},  {"NIO", "C&#36;"},  {"JPY", "&#165;"},  {"TWD", "NT&#36;"},  {"NZD", "NZ&#36;"},
    {"CZK", "K&#269;"},  {"AUD", "A&#36;"},  {"THB", "&#3647;"}, {"BOB", "Bs"},       {"BRL", "R&#36;"},
    {"MXN", "Mex&#36;"}, {"ILS", "&#8362;"}, {"HNL", "L"},       {"MOP", "MOP&#36;"}, {"COP", "&#36;"},
    {"UYU", "&#36U"},    {"CRC", "&#8353;"}, {"PYG", "&#8370;"}, {"EGP", "E&#163;"},  {"CAD", "C&#36;"},
    {"LVL", "Ls"},       {"INR", "&#8377;"}, {"KRW", "&#8361;"}, {"GTQ", "Q"},        {"VEF", "Bs.F."},
    {"UAH", "&#8372;"},  {"DOP", "RD&#36;"}, {"CNY", "&#165;"},  {"ARS", "&#36;"},    {"GBP", "&#163;"},
    {"MYR", "RM"},       {"CLP", "&#36;"},   {"IDR", "Rp"},      {"HKD", "&#36;"}};

constexpr CurrencySign SIGNS_AFTER[] = {{"RON", "LEU"},       {"SEK", "kr"},  {"CHF", "Fr."}, {"ISK", "kr;"},
                                        {"JOD", "JD"},        {"DKK", "kr"},  {"QAR", "QR"},  {"LTL", "Lt;"},
                                        {"AED", "AED"},       {"SAR", "SR"},  {"NOK", "kr"},  {"BGN", "lev"},
                                        {"PLN", "z&#322;"},   {"PEN", "S/."}, {"PHP", "PhP"}, {"VND", "&#8363;"},
                                        {"RUB", "py&#1073;"}, {"RSD", "RSD"}, {"HUF", "Ft"},  {"HRK", "kn"}};

std::string WithCurrency(const std::string& number, const std::string& code)
{
    // Codes are matched exactly, so they must come in capitals. An unlisted code follows the
    // number after a space: 5 and XYZ give "5 XYZ".
    if (const auto sign = std::ranges::find(SIGNS_BEFORE, code, &CurrencySign::Code); sign != std::end(SIGNS_BEFORE))
        return std::string(sign->Symbol) + number;
    if (const auto sign = std::ranges::find(SIGNS_AFTER, code, &CurrencySign::Code); sign != std::end(SIGNS_AFTER))
        return number + std::string(sign->Symbol);
    return number + " " + code;
}

/// Small prices keep their cents, and so does a price such as 149.99; the rest are rounded.
std::string PriceWithFraction(float price)
{
    const std::string text = fmt::format("{:.7g}", price);
    const std::size_t point = text.find('.');
    // Very large and tiny values are written with an exponent and must not be cut as text: 1.5e-05
    // would become 1.5e.
    if (!Strings::Contains(text, "e"))
    {
        if (point == std::string::npos || (point == 3 && text.ends_with(".99")))
            return text;
        // This cuts and does not round: 12.345 gives 12.34.
        if (point <= 2)
            return text.substr(0, point + 3);
    }
    // By default halves go to the even neighbour, so 1234.5 gives 1234.
    return fmt::format("{:.0f}", std::nearbyint(price));
}

/// With at most that many decimals, halves away from zero.
std::string Shortened(double number, int decimals, char unit)
{
    const double steps = std::pow(10, decimals);
    return fmt::format("{}{}", std::round(number * steps) / steps, unit);
}

// Whether a character may stay in a price. Letters count only in ASCII and from А to я, but
// digits, punctuation and spaces count in any script. ICU does not class currency signs as
// punctuation, so they need the list.
bool IsNormalSymbol(char32_t symbol)
{
    constexpr std::u32string_view SYMBOLS_IN_ATLAS = U"$€Kč￥zł₽Lekë₴₹som¥£";
    const auto code = static_cast<UChar32>(symbol);
    return (code < 0x80 && u_isalpha(code)) || (symbol >= U'А' && symbol <= U'я') || u_isdigit(code) ||
           u_ispunct(code) || u_isspace(code) || SYMBOLS_IN_ATLAS.find(symbol) != std::u32string_view::npos;
}

OrderedMap<std::string, std::string> FindMissingSigns()
{
    OrderedMap<std::string, std::string> replacements;
    for (int i = 0; i < uloc_countAvailable(); ++i)
    {
        const char* locale = uloc_getAvailable(i);
        // Declared anew for each locale, since ICU calls do nothing once the status they are given
        // holds a failure.
        UErrorCode status = U_ZERO_ERROR;
        char region[ULOC_COUNTRY_CAPACITY];
        UChar code[4];
        if (uloc_getCountry(locale, region, std::size(region), &status) == 0 ||
            ucurr_forLocale(locale, code, std::size(code), &status) != 3)
            continue;

        int length = 0;
        const UChar* name = ucurr_getName(code, locale, UCURR_SYMBOL_NAME, nullptr, &length, &status);
        if (U_FAILURE(status))
            continue;
        const std::string sign = Strings::FromUtf16({name, static_cast<std::size_t>(length)});
        // The first locale to use a sign decides its code. An empty sign is left out too, as
        // `all_of` is true for it.
        if (!replacements.contains(sign) && !std::ranges::all_of(Strings::ToCodePoints(sign), IsNormalSymbol))
            replacements[sign] = Strings::FromUtf16(code);
    }

    // The longer one first, or its full stop would be left behind.
    replacements["грн."] = "₴";
    // The loop cannot have added either of these, because every character in them passes
    // `IsNormalSymbol`.
    replacements["грн"] = "₴";
    return replacements;
}

}

std::string TextFormatting::GetCurrencyText(float value, const std::string& currency, float exchangeRate,
                                            bool needFract, bool needCurrencySymbol)
{
    const float price = value * exchangeRate;
    const std::string number = needFract ? PriceWithFraction(price) : fmt::format("{:.0f}", std::trunc(price));
    return needCurrencySymbol ? AsciiToUnicode(WithCurrency(number, Strings::ToUpper(currency))) : number;
}

std::string TextFormatting::AsciiToUnicode(std::string_view text)
{
    std::string plain;
    while (!text.empty())
    {
        // For "&#8364;" `end` is 6, the place of the semicolon. When the digits run to the end of
        // the text, it is `npos` and fails the size test below.
        const std::size_t end = text.starts_with("&#") ? text.find_first_not_of("0123456789", 2) : text.size();
        const bool isReference = end < text.size() && text[end] == ';';
        const auto code = isReference ? Strings::Parse<std::uint32_t>(text.substr(2, end - 2)) : std::nullopt;
        plain += code ? Strings::FromCodePoints(std::u32string(1, *code)) : std::string(1, text.front());
        // A reference goes as a whole, anything else byte by byte, so every round shortens the
        // text and multi-byte characters pass unchanged.
        text.remove_prefix(code ? end + 1 : 1);
    }
    return plain;
}

std::string TextFormatting::ToKiloFormat(float number)
{
    // Two decimals below a hundred of the unit, one from there on: 12340 gives 12.34K and 123456
    // gives 123.5K.
    if (number >= 1e6f)
        return Shortened(number / 1e6, number >= 1e8f ? 1 : 2, 'M');
    if (number >= 1e3f)
        return Shortened(number / 1e3, number >= 1e5f ? 1 : 2, 'K');
    return fmt::format("{:.{}f}", number, number == std::trunc(number) ? 0 : 2);
}

std::string TextFormatting::GetNumericTime(std::int64_t seconds, bool needHours, bool needSeconds)
{
    if (seconds == std::numeric_limits<std::int32_t>::max())
        return "∞";

    const std::int64_t hours = seconds / GameTime::ONE_HOUR_SECONDS;
    const bool isUnderAMinute = seconds > 0 && seconds < 60;
    // Without seconds, a time of 30 seconds would read 00, so 1 to 59 seconds count as one minute.
    std::string text = fmt::format("{:02}", isUnderAMinute && !needSeconds ? 1 : seconds / 60 % 60);
    // Hours appear even unasked once there are some, since the minutes start again at 60. They are
    // not split into days.
    if (hours > 0 || needHours)
        text = fmt::format("{:02}:{}", hours, text);
    return needSeconds ? fmt::format("{}:{:02}", text, seconds % 60) : text;
}

std::string TextFormatting::GetCharNumericTime(std::int64_t seconds, bool needSeconds, int groupCount,
                                               bool needZeroSeconds, bool needSecondsIfLessThanHour)
{
    const auto unit = [](const char* key, std::int64_t count) { return Utils::Localize(key, {std::to_string(count)}); };
    const std::int64_t days = seconds / GameTime::ONE_DAY_SECONDS;
    const std::int64_t hours = seconds / GameTime::ONE_HOUR_SECONDS % 24;
    const std::int64_t minutes = seconds / 60 % 60;
    const std::int64_t rest = seconds % 60;

    std::vector<std::string> parts;
    for (const auto& [key, count] : {std::pair("d", days), std::pair("h", hours), std::pair("m", minutes)})
        if (count > 0)
            parts.push_back(unit(key, count));
    // `needSecondsIfLessThanHour` takes the place of `needZeroSeconds`: with it two minutes are
    // "2m 0s", but a full hour is just "1h". Either one adds seconds even when `needSeconds` is
    // off.
    if ((needSeconds && rest > 0) || (needSecondsIfLessThanHour ? days == 0 && hours == 0 : needZeroSeconds))
        parts.push_back(unit("s", rest));

    // Reached for zero, and without `needSeconds` for any time under a minute, which then reads
    // "0m".
    if (parts.empty())
        return needSeconds ? unit("s", rest) : unit("m", minutes);
    // Cuts without rounding: "1d 23h" in one part is "1d". A count of 0 gives an empty text.
    if (groupCount >= 0 && groupCount < std::ssize(parts))
        parts.resize(static_cast<std::size_t>(groupCount));
    return Strings::Join(parts, " ");
}

std::string CurrencyCodeMapper::CheckCurrencies(std::string price)
{
    // Going through every locale takes a while, and most prices give no cause for it.
    if (!Strings::Contains(price, "грн") && std::ranges::all_of(Strings::ToCodePoints(price), IsNormalSymbol))
        return price;

    // Built for the first price that gets this far, then kept for the rest of the run.
    static const OrderedMap<std::string, std::string> replacements = FindMissingSigns();
    for (const auto& [sign, replacement] : replacements)
        price = Strings::ReplaceAll(std::move(price), sign, replacement);
    return price;
}

}
