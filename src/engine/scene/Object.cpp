/*
 * Keeps the tree of objects, their active state, their poses and the look-up of their components.
 * Changes to the tree go through `Link` and `Unlink`, which keep an object's own pointers and its
 * siblings' list in step. Active state spreads downwards at once, whereas a move only marks the
 * objects below it and `WorldMatrix` recomputes when asked. Hooks may change the tree while it is
 * being walked, so the walks that call them use weak references or indices.
 */
#include "engine/scene/Object.h"

#include "engine/scene/World.h"

#include <algorithm>

namespace tillwave
{

Object::Object(std::string name) : name(std::move(name)) {}

// Defined here because destroying the component pointers needs the complete `Component` type,
// which the header only declares.
Object::~Object() = default;

Object& Object::Create(std::string name, Object* parent)
{
    Object& object = World::Get().NewObject(std::move(name));
    object.Link(parent, &Scene::Active());
    // An object starts out inactive in the hierarchy; this switches it on if its parent is active
    // or it has none.
    object.RefreshActive();
    if (parent)
        parent->Tell(&Component::OnChildrenChanged, "OnChildrenChanged");
    return object;
}

std::string Object::Path() const
{
    return parent ? parent->Path() + "/" + name : name;
}

void Object::SetActive(bool active)
{
    if (std::exchange(activeSelf, active) != active)
        RefreshActive();
}

void Object::RefreshActive()
{
    // All flags change before any hook runs, so that each hook sees the whole tree in its new state.
    std::vector<Ref<Component>> affected;
    SpreadActive(affected);
    // An earlier hook may have destroyed a later component, whose reference then tests as empty.
    for (const Ref<Component>& component : affected)
        if (component)
            component->Refresh();
}

void Object::SpreadActive(std::vector<Ref<Component>>& affected)
{
    const bool active = activeSelf && IsAlive() && (!parent || parent->activeInHierarchy);
    // Objects below depend on this one only through this flag, so if it stays the same the walk
    // can end here.
    if (std::exchange(activeInHierarchy, active) == active)
        return;
    for (const auto& component : components)
        affected.emplace_back(component.get());
    for (Object* child : children)
        child->SpreadActive(affected);
}

void Object::Destroy()
{
    // The flag keeps a second call from queueing the object twice.
    if (!std::exchange(doomed, true))
        World::Get().DoomedObjects.emplace_back(this);
}

void Object::DestroyNow()
{
    World::Get().Dismantle(*this);
}

void Object::Tell(void (Component::*hook)(), const char* hookName)
{
    // A hook may add components and so move the vector's storage. The index and the size read anew
    // on each pass stay valid, where an iterator would not.
    for (std::size_t index = 0; index < components.size(); ++index)
        if (Component& component = *components[index]; component.created && !component.dismantled)
            component.Call(hookName, [&] { (component.*hook)(); });
}

std::vector<Object*>& Object::Siblings() const
{
    // The answer follows the current `parent` and `scene`, so `Unlink` has to run before either of
    // them changes.
    return parent ? parent->children : scene->roots;
}

void Object::Link(Object* newParent, Scene* newScene)
{
    // What is put below a dead object has no place in the tree and must not outlive the frame.
    const bool orphaned = newParent && !newParent->IsAlive();
    parent = orphaned ? nullptr : newParent;
    // Only an object at the top holds a scene; those below find it through their parents in
    // `GetScene`.
    scene = parent ? nullptr : newScene;
    Siblings().push_back(this);
    MarkMoved();
    if (orphaned)
        Destroy();
}

void Object::Unlink()
{
    std::erase(Siblings(), this);
}

void Object::SetParent(Object* newParent, Keep keep)
{
    if (newParent == parent || dismantling)
        return;
    // A loop in the tree would make every walk up through the parents endless.
    if (newParent && newParent->IsWithin(*this))
        throw std::logic_error("Cannot put " + Path() + " below itself");

    // The world pose and the old scene are read through the old parent, so this has to come before
    // `Unlink`.
    const Vec3 position = Position();
    const Quat rotation = Rotation();
    const Vec3 scale = WorldScale();
    const Ref<Object> oldParent = parent;
    Scene& oldScene = GetScene();
    Unlink();
    Link(newParent, &oldScene);
    if (keep == Keep::WorldPose)
    {
        SetPosition(position);
        SetRotation(rotation);
        // The new parent's scale is divided out: a world scale of 2 below a parent of scale 4
        // becomes a local 0.5. If the parent has an axis at 0, the local scale stays as it was.
        const Vec3 inherited = parent ? parent->WorldScale() : Vec3(1);
        if (inherited.x != 0 && inherited.y != 0 && inherited.z != 0)
            SetLocalScale(scale / inherited);
    }

    SpreadParentChange();
    RefreshActive();
    // The hooks above may have destroyed either parent, so both are held by reference and tested.
    for (const Ref<Object>& each : {oldParent, Ref<Object>(parent)})
        if (each)
            each->Tell(&Component::OnChildrenChanged, "OnChildrenChanged");
}

void Object::SpreadParentChange()
{
    Tell(&Component::OnParentChanged, "OnParentChanged");
    for (std::size_t index = 0; index < children.size(); ++index)
        children[index]->SpreadParentChange();
}

bool Object::IsWithin(const Object& ancestor) const
{
    return this == &ancestor || (parent && parent->IsWithin(ancestor));
}

std::vector<Ref<Object>> Object::ChildRefs() const
{
    return {children.begin(), children.end()};
}

void Object::SetSiblingIndex(int index)
{
    if (dismantling)
        return;
    std::vector<Object*>& siblings = Siblings();
    // The object is taken out first, so the index counts among the others. Moving A in A, B, C to
    // index 9 clamps to 2 and gives B, C, A; a negative index gives the first place.
    std::erase(siblings, this);
    siblings.insert(siblings.begin() + std::clamp(index, 0, static_cast<int>(siblings.size())), this);
    if (parent)
        parent->Tell(&Component::OnChildrenChanged, "OnChildrenChanged");
}

void Object::SetAsLastSibling()
{
    SetSiblingIndex(std::numeric_limits<int>::max());
}

Ref<Object> Object::Find(std::string_view path) const
{
    const std::size_t slash = path.find('/');
    const auto child = std::ranges::find(children, path.substr(0, slash), &Object::name);
    if (child == children.end())
        return nullptr;
    // For "Content/Title" this finds the child "Content" and then asks it for "Title". Only the
    // first child of a given name is followed, even if a later namesake has the rest of the path.
    return slash == std::string_view::npos ? Ref(*child) : (*child)->Find(path.substr(slash + 1));
}

Ref<Object> Object::FindDescendant(std::string_view wanted) const
{
    std::vector<Object*> queue = children;
    // The queue grows while it is read, hence the index. A whole level is looked at before the
    // next, and this object itself is not tested.
    for (std::size_t index = 0; index < queue.size(); ++index)
    {
        Object* next = queue[index];
        if (next->name == wanted)
            return next;
        queue.insert(queue.end(), next->children.begin(), next->children.end());
    }
    return nullptr;
}

Scene& Object::GetScene() const
{
    if (!IsAlive())
        return World::Get().LastingScene();
    return parent ? parent->GetScene() : *scene;
}

void Object::KeepAcrossLoads()
{
    if (dismantling)
        return;
    SetParent(nullptr);
    // `SetParent` has left the object at the top of its old scene with its world pose kept, so
    // only the list of roots that holds it changes now.
    Unlink();
    Link(nullptr, &World::Get().LastingScene());
}

void Object::MarkMoved()
{
    // Below an object that is marked, all are.
    if (std::exchange(moved, true))
        return;
    for (Object* child : children)
        child->MarkMoved();
}

void Object::SetLocalPosition(Vec3 value)
{
    if (std::exchange(localPosition, value) != value)
        MarkMoved();
}

void Object::SetLocalRotation(Quat value)
{
    if (std::exchange(localRotation, value) != value)
        MarkMoved();
}

void Object::SetLocalScale(Vec3 value)
{
    if (std::exchange(localScale, value) != value)
        MarkMoved();
}

Quat Object::Rotation() const
{
    return parent ? parent->Rotation() * localRotation : localRotation;
}

Vec3 Object::WorldScale() const
{
    return parent ? parent->WorldScale() * localScale : localScale;
}

void Object::SetPosition(Vec3 value)
{
    SetLocalPosition(parent ? parent->ToLocal(value) : value);
}

void Object::SetRotation(Quat value)
{
    // For a unit quaternion the conjugate is the inverse, so this solves parent rotation * local =
    // value. Normalizing removes the rounding error of the product.
    SetLocalRotation(parent ? glm::normalize(glm::conjugate(parent->Rotation()) * value) : value);
}

const Mat4& Object::WorldMatrix() const
{
    if (!moved)
        return worldMatrix;
    const glm::mat3 axes = glm::mat3_cast(localRotation);
    const Mat4 local(Vec4(axes[0] * localScale.x, 0), Vec4(axes[1] * localScale.y, 0), Vec4(axes[2] * localScale.z, 0),
                     Vec4(localPosition, 1));
    // The parent is brought up to date, and its mark cleared, before this object's own.
    // `MarkMoved` relies on that order: it stops at a marked object and takes those below as
    // marked too.
    worldMatrix = parent ? parent->WorldMatrix() * local : local;
    moved = false;
    ++poseVersion;
    return worldMatrix;
}

Vec3 Object::ToLocal(Vec3 worldPoint) const
{
    // Step by step rather than by the inverse matrix, which an axis scaled to 0 would fill with NaN.
    const Vec3 inParent = parent ? parent->ToLocal(worldPoint) : worldPoint;
    // Undoes the pose in reverse order: position, rotation, scale. Without a parent or rotation,
    // at position 2 and scale 2, the world point 6 becomes (6 - 2) / 2 = 2. An axis of scale 0
    // gives 0.
    const Vec3 scaled = glm::conjugate(localRotation) * (inParent - localPosition);
    const auto unscale = [](float value, float scale) { return scale == 0 ? 0 : value / scale; };
    return {unscale(scaled.x, localScale.x), unscale(scaled.y, localScale.y), unscale(scaled.z, localScale.z)};
}

std::uint32_t Object::PoseVersion() const
{
    // The version goes up only when the matrix is recomputed, so a pending move has to be applied
    // first. Several moves between two readings count as one.
    WorldMatrix();
    return poseVersion;
}

Component& Object::Attach(std::unique_ptr<Component> component)
{
    Component& attached = *components.emplace_back(std::move(component));
    // `Refresh` reads the object and may run hooks that use it, so it is set first. The returned
    // reference holds even if such a hook adds more components, since each has its own allocation.
    attached.object = this;
    if (!IsAlive())
        attached.EndLifetime();
    attached.Refresh();
    return attached;
}

// The pointer found was a T* before it became void*, so callers must cast it back to that same T;
// its address can differ from that of the `Component`.
void* Object::FindOwn(Caster cast) const
{
    for (const auto& component : components)
        if (void* found = cast(component.get()))
            return found;
    return nullptr;
}

void* Object::FindBelow(Caster cast, Inactive inactive) const
{
    if (void* own = FindOwn(cast))
        return own;
    // Skipping goes by the child's own switch and leaves out its whole subtree. Below an inactive
    // starting object, children that are switched on themselves are still found.
    for (const Object* child : children)
        if (inactive == Inactive::Include || child->activeSelf)
            if (void* found = child->FindBelow(cast, inactive))
                return found;
    return nullptr;
}

void* Object::FindAbove(Caster cast, Inactive inactive) const
{
    // Unlike the search downwards, this one tests the state in the hierarchy, and tests the
    // starting object too.
    for (const Object* object = this; object; object = object->parent)
        if (inactive == Inactive::Include || object->activeInHierarchy)
            if (void* found = object->FindOwn(cast))
                return found;
    return nullptr;
}

std::vector<void*> Object::CollectOwn(Caster cast) const
{
    std::vector<void*> found;
    for (const auto& component : components)
        if (void* match = cast(component.get()))
            found.push_back(match);
    return found;
}

std::vector<void*> Object::CollectBelow(Caster cast, Inactive inactive) const
{
    std::vector<void*> found;
    Collect(cast, inactive, found);
    return found;
}

void Object::Collect(Caster cast, Inactive inactive, std::vector<void*>& found) const
{
    // Own matches go in before those of the children, so the shared list ends up in hierarchy
    // order.
    for (const auto& component : components)
        if (void* match = cast(component.get()))
            found.push_back(match);
    for (const Object* child : children)
        if (inactive == Inactive::Include || child->activeSelf)
            child->Collect(cast, inactive, found);
}

}
