#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Scene.h"

namespace tillwave
{

/// Owns the scenes and their objects, and gives the components their turns in the frame.
struct World
{
    World();

    static World& Get() { return Process::Get<World>(); }

    Object& NewObject(std::string name);
    Scene& NewScene(std::string name);
    Scene& LastingScene() { return *Scenes.front(); }

    /// Runs the hooks of `top` and all below it, and then cuts them off.
    void Dismantle(Object& top);
    void Dismantle(Component& component);
    void Unload(Scene& scene);
    void Clear();

    std::vector<std::unique_ptr<Scene>> Scenes;
    std::vector<Ref<Component>> ToStart;
    std::vector<Ref<Object>> DoomedObjects;
    std::vector<Ref<Component>> DoomedComponents;

private:
    void RunStarts();
    void RunTick(Component::Tick tick, void (Component::*hook)(), const char* hookName);
    void RunDestruction();
    void Bury(Object& object);

    std::vector<std::unique_ptr<Object>> objects;
    std::vector<Component*> ticking[Component::TICK_COUNT];

    // Dead, but possibly still on the call stack until the frame's destruction step.
    std::vector<std::unique_ptr<Scene>> deadScenes;
    std::vector<std::unique_ptr<Object>> deadObjects;
    std::vector<std::unique_ptr<Component>> deadComponents;

    Lifetime life;
};

}
