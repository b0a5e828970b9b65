#pragma once

#include "core/Game.h"
#include "engine/scene/Scene.h"
#include "foundation/Settings.h"
#include "gameplay/characters/Player.h"
#include "gameplay/map/MapBase.h"
#include "gameplay/map/TutorController.h"
#include "gameplay/map/UserProgress.h"
#include "gameplay/mapobjects/goods/MapObjectSlot.h"
#include "player/UserData.h"
#include "player/UserMap.h"
#include "player/UserSettings.h"
#include "player/static/StaticData.h"
#include "service/serverobjects/ServerMaps.h"
#include "support/game/TestGame.h"

#include <gmock/gmock.h>

namespace tillwave
{

/// The shop in tests/gameplay/workshop, which stands in for location 2.
inline constexpr int WORKSHOP = 2;

/// Where a player has got to.
struct Save
{
    int Location = WORKSHOP;
    int Step = TutorController::TUTOR_PROGRESS_SHOP;

    /// The objects of that location that are at level 1.
    std::vector<std::string> Bought;
    int Porters = 0;
    int Money = 0;
    int Gems = 0;

    /// Runs last, before the location opens.
    std::function<void(Settings&)> Prepare;
};

/// The real game, opened on a prepared profile. A save in the workshop sees no other shop's objects.
class SavedGame
{
public:
    explicit SavedGame(const Save& save);

    TestGame* operator->() { return &*game; }
    TestGame& operator*() { return *game; }

    void Restart(RestartOptions restart = {});

    /// Walks there and stays.
    void StandAt(std::string_view name, float seconds = 0.2f);

    /// Closes the window once it has opened.
    void Dismiss(std::string_view window);

private:
    void MountContent() const;

    bool inWorkshop;
    std::optional<TestGame> game;
};

inline MapBase& OpenMap()
{
    return *Game::CurrentMap().Value();
}

inline MapObjectComponentSlots& Hands()
{
    return *OpenMap().Player()->Slots();
}

template <class T = MapObjectBase>
T& Find(std::string_view name)
{
    for (const Ref<MapObjectBase>& object : OpenMap().MapObjects)
        if (const Ref<T> found = object.As<T>(); found && object->Name() == name)
            return *found;
    throw std::runtime_error("The map has no such object as " + std::string(name));
}

inline bool IsShown(std::string_view name)
{
    return Find(name).GetObject().IsActiveInHierarchy();
}

ServerMapObject& Record(std::string_view id, int location = WORKSHOP);

/// Gives every object of the location that has none its first level.
void BuyAll(int location);

}
