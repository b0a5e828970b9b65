/*
 * Loads, finds and unloads scenes, which World keeps in a list. Load turns a scene file into a
 * node tree, builds its objects asleep and then wakes them. The searches walk the roots of the
 * scenes in that list, and the later variants do the same work after a one-frame wait.
 */
#include "engine/scene/Scene.h"

#include "engine/assets/Content.h"
#include "engine/async/Schedule.h"
#include "engine/scene/TemplateNode.h"
#include "engine/scene/World.h"

namespace tillwave
{

Scene& Scene::Load(const std::string& key)
{
    TemplateNode top = TemplateNode::FromFile(key);
    // Build names this file in its errors, so the key must stand here even when the top draws on
    // another template.
    top.Source = key;
    if (!top.Components.empty())
        throw ContentError(key + ".json", "a scene has no components of its own, only children");

    Scene& scene = World::Get().NewScene(key.substr(key.rfind('/') + 1));
    try
    {
        TemplateBuilder::WakeAsScene(TemplateBuilder::Build(top, nullptr, scene));
    }
    catch (const ContentError&)
    {
        // World has already made the scene, so it is unloaded before the error goes on.
        scene.Unload();
        throw;
    }
    return scene;
}

Promise<Ref<Scene>> Scene::LoadLater(const std::string& key)
{
    return Schedule::Frames(1).Then([key] { return Ref(Load(key)); });
}

bool Scene::Exists(const std::string& key)
{
    return Content::Find(key + ".json").has_value();
}

Ref<Scene> Scene::Named(std::string_view name)
{
    const auto& scenes = World::Get().Scenes;
    const auto found = std::ranges::find(scenes, name, &Scene::name);
    return found == scenes.end() ? nullptr : found->get();
}

Scene& Scene::Active()
{
    return World::Get().LastingScene();
}

void Scene::Unload()
{
    World::Get().Unload(*this);
}

Promise<> Scene::UnloadLater()
{
    return Schedule::Frames(1).Then([scene = Ref(this)] {
        if (scene)
            scene->Unload();
    });
}

std::vector<Object*> Scene::AllRoots()
{
    std::vector<Object*> all;
    for (const auto& scene : World::Get().Scenes)
        all.insert(all.end(), scene->roots.begin(), scene->roots.end());
    return all;
}

Ref<Object> Scene::FindObject(std::string_view name, Inactive inactive)
{
    std::vector<Object*> queue = AllRoots();
    for (std::size_t index = 0; index < queue.size(); ++index)
    {
        Object* next = queue[index];
        // Leaves out the whole branch, as the children of a skipped object never join the queue.
        // The queue makes the search breadth-first, so roots come before their children.
        if (inactive == Inactive::Skip && !next->IsActiveSelf())
            continue;
        if (next->Name() == name)
            return next;
        queue.insert(queue.end(), next->Children().begin(), next->Children().end());
    }
    return nullptr;
}

}
