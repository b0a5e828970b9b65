// The server tells "nothing" by null, also where the game keeps an empty text, list or map.
#pragma once

#include "engine/base/Fields.h"

namespace tillwave
{

/// A converter for `Fields::Add`.
struct NullWhenEmpty
{
    template <class T>
    static void Read(const Json& json, T& value)
    {
        ReadJson(json, value);
    }

    template <class T>
    static void Write(Json& json, const T& value)
    {
        value.empty() ? JsonAccess::WriteNull(json) : WriteJson(json, value);
    }
};

/// A converter for a list or map of shared records, which leaves out the nulls so that nobody has to test for them.
struct WithoutNulls : NullWhenEmpty
{
    template <class Record>
    static void Read(const Json& json, std::vector<std::shared_ptr<Record>>& list)
    {
        ReadJson(json, list);
        std::erase(list, nullptr);
    }

    template <class Key, class Record>
    static void Read(const Json& json, OrderedMap<Key, std::shared_ptr<Record>>& map)
    {
        map.clear();
        for (const auto& [key, record] : FromJson<OrderedMap<Key, std::shared_ptr<Record>>>(json))
            if (record)
                map[key] = record;
    }
};

}
