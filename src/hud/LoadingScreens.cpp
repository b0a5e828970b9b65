/*
 * Puts up loading pictures. The spawner keeps at most one picture alive as its child, chosen at
 * random or, in ShowAll, each in turn. Each picture sets its own title and loads its images when
 * it is created, so the spawner only has to instantiate it.
 */
#include "hud/LoadingScreens.h"

#include "engine/base/Random.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/Label.h"
#include "foundation/Utils.h"
#include "ui/items/IconPlacer.h"

namespace tillwave
{

namespace
{

const RegisterComponents<SimpleLoadingWindow, LoadingScreenSpawner, LoadingScreenSpawnPrefab> registered;

constexpr float PICTURE_TIME = 1;

}

void SimpleLoadingWindow::Describe(Fields<SimpleLoadingWindow>& fields)
{
    fields.Add("desc", &SimpleLoadingWindow::desc);
}

void SimpleLoadingWindow::Init()
{
    desc->SetText(Utils::Localize("loading"));
}

void LoadingScreenSpawner::Describe(Fields<LoadingScreenSpawner>& fields)
{
    fields.Add("prefabs", &LoadingScreenSpawner::prefabs);
}

void LoadingScreenSpawner::SpawnNext()
{
    // An empty list would leave no valid index to draw.
    if (prefabs.empty())
        return;
    // The index goes straight into the list, so the upper bound has to be exclusive: three prefabs
    // give 0, 1 or 2.
    const int index = Random::Range(0, static_cast<int>(prefabs.size()));
    // Drawing the same picture again reuses it. The test of `current` is needed because
    // currentIndex starts at 0 before anything was spawned.
    if (current && index == currentIndex)
        current->SetActive(true);
    else
        Spawn(index);
}

Promise<> LoadingScreenSpawner::ShowAll()
{
    Promise<> shown = Promise<>::Resolved();
    // The loop only builds the chain; each picture is spawned once the wait of the one before has
    // ended. With three prefabs the promise resolves after about three seconds, and with none it
    // is resolved from the start.
    for (int index = 0; index < std::ssize(prefabs); ++index)
        shown = shown.Then(this, [this, index] {
            Spawn(index);
            return Utils::Wait(PICTURE_TIME);
        });
    return shown;
}

void LoadingScreenSpawner::Spawn(int index)
{
    // The old picture goes before the new one is made, so that two never pile up under the
    // spawner.
    if (current)
        current->Destroy();
    current = prefabs[index]->Instantiate(&GetObject());
    currentIndex = index;
}

void LoadingScreenSpawnPrefab::Picture::Describe(Fields<Picture>& fields)
{
    fields.Add("image", &Picture::Target);
    fields.Add("path", &Picture::Path);
}

void LoadingScreenSpawnPrefab::Describe(Fields<LoadingScreenSpawnPrefab>& fields)
{
    fields.Add("titleText", &LoadingScreenSpawnPrefab::titleText);
    fields.Add("titleKey", &LoadingScreenSpawnPrefab::titleKey);
    fields.Add("pictures", &LoadingScreenSpawnPrefab::pictures);
}

void LoadingScreenSpawnPrefab::OnCreated()
{
    titleText->SetText(Utils::Localize(titleKey));
    for (const Picture& picture : pictures)
        IconPlacer::LoadFromAssets(picture.Target, picture.Path);
}

}
