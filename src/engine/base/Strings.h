#pragma once

#include <charconv>
#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

/// Helpers for UTF-8 text. Safe on any thread.
namespace tillwave::Strings
{

bool Contains(std::string_view text, std::string_view part);
std::string_view Trim(std::string_view text);
std::string ReplaceAll(std::string text, std::string_view from, std::string_view to);

/// Empty pieces are kept, so there is always at least one.
std::vector<std::string> Split(std::string_view text, char separator);
std::string Join(const std::vector<std::string>& pieces, std::string_view separator);

/// "True" or "False", as log lines and some peers spell a flag.
inline std::string_view FlagText(bool flag)
{
    return flag ? "True" : "False";
}

std::string ToUpper(std::string_view text);
std::string ToLower(std::string_view text);

/// Bytes that are not UTF-8 become U+FFFD.
std::u32string ToCodePoints(std::string_view text);
std::string FromCodePoints(std::u32string_view codePoints);
std::u16string ToUtf16(std::string_view text);
std::string FromUtf16(std::u16string_view units);

/// The class name without its namespace.
std::string TypeName(const std::type_info& type);

/// Nothing unless the whole text, blanks aside, is one number that fits.
template <class Number>
std::optional<Number> Parse(std::string_view text)
{
    text = Trim(text);
    Number number{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    return error == std::errc{} && end == text.data() + text.size() ? std::optional(number) : std::nullopt;
}

}
