/*
 * Owns scenes, objects and components and drives the components through the phases of a frame:
 * starts, ticks, then destruction. Teardown takes two steps. Dismantling runs the hooks and moves
 * what has died into the dead lists, and RunDestruction later frees it, so a hook may destroy the
 * very thing it runs on. The tick lists hold raw pointers, so they must be purged before dead
 * components are freed.
 */
#include "engine/scene/World.h"

#include "engine/Engine.h"

namespace tillwave
{

World::World()
{
    // LastingScene() returns the front of Scenes, so this must stay the first scene made.
    NewScene("Lasting");
    Engine::On(Phase::FixedUpdate).Add(life, [this] {
        RunTick(Component::FIXED_UPDATE, &Component::OnFixedUpdate, "OnFixedUpdate");
    });
    Engine::On(Phase::Start).Add(life, [this] { RunStarts(); });
    Engine::On(Phase::Update).Add(life, [this] { RunTick(Component::UPDATE, &Component::OnUpdate, "OnUpdate"); });

    // What is made in the course of a frame also starts in it, so that nothing is ever drawn unstarted.
    Engine::On(Phase::LateUpdate).Add(life, [this] {
        RunStarts();
        RunTick(Component::LATE_UPDATE, &Component::OnLateUpdate, "OnLateUpdate");
    });
    Engine::On(Phase::Destruction).Add(life, [this] {
        RunStarts();
        RunDestruction();
    });
}

Object& World::NewObject(std::string name)
{
    // The slot is the object's index in `objects`, which lets Bury remove it without a search.
    Object& object = *objects.emplace_back(new Object(std::move(name)));
    object.worldSlot = objects.size() - 1;
    return object;
}

Scene& World::NewScene(std::string name)
{
    return *Scenes.emplace_back(new Scene(std::move(name)));
}

void World::RunStarts()
{
    // OnStarted may queue more components. Each round takes the whole list away first, so
    // additions go to a fresh list and are handled in the next round.
    while (!ToStart.empty())
    {
        for (const Ref<Component>& waiting : std::exchange(ToStart, {}))
        {
            Component* component = waiting.Get();
            // A component that is not running leaves the queue with `started` still false, since
            // the exchange is reached only when the earlier tests pass.
            if (!component || !component->running || std::exchange(component->started, true))
                continue;
            // Every started component enters all tick lists; RunTick then drops it from those it
            // does not want, after their first pass.
            for (auto& list : ticking)
                list.push_back(component);
            component->Call("OnStarted", [&] { component->OnStarted(); });
        }
    }
}

void World::RunTick(Component::Tick tick, void (Component::*hook)(), const char* hookName)
{
    // The tick lists grow only in RunStarts, which does not run inside this loop.
    for (Component* component : ticking[tick])
        if (component->running)
            component->Call(hookName, [&] { (component->*hook)(); });
    std::erase_if(ticking[tick], [tick](const Component* component) { return !component->wantsTick[tick]; });
}

void World::Dismantle(Component& component)
{
    component.Dismantle();
    component.EndLifetime();
    auto& siblings = component.object->components;
    const auto place = std::ranges::find(siblings, &component, &std::unique_ptr<Component>::get);
    // The component is moved, not freed, because one of its own methods may have led here.
    deadComponents.push_back(std::move(*place));
    siblings.erase(place);
}

void World::RunDestruction()
{
    // Hooks run here can doom further objects and components, so both lists are drained until a
    // whole round adds nothing.
    while (!DoomedObjects.empty() || !DoomedComponents.empty())
    {
        for (const Ref<Object>& object : std::exchange(DoomedObjects, {}))
            if (object)
                Dismantle(*object);
        for (const Ref<Component>& component : std::exchange(DoomedComponents, {}))
            if (component)
                Dismantle(*component);
    }

    if (deadObjects.empty() && deadComponents.empty() && deadScenes.empty())
        return;
    // This must come before the lists below are emptied, or the tick lists would keep pointers to
    // freed components.
    for (auto& list : ticking)
        std::erase_if(list, [](const Component* component) { return component->dismantled; });
    std::exchange(deadComponents, {});
    std::exchange(deadObjects, {});
    std::exchange(deadScenes, {});
}

void World::Dismantle(Object& top)
{
    // A hook that dismantles the same object again returns here instead of running everything
    // twice.
    if (std::exchange(top.dismantling, true))
        return;
    top.doomed = true;

    // The hooks may add to the tree, move parts out of it, or destroy an ancestor and this with it.
    for (bool ranHooks = true; std::exchange(ranHooks, false) && top.IsAlive();)
    {
        // Each pass walks a fresh list. If three components run and one hook adds a fourth, the
        // second pass runs only the fourth, and the third pass finds nothing and ends the loop.
        for (const Ref<Component>& component : top.GetAllInChildren<Component>(Inactive::Include))
        {
            if (!component || component->dismantled || !component->object->IsWithin(top))
                continue;
            component->Dismantle();
            ranHooks = true;
        }
    }
    if (!top.IsAlive())
        return;

    // The parent is noted before the links are cut, and told only after the burial, when this
    // child is gone from it.
    const Ref<Object> parent = top.parent;
    top.Unlink();
    Bury(top);
    if (parent)
        parent->Tell(&Component::OnChildrenChanged, "OnChildrenChanged");
}

void World::Bury(Object& object)
{
    for (Object* child : std::exchange(object.children, {}))
        Bury(*child);
    for (const auto& component : object.components)
        component->EndLifetime();
    object.EndLifetime();
    object.doomed = object.dismantling = true;
    object.activeInHierarchy = false;
    object.parent = nullptr;

    // The last object takes over the freed slot. With five objects and slot 1 to free, the object
    // in slot 4 gets slot 1, the two are swapped and the end is popped. If the object is itself
    // the last, the swap changes nothing.
    objects.back()->worldSlot = object.worldSlot;
    std::swap(objects[object.worldSlot], objects.back());
    deadObjects.push_back(std::move(objects.back()));
    objects.pop_back();
}

void World::Unload(Scene& scene)
{
    const auto isWhole = [](const Object* root) { return !root->dismantling; };
    // The search starts afresh each time because dismantling changes the roots. Roots already
    // being dismantled are passed over, as Dismantle would return at once and the loop would not
    // end.
    for (auto root = std::ranges::find_if(scene.roots, isWhole); root != scene.roots.end();
         root = std::ranges::find_if(scene.roots, isWhole))
        Dismantle(**root);
    // The lasting scene is emptied but stays in place. Another scene may have been unloaded by one
    // of the hooks just run.
    if (&scene == &LastingScene() || !scene.IsAlive())
        return;

    scene.EndLifetime();
    const auto place = std::ranges::find(Scenes, &scene, &std::unique_ptr<Scene>::get);
    deadScenes.push_back(std::move(*place));
    Scenes.erase(place);
}

void World::Clear()
{
    while (Scenes.size() > 1)
        Unload(*Scenes.back());
    Unload(LastingScene());
    RunDestruction();
}

}
