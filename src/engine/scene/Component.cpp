/*
 * Keeps the table of component classes that templates look up by name, and turns changes of state
 * into hook calls. `Refresh` compares what a component should be doing with its flags and calls
 * the hooks for the difference; `SetEnabled` and `Dismantle` go through it. It sets `created` and
 * `running` before their hooks, so a nested call does not repeat them.
 */
#include "engine/scene/Component.h"

#include "engine/base/Log.h"
#include "engine/scene/World.h"

#include <unordered_map>

#include <fmt/core.h>

namespace tillwave
{
namespace
{

/// Filled before main and constant from then on.
std::unordered_map<std::string, ComponentType>& Types()
{
    // A local static exists by the first registration, whichever source file that comes from.
    static std::unordered_map<std::string, ComponentType> types;
    return types;
}

}

void ComponentType::Register(const std::type_info& type, ComponentType made)
{
    // A name already in the table keeps its first entry.
    Types().emplace(Strings::TypeName(type), made);
}

const ComponentType* ComponentType::Find(const std::string& name)
{
    const auto found = Types().find(name);
    return found == Types().end() ? nullptr : &found->second;
}

std::string Component::TypeName() const
{
    return Strings::TypeName(typeid(*this));
}

void Component::SetEnabled(bool value)
{
    if (std::exchange(enabled, value) != value && object)
        Refresh();
}

void Component::DestroyComponent()
{
    World::Get().DoomedComponents.emplace_back(this);
}

void Component::DestroyComponentNow()
{
    World::Get().Dismantle(*this);
}

void Component::Refresh()
{
    if (!dismantled && object->activeInHierarchy && !std::exchange(created, true))
        Call("OnCreated", [this] { OnCreated(); });

    // Worked out after `OnCreated`, which may itself have disabled the component or its object.
    const bool shouldRun = !dismantled && created && IsActiveAndEnabled();
    if (std::exchange(running, shouldRun) == shouldRun)
        return;
    if (!running)
        return Call("OnDisabled", [this] { OnDisabled(); });
    if (!started)
        World::Get().ToStart.emplace_back(this);
    Call("OnEnabled", [this] { OnEnabled(); });
}

void Component::Dismantle()
{
    if (std::exchange(dismantled, true))
        return;
    // With `dismantled` set, this stops a running component, so `OnDisabled` comes before
    // `OnDestroyed`.
    Refresh();
    if (created)
        Call("OnDestroyed", [this] { OnDestroyed(); });
}

void Component::ReportFailure(const char* hookName) const
{
    Log::Exception(fmt::format("{}::{} of {}", TypeName(), hookName, object->Path()));
}

}
