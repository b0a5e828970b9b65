#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tillwave
{

/// Prices, counts and times as the player sees them.
namespace TextFormatting
{

/// A price for when the store gives no text of its own.
std::string GetCurrencyText(float value, const std::string& currency, float exchangeRate = 1, bool needFract = true,
                            bool needCurrencySymbol = true);

/// Replaces character references such as "&#8364;".
std::string AsciiToUnicode(std::string_view text);

/// 999, 1.23K, 123.5M.
std::string ToKiloFormat(float number);

/// 01:05:09, or 04:30 while there are no hours and none are wanted. The largest 32-bit number is "∞".
std::string GetNumericTime(std::int64_t seconds, bool needHours, bool needSeconds);

/// 1d 2h 3m 4s, cut to the first `groupCount` parts unless that is -1.
std::string GetCharNumericTime(std::int64_t seconds, bool needSeconds = true, int groupCount = -1,
                               bool needZeroSeconds = false, bool needSecondsIfLessThanHour = false);

}

namespace CurrencyCodeMapper
{

/// The price with every currency sign that the font lacks replaced by its currency's code.
std::string CheckCurrencies(std::string price);

}

}
