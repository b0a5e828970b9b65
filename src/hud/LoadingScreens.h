#pragma once

#include "engine/async/Promise.h"
#include "engine/scene/Template.h"

namespace tillwave
{

class Image;
class Label;

/// The cover under which the player moves from one location to another.
class SimpleLoadingWindow : public Component
{
public:
    static void Describe(Fields<SimpleLoadingWindow>& fields);

    void Init();

private:
    Ref<Label> desc;
};

/// Shows one of several loading pictures below itself.
class LoadingScreenSpawner : public Component
{
public:
    static void Describe(Fields<LoadingScreenSpawner>& fields);

    Ref<Object> CurrentPrefab() const { return current; }

    /// Picks one at random.
    void SpawnNext();

    /// Shows each for a second, and leaves the last.
    Promise<> ShowAll();

private:
    void Spawn(int index);

    std::vector<Asset<Template>> prefabs;
    Ref<Object> current;
    int currentIndex = 0;
};

/// A loading picture, which fetches its title and images when it is made.
class LoadingScreenSpawnPrefab : public Component
{
public:
    static void Describe(Fields<LoadingScreenSpawnPrefab>& fields);

private:
    struct Picture
    {
        Ref<Image> Target;
        std::string Path;

        static void Describe(Fields<Picture>& fields);
    };

    void OnCreated() override;

    Ref<Label> titleText;
    std::string titleKey;
    std::vector<Picture> pictures;
};

}
