#pragma once

#include "engine/base/Fields.h"

#include <optional>

/// Codecs for single members of server records: `fields.Add<BoolConverter>("tester", &Record::Tester)`.
namespace tillwave
{

/// A server flag is true only as the number or the text 1; even a JSON true reads as false.
struct BoolConverter
{
    static void Read(const Json& json, bool& flag);
    static void Write(Json& json, bool flag) { WriteJson(json, flag); }

    /// Null is absent.
    static void Read(const Json& json, std::optional<bool>& flag);
    static void Write(Json& json, const std::optional<bool>& flag) { WriteJson(json, flag); }
};

/// Marks a member that `Utils::ToJTokenForLogs` writes as null.
struct NoLogsConverter
{
    /// Marked members are hidden while one of these exists.
    class Hide
    {
    public:
        Hide();
        ~Hide();
        Hide(const Hide&) = delete;
        Hide& operator=(const Hide&) = delete;
    };

    static bool UseForConvert();

    template <class T>
    static void Read(const Json& json, T& value)
    {
        ReadJson(json, value);
    }

    template <class T>
    static void Write(Json& json, const T& value)
    {
        UseForConvert() ? WriteJson(json, value) : JsonAccess::WriteNull(json);
    }
};

}
