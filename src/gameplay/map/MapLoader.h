#pragma once

#include "engine/async/Promise.h"
#include "engine/async/Signal.h"

#include <functional>
#include <string>

namespace tillwave
{

class MapBase;
class Scene;
class UserMap;

/// Swaps the scene of one location for that of another and binds it to the player's data.
class MapLoader : public Lifetime
{
public:
    using Progress = std::function<void(float)>;

    /// Resolves also after a failure, which is logged. Progress runs from 0 to 0.5.
    Promise<> Load(UserMap& userMap, Progress onProgress = {});

    /// Also calls off a load that is under way.
    Promise<> UnloadCurrentMap();

    /// The location that is loaded or being loaded; 0 after an unload.
    int CurrentMapIndex() const { return currentMapIndex; }

    void BeforeChange(UserMap& userMap) { MapChangeEvent.Emit(userMap); }
    void ClearEvents() { MapChangeEvent.Clear(); }

    Signal<UserMap&> MapChangeEvent;
    Signal<> MapUnload;

    /// The map is initialised and has become the game's current one.
    Signal<MapBase&, UserMap&> MapLoad;
    Signal<UserMap&> MapAfterFullLoadEvent;

private:
    Promise<> LoadMapScene(const UserMap& userMap);
    Promise<Ref<Scene>> LoadPackageScene(const std::string& key, int attempt);
    void CreateMap(UserMap& userMap);

    Lifetime loading;
    Ref<Scene> mapScene;
    int currentMapIndex = 0;
};

}
