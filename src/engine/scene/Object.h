#pragma once

#include "engine/async/Lifetime.h"
#include "engine/base/Math.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tillwave
{

class Component;
class Scene;

/// Whether a look-up also sees objects that are not active in the hierarchy.
enum class Inactive
{
    Skip,
    Include
};

/// What stays the same when an object gets another parent.
enum class Keep
{
    WorldPose,
    LocalPose
};

/// A named place in a scene's tree, with a pose and the components that give it behaviour. The scene owns it.
class Object final : public Lifetime
{
public:
    /// A new empty object below `parent`, or at the top of the active scene.
    static Object& Create(std::string name, Object* parent = nullptr);

    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    ~Object();

    const std::string& Name() const { return name; }
    void SetName(std::string value) { name = std::move(value); }

    /// The names from the top down, joined by "/".
    std::string Path() const;

    int Layer() const { return layer; }
    void SetLayer(int value) { layer = value; }

    bool IsActiveSelf() const { return activeSelf; }
    bool IsActiveInHierarchy() const { return activeInHierarchy; }
    void SetActive(bool active);

    /// At the end of the frame, with everything below it.
    void Destroy();

    /// At once as far as anybody can tell: the hooks run and references go dead. The memory lasts until the frame ends.
    void DestroyNow();
    bool IsBeingDestroyed() const { return doomed; }

    // The tree

    Object* Parent() const { return parent; }
    void SetParent(Object* newParent, Keep keep = Keep::WorldPose);

    /// True for `ancestor` itself too.
    bool IsWithin(const Object& ancestor) const;

    /// Changes when children come and go: walk `ChildRefs()` if the loop may cause that.
    const std::vector<Object*>& Children() const { return children; }
    std::vector<Ref<Object>> ChildRefs() const;

    /// An index past the end means last.
    void SetSiblingIndex(int index);
    void SetAsLastSibling();

    /// A child by name, or a descendant by a path such as "Content/Title"; active or not.
    Ref<Object> Find(std::string_view path) const;

    /// The nearest descendant with that name, breadth first; active or not.
    Ref<Object> FindDescendant(std::string_view wanted) const;

    Scene& GetScene() const;

    /// Moves this object to the top of the scene that is never unloaded.
    void KeepAcrossLoads();

    // The pose

    Vec3 LocalPosition() const { return localPosition; }
    Quat LocalRotation() const { return localRotation; }
    Vec3 LocalAngles() const { return EulerAngles(localRotation); }
    Vec3 LocalScale() const { return localScale; }
    void SetLocalPosition(Vec3 value);
    void SetLocalRotation(Quat value);
    void SetLocalAngles(Vec3 degrees) { SetLocalRotation(Euler(degrees)); }
    void SetLocalScale(Vec3 value);
    void SetLocalScale(float value) { SetLocalScale(Vec3(value)); }

    Vec3 Position() const { return WorldMatrix()[3]; }
    Quat Rotation() const;
    Vec3 WorldScale() const;
    Vec3 Forward() const { return Rotation() * FORWARD; }
    void SetPosition(Vec3 value);
    void SetRotation(Quat value);
    void LookAt(Vec3 point) { SetRotation(LookRotation(point - Position())); }

    const Mat4& WorldMatrix() const;
    Vec3 ToWorld(Vec3 localPoint) const { return WorldMatrix() * Vec4(localPoint, 1); }
    Vec3 ToLocal(Vec3 worldPoint) const;

    /// Differs from the last reading whenever the world pose may have changed since: a key for caches.
    std::uint32_t PoseVersion() const;

    // Components. T is a class or an interface; a search begins with this object and goes in hierarchy order.

    const std::vector<std::unique_ptr<Component>>& Components() const { return components; }

    /// On an active object the new component's creation hook runs inside this call.
    template <class T, class... Args>
    T& Add(Args&&... arguments)
    {
        return static_cast<T&>(Attach(std::make_unique<T>(std::forward<Args>(arguments)...)));
    }

    Component& Attach(std::unique_ptr<Component> component);

    template <class T>
    Ref<T> Get() const
    {
        return static_cast<T*>(FindOwn(&Cast<T>));
    }

    template <class T>
    T& GetOrAdd()
    {
        const Ref<T> existing = Get<T>();
        return existing ? *existing : Add<T>();
    }

    template <class T>
    Ref<T> GetInChildren(Inactive inactive = Inactive::Skip) const
    {
        return static_cast<T*>(FindBelow(&Cast<T>, inactive));
    }

    template <class T>
    Ref<T> GetInParents(Inactive inactive = Inactive::Include) const
    {
        return static_cast<T*>(FindAbove(&Cast<T>, inactive));
    }

    template <class T>
    std::vector<Ref<T>> GetAll() const
    {
        return Typed<T>(CollectOwn(&Cast<T>));
    }

    /// This object's own are found even when it is inactive.
    template <class T>
    std::vector<Ref<T>> GetAllInChildren(Inactive inactive = Inactive::Skip) const
    {
        return Typed<T>(CollectBelow(&Cast<T>, inactive));
    }

private:
    friend class Component;
    friend class Scene;
    friend class TemplateBuilder;
    friend struct World;

    using Caster = void* (*)(Component*);

    template <class T>
    static void* Cast(Component* component)
    {
        return dynamic_cast<T*>(component);
    }

    template <class T>
    static std::vector<Ref<T>> Typed(const std::vector<void*>& found)
    {
        std::vector<Ref<T>> typed;
        typed.reserve(found.size());
        for (void* each : found)
            typed.emplace_back(static_cast<T*>(each));
        return typed;
    }

    explicit Object(std::string name);

    void* FindOwn(Caster cast) const;
    void* FindBelow(Caster cast, Inactive inactive) const;
    void* FindAbove(Caster cast, Inactive inactive) const;
    std::vector<void*> CollectOwn(Caster cast) const;
    std::vector<void*> CollectBelow(Caster cast, Inactive inactive) const;
    void Collect(Caster cast, Inactive inactive, std::vector<void*>& found) const;

    std::vector<Object*>& Siblings() const;
    void Link(Object* newParent, Scene* newScene);
    void Unlink();
    void RefreshActive();
    void SpreadActive(std::vector<Ref<Component>>& affected);
    void MarkMoved();
    void Tell(void (Component::*hook)(), const char* hookName);
    void SpreadParentChange();

    std::string name;
    int layer = 0;
    bool activeSelf = true;
    bool activeInHierarchy = false;
    bool doomed = false;
    bool dismantling = false;

    Object* parent = nullptr;
    Scene* scene = nullptr;
    std::vector<Object*> children;
    std::vector<std::unique_ptr<Component>> components;
    std::size_t worldSlot = 0;

    Vec3 localPosition{0};
    Quat localRotation = NO_ROTATION;
    Vec3 localScale{1};
    mutable Mat4 worldMatrix{1};
    mutable bool moved = true;
    mutable std::uint32_t poseVersion = 0;
};

}
