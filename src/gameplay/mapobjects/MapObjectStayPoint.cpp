/*
 * Keeps track of which characters stand on, or walk to, the places of a map object, and finds
 * places for them. Each point holds two separate lists that callers fill and clear; the component
 * holds the points in order, front first. Init has to run before the queries, since it drops empty
 * slots and numbers the rest. Most queries take the asking character and disregard its own
 * presence, so that it can keep the place it already has.
 */
#include "gameplay/mapobjects/MapObjectStayPoint.h"

#include "foundation/Collections.h"
#include "gameplay/characters/CharacterBase.h"

#include <algorithm>

#include <fmt/core.h>

namespace tillwave
{

namespace
{

const RegisterComponents<MapObjectStayPoint, MapObjectComponentStayPoints> registered;

using Characters = std::vector<Ref<CharacterBase>>;
using Point = MapObjectComponentStayPoints::Point;

bool HasNobodyBut(const Characters& characters, const CharacterBase& character)
{
    // An empty list passes too. With A alone on a point, the point is empty for A but taken for B.
    return std::ranges::all_of(characters, [&](const auto& other) { return other == &character; });
}

Point FirstOf(const std::vector<Point>& points, auto test)
{
    const auto found = std::ranges::find_if(points, test);
    return found == points.end() ? nullptr : *found;
}

}

const Ref<MapObjectBase>& MapObjectStayPoint::MapObject() const
{
    // Looked up on first use and then kept; a lookup that found nothing is tried again on the next
    // call.
    if (!mapObject)
        mapObject = GetInParents<MapObjectBase>();
    return mapObject;
}

bool MapObjectStayPoint::IsEmptyForCharacter(const CharacterBase& character) const
{
    return HasNobodyBut(charactersOnPoint, character);
}

bool MapObjectStayPoint::IsEmptyByMoveForCharacter(const CharacterBase& character) const
{
    return HasNobodyBut(charactersMoveTo, character);
}

Ref<CharacterBase> MapObjectStayPoint::CharacterOnPoint() const
{
    return charactersOnPoint.empty() ? nullptr : charactersOnPoint.front();
}

Ref<CharacterBase> MapObjectStayPoint::CharacterMoveTo() const
{
    return charactersMoveTo.empty() ? nullptr : charactersMoveTo.front();
}

void MapObjectStayPoint::AddCharacterStayOnPoint(CharacterBase& character)
{
    Utils::AddOnce(charactersOnPoint, Ref(character));
}

void MapObjectStayPoint::RemoveCharacterStayOnPoint(const CharacterBase& character)
{
    std::erase(charactersOnPoint, Ref(character));
}

void MapObjectStayPoint::AddCharacterMoveToPoint(CharacterBase& character)
{
    // The two lists do not update each other: a character that arrives stays in this one until it
    // is removed explicitly.
    Utils::AddOnce(charactersMoveTo, Ref(character));
}

void MapObjectStayPoint::RemoveCharacterMoveToPoint(const CharacterBase& character)
{
    std::erase(charactersMoveTo, Ref(character));
}

void MapObjectStayPoint::Remove(const CharacterBase& character)
{
    RemoveCharacterMoveToPoint(character);
    // This call is virtual, so a subclass that overrides it also learns of a full removal.
    RemoveCharacterStayOnPoint(character);
}

void MapObjectComponentStayPoints::Describe(Fields<MapObjectComponentStayPoints>& fields)
{
    fields.Add("all", &MapObjectComponentStayPoints::all);
}

void MapObjectComponentStayPoints::Init(MapObjectBase& owner)
{
    MapObjectComponentBase::Init(owner);
    const Object* parent = GetObject().Parent();
    // Reports before the erase below, while an index still matches the slot in the authored list.
    for (int index = 0; index < Count(); ++index)
        if (!all[index])
            Log::Info(fmt::format("{}/{} does not have slot {}", parent ? parent->Name() : "", owner.Name(), index));
    // The queries dereference each point unchecked, so empty slots must go. This also comes before
    // the numbering: A, empty, B become A with Id 1 and B with Id 2.
    std::erase(all, nullptr);
    for (int index = 0; index < Count(); ++index)
        all[index]->Id = index + 1;
}

void MapObjectComponentStayPoints::SetAll(std::vector<Point> points)
{
    all = std::move(points);
    // Runs Init again so that the new list is stripped of empty slots and numbered as well.
    // GetPointsInChildren does not do this by itself.
    Init(MapObject());
}

Point MapObjectComponentStayPoints::GetFirstEmptyStayPoint(const CharacterBase& character) const
{
    return FirstOf(all, [&](const Point& point) { return point->IsEmptyForCharacter(character); });
}

Point MapObjectComponentStayPoints::BehindLastTaken(const CharacterBase& character) const
{
    // Walks from the back to the front for as long as places are free. With five places and 1 and
    // 3 taken it returns 4; with none taken, 1; with 5 taken, nothing. Gaps further forward are
    // not considered.
    auto place = all.end();
    while (place != all.begin() && place[-1]->IsEmptyForCharacter(character))
        --place;
    return place == all.end() ? nullptr : *place;
}

Point MapObjectComponentStayPoints::GetLastEmptyStayPoint(const CharacterBase& character) const
{
    const Point last = BehindLastTaken(character);
    // With 1, 3 and 5 of five taken there is nothing behind the last, so the gap at 2 is used.
    return last ? last : GetFirstEmptyStayPoint(character);
}

Point MapObjectComponentStayPoints::GetLastEmptyStayPointV2(const CharacterBase& character) const
{
    const Point last = BehindLastTaken(character);
    // Walkers matter only in the search for a gap; the place behind the last taken is returned
    // even if someone is heading there. In the gap search the asking character's own walk counts
    // as well.
    return last ? last : FirstOf(all, [&](const Point& point) {
        return point->IsEmptyForCharacter(character) && !point->CharacterMoveTo();
    });
}

Point MapObjectComponentStayPoints::GetRandomEmptyStayPoint(const CharacterBase& character) const
{
    // Works on a copy, as the filtering must not touch the real list.
    std::vector<Point> empty = all;
    std::erase_if(empty, [&](const Point& point) { return !point->IsEmptyForCharacter(character); });
    return Utils::RandomElement(empty);
}

Point MapObjectComponentStayPoints::GetRandomPoint() const
{
    return Utils::RandomElement(all);
}

Point MapObjectComponentStayPoints::GetNextStayPoint(const Point& point) const
{
    const auto place = std::ranges::find(all, point);
    // Nothing is ahead of the front place, and a point not in the list has no neighbour; both give
    // an empty reference.
    return place == all.end() || place == all.begin() ? nullptr : place[-1];
}

Point MapObjectComponentStayPoints::GetPrevStayPoint(const Point& point) const
{
    const auto place = std::ranges::find(all, point);
    // An unlisted point starts at the front, so someone outside the queue is sent to place 1. The
    // last place has none behind it and gives an empty reference.
    const auto behind = place == all.end() ? all.begin() : place + 1;
    return behind == all.end() ? nullptr : *behind;
}

int MapObjectComponentStayPoints::FreeStayPointsCountWithMoveTo() const
{
    // No character is exempt here, unlike in the queries: anyone standing on a point or walking to
    // it makes it count as not free.
    return static_cast<int>(std::ranges::count_if(
        all, [](const Point& point) { return !point->CharacterOnPoint() && !point->CharacterMoveTo(); }));
}

int MapObjectComponentStayPoints::BusyStayPointsCount() const
{
    // Counts places, not characters: two on the same point add 1.
    return static_cast<int>(
        std::ranges::count_if(all, [](const Point& point) { return static_cast<bool>(point->CharacterOnPoint()); }));
}

}
