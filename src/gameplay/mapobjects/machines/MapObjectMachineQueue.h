#pragma once

#include "engine/assets/Assets.h"
#include "engine/async/Signal.h"
#include "gameplay/mapobjects/desks/MapObjectQueue.h"

namespace tillwave
{

class Template;

/// A machine's queue. It makes its own places, from its position backwards; the settings say how many.
class MapObjectMachineQueue : public MapObjectQueue
{
public:
    static void Describe(Fields<MapObjectMachineQueue>& fields);

    void Init(tillwave::UserMapObject* data, MapBase& owner) override;

private:
    virtual int Length() const = 0;

    // Authored
    Asset<Template> stayPointPrefab; ///< A plain place when left out.
    float stayPointStep = 0.67f;
};

class MapObjectToiletQueue final : public MapObjectMachineQueue
{
    int Length() const override;
};

class MapObjectSnackMachineQueue final : public MapObjectMachineQueue
{
    int Length() const override;
};

class MapObjectWaterCoolerQueue final : public MapObjectMachineQueue
{
    int Length() const override;
};

/// A place that shows a bubble now and then while somebody waits on it.
class MapObjectToiletStayPoint : public MapObjectStayPoint
{
public:
    static void Describe(Fields<MapObjectToiletStayPoint>& fields);

    void AddCharacterStayOnPoint(CharacterBase& character) override;
    void RemoveCharacterStayOnPoint(const CharacterBase& character) override;

private:
    void OnStarted() override { RestartBubble(); }

    void RestartBubble();

    // Authored
    Ref<Object> bubble;

    Subscription timer;
};

}
