/*
 * Searches and cuts UTF-8 text bytewise, and uses ICU where characters matter: case changes and
 * conversions decode to an `icu::UnicodeString`, which holds UTF-16, and encode the result again.
 * Nothing here keeps state between calls.
 */
#include "engine/base/Strings.h"

#include <cstdlib>
#include <memory>

#include <cxxabi.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace tillwave::Strings
{
namespace
{

icu::UnicodeString Decode(std::string_view text)
{
    return icu::UnicodeString::fromUTF8({text.data(), static_cast<std::int32_t>(text.size())});
}

std::string Encode(const icu::UnicodeString& text)
{
    std::string bytes;
    return text.toUTF8String(bytes);
}

}

bool Contains(std::string_view text, std::string_view part)
{
    return text.find(part) != std::string_view::npos;
}

std::string_view Trim(std::string_view text)
{
    constexpr std::string_view BLANKS = " \t\r\n";
    // For text of blanks alone the search gives `npos`, which `min` turns into the full length.
    // The second search then gives `npos` too, and adding 1 wraps it to 0. The result is a view
    // into the caller's text.
    text.remove_prefix(std::min(text.find_first_not_of(BLANKS), text.size()));
    return text.substr(0, text.find_last_not_of(BLANKS) + 1);
}

std::string ReplaceAll(std::string text, std::string_view from, std::string_view to)
{
    // An empty `from` matches everywhere, so the loop would never end.
    if (from.empty())
        return text;
    // The search resumes behind the inserted text, so replacing "a" with "aa" ends.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

std::vector<std::string> Split(std::string_view text, char separator)
{
    std::vector<std::string> pieces;
    // "a,,b" gives "a", "" and "b"; the rest after the last separator is added below the loop.
    for (std::size_t end = text.find(separator); end != std::string_view::npos; end = text.find(separator))
    {
        pieces.emplace_back(text.substr(0, end));
        text.remove_prefix(end + 1);
    }
    pieces.emplace_back(text);
    return pieces;
}

std::string Join(const std::vector<std::string>& pieces, std::string_view separator)
{
    std::string text;
    // The first piece is known by its address, as a later one may have equal text.
    for (const std::string& piece : pieces)
        text.append(&piece == &pieces.front() ? "" : separator).append(piece);
    return text;
}

std::string ToUpper(std::string_view text)
{
    // The root locale keeps the result independent of the machine's language. The length may
    // change: "ß" becomes "SS".
    return Encode(Decode(text).toUpper(icu::Locale::getRoot()));
}

std::string ToLower(std::string_view text)
{
    return Encode(Decode(text).toLower(icu::Locale::getRoot()));
}

std::u32string ToCodePoints(std::string_view text)
{
    const icu::UnicodeString decoded = Decode(text);
    std::u32string codePoints;
    // Steps by code point, so a surrogate pair is read once and advances `at` by 2.
    for (std::int32_t at = 0; at < decoded.length(); at = decoded.moveIndex32(at, 1))
        codePoints += static_cast<char32_t>(decoded.char32At(at));
    return codePoints;
}

std::string FromCodePoints(std::u32string_view codePoints)
{
    icu::UnicodeString text;
    for (const char32_t codePoint : codePoints)
        text.append(static_cast<UChar32>(codePoint));
    return Encode(text);
}

std::u16string ToUtf16(std::string_view text)
{
    const icu::UnicodeString decoded = Decode(text);
    return {decoded.getBuffer(), static_cast<std::size_t>(decoded.length())};
}

std::string FromUtf16(std::u16string_view units)
{
    return Encode(icu::UnicodeString(units.data(), static_cast<std::int32_t>(units.size())));
}

std::string TypeName(const std::type_info& type)
{
    // The demangled name is allocated with `malloc`, hence `free`. It is null on failure, and the
    // raw name is used.
    const std::unique_ptr<char, void (*)(void*)> readable(abi::__cxa_demangle(type.name(), nullptr, nullptr, nullptr),
                                                          std::free);
    const std::string name = readable ? readable.get() : type.name();
    // Searching back from the first '<' skips scopes inside template arguments:
    // "tillwave::OrderedMap<std::string, int>" gives "OrderedMap<std::string, int>".
    const std::size_t scope = name.rfind("::", name.find('<'));
    return scope == std::string::npos ? name : name.substr(scope + 2);
}

}
