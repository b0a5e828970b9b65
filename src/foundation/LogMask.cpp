#include "foundation/LogMask.h"

#include "engine/base/Process.h"
#include "engine/base/Strings.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <string_view>

namespace tillwave::LogMask
{
namespace
{

constexpr std::string_view BLANK = "***";
constexpr std::string_view CHANGE_UID = "forcechangeuid";
constexpr std::size_t SHORTEST_SECRET = 8;

// Names are compared in lower case and without underscores.
constexpr std::string_view SECRET_NAMES[] = {"ssk",  "fstssk", "sig",   "sign", "payload", "productinfo",
                                             "afid", "isrwrd", "isint", "isbn", "channels"};
constexpr std::string_view SECRET_ENDINGS[] = {"authkey",   "sessionkey", "secretkey",     "appkey",
                                               "devkey",    "token",      "secret",        "receipt",
                                               "signature", "advertid",   "advertisingid", "password"};

struct Secrets
{
    std::set<std::string> Values;
};

bool IsNameLetter(char letter)
{
    return std::isalnum(static_cast<unsigned char>(letter)) || letter == '_';
}

bool IsSecret(std::string_view name)
{
    std::string plain;
    for (const char letter : name)
        if (letter != '_')
            plain += static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
    return std::ranges::count(SECRET_NAMES, plain) > 0 ||
           std::ranges::any_of(SECRET_ENDINGS, [&](std::string_view ending) { return plain.ends_with(ending); });
}

/// A part of the line.
struct Span
{
    std::size_t Begin = 0;
    std::size_t End = 0;
};

/// Reads values that may be quoted inside other JSON, where each quote comes after `escapes` backslashes.
struct Scanner
{
    std::string_view Text;
    std::size_t Escapes = 0;

    std::size_t Skip(std::size_t at, std::string_view letters) const
    {
        return std::min(Text.find_first_not_of(letters, at), Text.size());
    }

    std::size_t Find(std::size_t at, std::string_view letters) const
    {
        return std::min(Text.find_first_of(letters, at), Text.size());
    }

    bool Has(std::size_t at, char letter) const { return at < Text.size() && Text[at] == letter; }

    /// Whether this is a quote of our depth, and not one inside a text.
    bool IsQuote(std::size_t at) const
    {
        if (!Has(at, '"'))
            return false;
        const std::size_t backslashes = at - (Text.find_last_not_of('\\', at - 1) + 1);
        return backslashes % (2 * Escapes + 2) == Escapes;
    }

    /// What stands between the quotes or brackets that open at `at`; the rest of the line when they never close.
    Span Inside(std::size_t at) const
    {
        int depth = 0;
        bool inText = false;
        for (std::size_t i = at; i < Text.size(); ++i)
        {
            inText ^= IsQuote(i);
            if (!inText)
                depth += (Text[i] == '{' || Text[i] == '[') - (Text[i] == '}' || Text[i] == ']');
            if (!inText && depth == 0)
                return {at + 1, Text[i] == '"' ? i - Escapes : i};
        }
        return {at + 1, Text.size()};
    }
};

/// The value of the name that ends at `at`, as in `"name": value` or `name=value`; empty when none follows.
Span ValueAfter(std::string_view text, std::size_t at)
{
    Scanner scanner{text};
    const std::size_t quote = scanner.Skip(at, "\\");
    const bool isMember = scanner.Has(quote, '"');
    scanner.Escapes = isMember ? quote - at : 0;

    const std::size_t sign = scanner.Skip(isMember ? quote + 1 : at, " ");
    if (!scanner.Has(sign, isMember ? ':' : '='))
        return {};

    const std::size_t value = scanner.Skip(sign + 1, " ");
    if (scanner.IsQuote(value + scanner.Escapes))
        return scanner.Inside(value + scanner.Escapes);
    if (scanner.Has(value, '{') || scanner.Has(value, '['))
        return scanner.Inside(value);
    return {value, scanner.Find(value, isMember ? ",}] \r\n" : "&;\" \r\n")};
}

/// The arguments of a command that ends at `at`, but for the first.
Span KeyOfChangeUid(std::string_view text, std::size_t at)
{
    const Scanner scanner{text};
    const std::size_t uid = scanner.Skip(at, " ");
    const std::size_t key = scanner.Skip(scanner.Find(uid, " \""), " ");
    return {key, scanner.Find(key, "\"\\\r\n")};
}

}

std::string Apply(std::string text)
{
    if (const Secrets* secrets = Process::Find<Secrets>())
        for (const std::string& secret : secrets->Values)
            if (Strings::Contains(text, secret))
                text = Strings::ReplaceAll(std::move(text), secret, BLANK);

    // A payment carries its receipt under a name that is harmless anywhere else.
    const bool isPayment = Strings::Contains(text, "transaction_id");

    std::string masked;
    std::size_t copied = 0;
    for (std::size_t at = 0; at < text.size(); ++at)
    {
        // A member of a secret is as secret as the whole, as in "Game.SessionKey.Value = 5".
        const std::size_t start = at;
        bool isSecret = false;
        for (std::size_t part = at;; part = ++at)
        {
            while (at < text.size() && IsNameLetter(text[at]))
                ++at;
            isSecret |= IsSecret(std::string_view(text).substr(part, at - part));
            if (at + 1 >= text.size() || text[at] != '.' || !IsNameLetter(text[at + 1]))
                break;
        }
        const std::string_view name = std::string_view(text).substr(start, at - start);
        if (name.size() < 3)
            continue;

        Span value;
        if (name == CHANGE_UID && start > 0 && text[start - 1] == '/')
            value = KeyOfChangeUid(text, at);
        else if (isSecret || (isPayment && name == "data"))
            value = ValueAfter(text, at);
        if (value.Begin >= value.End)
            continue;
        masked.append(text, copied, value.Begin - copied).append(BLANK);
        at = copied = value.End;
    }
    return copied == 0 ? text : masked.append(text, copied);
}

void AddSecret(const std::string& value)
{
    if (value.size() >= SHORTEST_SECRET)
        Process::Get<Secrets>().Values.insert(value);
}

}
