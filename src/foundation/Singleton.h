#pragma once

#include "engine/base/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/Scene.h"

namespace tillwave
{

/// The base of a component that exists once for the whole run. T may have a public `PostAwake()`, which is called
/// when `Create` had to make it.
template <class T>
class Singleton : public Component
{
public:
    /// Never creates.
    static Ref<T> Instance() { return Process::Get<Slot>().Held; }

    /// The one T: the one known, else one found in the scenes, else a new one that is kept across loads.
    static T& Create()
    {
        Ref<T>& held = Process::Get<Slot>().Held;
        if (held)
            return *held;

        const std::vector<Ref<T>> found = Scene::FindAll<T>();
        if (found.empty())
            return Make(held);

        held = found.front();
        if (found.size() > 1)
            Log::Error("Something went really wrong  - there should never be more than 1 singleton! "
                       "Reopening the scene might fix it.");
        else
            Log::Debug("Using instance already created: " + held->Name());
        return *held;
    }

private:
    struct Slot
    {
        Ref<T> Held;
    };

    static T& Make(Ref<T>& held)
    {
        Object& holder = Object::Create("(singleton) " + Strings::TypeName(typeid(T)));
        holder.KeepAcrossLoads();
        held = holder.Add<T>();
        if constexpr (requires { held->PostAwake(); })
            held->PostAwake();
        Log::Debug("[Singleton] Made " + holder.Name());
        return *held;
    }
};

}
