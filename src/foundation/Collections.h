#pragma once

#include "engine/base/Random.h"

#include <algorithm>
#include <iterator>
#include <ranges>
#include <utility>

/// What the standard containers lack. Where there is no element to give, the result is a value-initialised one.
namespace tillwave::Utils
{

template <class List, class Item>
void AddOnce(List& list, Item&& item)
{
    if (std::find(list.begin(), list.end(), item) == list.end())
        list.push_back(std::forward<Item>(item));
}

template <class Map>
typename Map::mapped_type GetValue(const Map& map, const typename Map::key_type& key,
                                   typename Map::mapped_type fallback = {})
{
    if constexpr (requires { map.find(key); })
    {
        const auto found = map.find(key);
        return found == map.end() ? fallback : found->second;
    }
    else
        return map.ValueOr(key, std::move(fallback));
}

/// The value of the first pair that passes `test`.
template <class Map, class Test>
typename Map::mapped_type FirstOrDefaultValue(const Map& map, Test test)
{
    const auto found = std::ranges::find_if(map, test);
    return found == map.end() ? typename Map::mapped_type{} : found->second;
}

template <std::ranges::sized_range List>
std::ranges::range_value_t<List> RandomElement(const List& list)
{
    return std::ranges::empty(list) ? std::ranges::range_value_t<List>{} : Random::Pick(list);
}

/// Removes the element at `index`, if there is one, and returns it.
template <class List>
typename List::value_type TakeAt(List& list, int index)
{
    if (index >= std::ssize(list))
        return {};
    const auto place = std::next(list.begin(), index);
    typename List::value_type element = std::move(*place);
    list.erase(place);
    return element;
}

template <class List>
typename List::value_type RandomElement(List& list, bool remove)
{
    if (list.empty() || !remove)
        return RandomElement(list);
    return TakeAt(list, Random::Range(0, static_cast<int>(list.size())));
}

/// Removes and returns the first element.
template <class List>
typename List::value_type Shift(List& list)
{
    return TakeAt(list, 0);
}

}
