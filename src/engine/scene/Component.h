#pragma once

#include "engine/base/Fields.h"
#include "engine/base/Process.h"
#include "engine/scene/Object.h"

namespace tillwave
{

/// Behaviour attached to a scene object. An exception that leaves a hook is logged and the frame goes on.
///
/// A template can attach a class that is default-constructible and registered in its .cpp:
/// `const RegisterComponents<Door, Doorbell> registered;`. Its fields are those of its `Describe` (or its base's),
/// which begins with `fields.Inherit<Base>()` when the base has any. Every component also takes "enabled".
class Component : public Lifetime
{
public:
    using OnlyRead = void;

    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    static void Describe(Fields<Component>&) {}

    /// Not yet known in the constructor.
    Object& GetObject() const { return *object; }

    /// The run-time class name.
    std::string TypeName() const;

    bool IsEnabled() const { return enabled; }
    void SetEnabled(bool value);
    bool IsActiveAndEnabled() const { return enabled && object->IsActiveInHierarchy(); }

    /// Removes this component alone, at the end of the frame.
    void DestroyComponent();

    /// The same at once: its hooks run and references to it go dead. The memory lasts until the frame ends.
    void DestroyComponentNow();

    // Short forms of the object's operations.

    const std::string& Name() const { return object->Name(); }
    Vec3 Position() const { return object->Position(); }
    void SetActive(bool active) const { object->SetActive(active); }

    template <class T>
    Ref<T> Get() const
    {
        return object->Get<T>();
    }

    template <class T>
    Ref<T> GetInChildren(Inactive inactive = Inactive::Skip) const
    {
        return object->GetInChildren<T>(inactive);
    }

    template <class T>
    Ref<T> GetInParents(Inactive inactive = Inactive::Include) const
    {
        return object->GetInParents<T>(inactive);
    }

    template <class T>
    std::vector<Ref<T>> GetAllInChildren(Inactive inactive = Inactive::Skip) const
    {
        return object->GetAllInChildren<T>(inactive);
    }

protected:
    /// When the object is first active, with all fields and references set; also on a disabled component.
    virtual void OnCreated() {}

    /// When it becomes, or stops being, active and enabled; also through an ancestor.
    virtual void OnEnabled() {}
    virtual void OnDisabled() {}

    /// Once, before the first update; not while it is disabled.
    virtual void OnStarted() {}

    /// Only after `OnCreated`, while the object and its neighbours are still whole.
    virtual void OnDestroyed() {}

    /// When the object, or an ancestor, gets another parent.
    virtual void OnParentChanged() {}

    /// When the object gains, loses or reorders children.
    virtual void OnChildrenChanged() {}

    /// Heard by the components of both objects, in the fixed step.
    virtual void OnTriggerEnter(Object& /*other*/) {}
    virtual void OnTriggerStay(Object& /*other*/) {}
    virtual void OnTriggerExit(Object& /*other*/) {}

    /// Called by an animation clip of this object's animator.
    virtual void OnAnimationEvent(const std::string& /*name*/) {}

private:
    friend class Animator;
    friend class Object;
    friend class PhysicsWorld;
    friend class TemplateBuilder;
    friend struct World;

    enum Tick
    {
        UPDATE,
        FIXED_UPDATE,
        LATE_UPDATE,
        TICK_COUNT
    };

    // Override these freely. They are private because a component that reaches one is never ticked that way again.
    virtual void OnUpdate() { wantsTick[UPDATE] = false; }
    virtual void OnFixedUpdate() { wantsTick[FIXED_UPDATE] = false; }
    virtual void OnLateUpdate() { wantsTick[LATE_UPDATE] = false; }

    void Refresh();
    void Dismantle();

    template <class Hook>
    void Call(const char* hookName, Hook hook)
    {
        try
        {
            hook();
        }
        catch (...)
        {
            ReportFailure(hookName);
        }
    }

    void ReportFailure(const char* hookName) const;

    Object* object = nullptr;
    bool enabled = true;
    bool created = false;
    bool running = false;
    bool started = false;
    bool dismantled = false;
    bool wantsTick[TICK_COUNT] = {true, true, true};
};

/// How a template makes and fills one class of component.
struct ComponentType
{
    std::unique_ptr<Component> (*Make)();
    void (*Read)(Component&, const Json&);

    static void Register(const std::type_info& type, ComponentType made);
    static const ComponentType* Find(const std::string& name);
};

/// Lets templates attach these classes by their names.
template <class... Ts>
struct RegisterComponents
{
    RegisterComponents()
    {
        (ComponentType::Register(typeid(Ts), {[]() -> std::unique_ptr<Component> { return std::make_unique<Ts>(); },
                                              [](Component& made, const Json& json) {
                                                  Fields<Ts>::Of().ReadInto(static_cast<Ts*>(&made), json);
                                              }}),
         ...);
    }
};

/// The objects that a path in the template being instantiated leads to; see docs/content.md.
std::vector<Object*> ResolveTemplatePath(const std::string& path);

/// A reference to an object, or to its component T, written as a path; "" is none.
template <class T>
struct Codec<Ref<T>>
{
    static Ref<T> On(Object& object)
    {
        if constexpr (std::is_same_v<T, Object>)
            return object;
        else
            return object.Get<T>();
    }

    static void Read(const Json& json, Ref<T>& ref)
    {
        const std::string path = JsonAccess::ReadText(json);
        const std::vector<Object*> found = ResolveTemplatePath(path);
        ref = found.empty() ? nullptr : On(*found.front());
        if (!ref && !path.empty())
            throw JsonError("\"" + path + "\" has no " + Strings::TypeName(typeid(T)));
    }
};

/// A list of paths, or one path ending in "*" (the children) or "**" (all descendants) that keeps those with a T.
template <class T>
struct Codec<std::vector<Ref<T>>>
{
    static void Read(const Json& json, std::vector<Ref<T>>& list)
    {
        list.clear();
        if (!JsonAccess::IsText(json))
            return JsonAccess::ReadElements(json, [&](const Json& path) { ReadJson(path, list.emplace_back()); });
        for (Object* object : ResolveTemplatePath(JsonAccess::ReadText(json)))
            if (Ref<T> ref = Codec<Ref<T>>::On(*object))
                list.push_back(ref);
    }
};

}
