// Web addresses, taken apart by the same parser that later fetches them.
#pragma once

#include <optional>
#include <string>

namespace tillwave
{

struct Url
{
    /// Lower case.
    std::string Scheme;
    /// An IPv6 address comes without its brackets.
    std::string Host;
    /// 0 when the address names none.
    int Port = 0;
    /// The path and the query.
    std::string Target;

    static std::optional<Url> Parse(const std::string& text);

    /// Whether the text is an http or https address.
    static bool IsWeb(const std::string& text);

    bool IsLoopback() const;
};

}
