/*
 * Keeps key and value pairs in one vector, whose order is the order of insertion. Look-ups go
 * through `Find`, which scans from the front, and `operator[]` appends when that scan finds
 * nothing. Pointers, references and iterators into the map may dangle after a key is added or
 * removed.
 */
#pragma once

#include <algorithm>
#include <initializer_list>
#include <utility>
#include <vector>

namespace tillwave
{

/// A small map that keeps its keys in the order they were added. Look-ups are linear, and adding or removing
/// a key moves the values.
template <class Key, class Value>
class OrderedMap
{
public:
    using key_type = Key;
    using mapped_type = Value;
    using value_type = std::pair<Key, Value>;

    OrderedMap() = default;
    // The entries are taken as they are, so the keys should differ: `Find` sees the first of two
    // equal ones.
    OrderedMap(std::initializer_list<value_type> initial) : entries(initial) {}

    auto begin() { return entries.begin(); }
    auto end() { return entries.end(); }
    auto begin() const { return entries.begin(); }
    auto end() const { return entries.end(); }
    std::size_t size() const { return entries.size(); }
    bool empty() const { return entries.empty(); }
    void clear() { entries.clear(); }

    bool contains(const auto& key) const { return Find(key) != nullptr; }

    bool erase(const auto& key)
    {
        return std::erase_if(entries, [&](const value_type& entry) { return entry.first == key; }) > 0;
    }

    // Reading a missing key this way adds it with an empty value; use `Find` or `ValueOr` to look
    // without adding.
    Value& operator[](const Key& key)
    {
        Value* value = Find(key);
        return value ? *value : entries.emplace_back(key, Value{}).second;
    }

    const Value* Find(const auto& key) const
    {
        for (const value_type& entry : entries)
            if (entry.first == key)
                return &entry.second;
        return nullptr;
    }

    // `as_const` selects the const overload; without it this function would call itself.
    Value* Find(const auto& key) { return const_cast<Value*>(std::as_const(*this).Find(key)); }

    Value ValueOr(const auto& key, Value fallback = {}) const
    {
        const Value* value = Find(key);
        return value ? *value : fallback;
    }

    // Order counts: the same pairs added in a different order compare unequal.
    bool operator==(const OrderedMap&) const = default;

private:
    std::vector<value_type> entries;
};

}
