/*
 * Swaps one location for another as a chain of asynchronous steps: unload the old scene and
 * assets, load the new scene, wait a frame, then initialise its map. The main steps hang on
 * `loading`, whose lifetime is renewed by each unload, so a later Load abandons an earlier one. A
 * package scene is retried; any other scene gets one try.
 */
#include "gameplay/map/MapLoader.h"

#include "core/Game.h"
#include "core/assets/AssetPackages.h"
#include "core/assets/AssetsManager.h"
#include "engine/async/Schedule.h"
#include "engine/scene/Scene.h"
#include "foundation/GameLogger.h"
#include "foundation/Utils.h"
#include "gameplay/map/MapBase.h"
#include "gameplay/map/TutorController.h"
#include "player/UserMap.h"

#include <fmt/core.h>

namespace tillwave
{

namespace
{

constexpr int MAX_LOAD_COUNT = 10;
constexpr float RETRY_DELAY = 1;

/// The share of a load that its scene stands for.
constexpr float SCENE_PROGRESS = 0.5f;

}

// Progress is reported as 0 after unloading and 0.5 after the scene; completion shows in the
// promise, not as a 1. onProgress may be empty.
Promise<> MapLoader::Load(UserMap& userMap, Progress onProgress)
{
    GameLogger::Info(fmt::format("[MapLoader] Start load {} map", userMap.Id()));
    const Ref<UserMap> data = userMap;
    const auto report = [onProgress = std::move(onProgress)](float progress) {
        if (onProgress)
            onProgress(progress);
    };

    // Must run before the steps below are attached, since it renews the lifetime they depend on.
    const Promise<> unloaded = UnloadCurrentMap();
    return unloaded.Then(loading, [] { return AssetsManager::Loader().UnloadAll(); })
        .Then(loading,
              [this, data, report] {
                  Log::Info("[MapLoader] all unloaded");
                  report(0);
                  return LoadMapScene(*data);
              })
        .Then([report] { report(SCENE_PROGRESS); })
        .Then([] { return Utils::NextFrame(); })
        .Then(loading, [this, data] { CreateMap(*data); })
        .Then(loading, [this, data] { MapAfterFullLoadEvent.Emit(*data); })
        .Catch([id = userMap.Id(), scene = userMap.MapScenePath()](const Error& error) {
            // An empty error ends the load without a log entry.
            if (error)
                GameLogger::Error(
                    fmt::format("[MapLoader] Location {} is not opened from Scenes/{}, and the player sees "
                                "an empty world: {}",
                                id, scene, ErrorText(error)));
        });
}

Promise<> MapLoader::UnloadCurrentMap()
{
    loading.RenewLifetime();
    return (mapScene ? mapScene->UnloadLater() : Promise<>::Resolved()).Then(this, [this] {
        MapUnload.Emit();
        currentMapIndex = 0;
    });
}

Promise<> MapLoader::LoadMapScene(const UserMap& userMap)
{
    currentMapIndex = userMap.Id();
    const std::string key = "Scenes/" + userMap.MapScenePath();
    // Bound to this rather than to `loading`, so a scene that arrives after a newer load has begun
    // is still received, and then unloaded instead of replacing mapScene.
    return (AssetsManager::HasAddressable(key) ? LoadPackageScene(key, 1) : Scene::LoadLater(key))
        .Then(this, [this, wanted = Owner(loading)](const Ref<Scene>& scene) {
            if (wanted.IsAlive())
                mapScene = scene;
            else
                scene->Unload();
        });
}

Promise<Ref<Scene>> MapLoader::LoadPackageScene(const std::string& key, int attempt)
{
    const Promise<Ref<Scene>> loaded = AssetPackages::Get().LoadScene(key);
    loaded.Then([](const Ref<Scene>&) { Log::Debug("Succeeded"); });
    return loaded.Catch(loading, [this, key, attempt](const Error& error) {
        const std::string failure = "Failed to load scene at address: " + key;
        Log::Debug("Exception: " + ErrorText(error));
        Log::Debug("Failed");
        Log::Error(failure);
        // Attempts count from 1, so ten tries have nine waits of a second between them before the
        // load fails.
        if (attempt == MAX_LOAD_COUNT)
            return Promise<Ref<Scene>>::Rejected(MakeError(failure));

        return Schedule::Seconds(RETRY_DELAY, Clock::Real).Then(loading, [this, key, attempt] {
            Log::Debug("Try again load scene: " + key);
            return LoadPackageScene(key, attempt + 1);
        });
    });
}

void MapLoader::CreateMap(UserMap& userMap)
{
    const Ref<MapBase> map = Scene::FindFirst<MapBase>();
    if (!map)
        throw std::runtime_error("The scene " + userMap.MapScenePath() + " has no map");

    map->Init(userMap);
    // Set after Init, so code running inside Init must use the map it is given; MapLoad listeners
    // can already use CurrentMap, and CatchUp comes after them.
    Game::CurrentMap().Set(map);
    MapLoad.Emit(*map, userMap);
    map->TutorController().CatchUp();
}

}
