#pragma once

#include "gameplay/mapobjects/MapObjectBase.h"

#include <vector>

namespace tillwave
{

class CharacterBase;

/// A place where a character stands; it knows who is on it and who is on the way.
class MapObjectStayPoint : public Component
{
public:
    /// Its position in the owner's list, from 1.
    int Id = 0;

    /// The nearest map object above it; empty when there is none.
    const Ref<MapObjectBase>& MapObject() const;

    /// Nobody else stands here.
    bool IsEmptyForCharacter(const CharacterBase& character) const;

    /// Nobody else walks here.
    bool IsEmptyByMoveForCharacter(const CharacterBase& character) const;

    bool IsFreeFor(const CharacterBase& character) const
    {
        return IsEmptyForCharacter(character) && IsEmptyByMoveForCharacter(character);
    }

    // The first of each; empty for nobody.
    Ref<CharacterBase> CharacterOnPoint() const;
    Ref<CharacterBase> CharacterMoveTo() const;

    virtual void AddCharacterStayOnPoint(CharacterBase& character);
    virtual void RemoveCharacterStayOnPoint(const CharacterBase& character);
    void AddCharacterMoveToPoint(CharacterBase& character);
    void RemoveCharacterMoveToPoint(const CharacterBase& character);
    void Remove(const CharacterBase& character);

private:
    mutable Ref<MapObjectBase> mapObject;
    std::vector<Ref<CharacterBase>> charactersOnPoint;
    std::vector<Ref<CharacterBase>> charactersMoveTo;
};

/// The numbered places of a map object; in a queue the first is the front. A query gives an empty reference when no
/// place fits.
class MapObjectComponentStayPoints : public MapObjectComponentBase
{
public:
    using Point = Ref<MapObjectStayPoint>;

    static void Describe(Fields<MapObjectComponentStayPoints>& fields);

    void Init(MapObjectBase& owner) override;

    const std::vector<Point>& All() const { return all; }
    int Count() const { return static_cast<int>(all.size()); }
    void SetAll(std::vector<Point> points);
    void GetPointsInChildren() { all = GetAllInChildren<MapObjectStayPoint>(); }

    Point GetFirstEmptyStayPoint(const CharacterBase& character) const;

    /// The place behind the last one taken or, when the queue's end is taken, the first gap.
    Point GetLastEmptyStayPoint(const CharacterBase& character) const;

    /// The same, but a gap counts only if nobody walks to it.
    Point GetLastEmptyStayPointV2(const CharacterBase& character) const;

    Point GetRandomEmptyStayPoint(const CharacterBase& character) const;
    Point GetRandomPoint() const;

    /// One nearer the front.
    Point GetNextStayPoint(const Point& point) const;

    /// One further back; the first for a point that is not listed.
    Point GetPrevStayPoint(const Point& point) const;

    bool HasEmptyStayPoint() const { return BusyStayPointsCount() < Count(); }
    bool HasEmptyStayPointWithMoveTo() const { return FreeStayPointsCountWithMoveTo() > 0; }
    int FreeStayPointsCountWithMoveTo() const;
    int BusyStayPointsCount() const;

private:
    Point BehindLastTaken(const CharacterBase& character) const;

    // Authored
    std::vector<Point> all;
};

}
