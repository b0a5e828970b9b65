#pragma once

#include "engine/async/Promise.h"
#include "engine/scene/Object.h"

namespace tillwave
{

/// A tree of objects that is loaded and unloaded as one. Scenes load beside each other.
class Scene final : public Lifetime
{
public:
    /// Loads the scene file `key` at once; throws `ContentError`. Its name is the last piece of the key.
    static Scene& Load(const std::string& key);

    /// Loads it in the next frame, or rejects with the `ContentError`.
    static Promise<Ref<Scene>> LoadLater(const std::string& key);

    static bool Exists(const std::string& key);
    static Ref<Scene> Named(std::string_view name);

    /// Where objects without a parent go: the scene that is never unloaded, unless a loaded one was made active.
    static Scene& Active();

    /// Destroys its objects and itself at once.
    void Unload();
    Promise<> UnloadLater();

    const std::string& Name() const { return name; }
    const std::vector<Object*>& Roots() const { return roots; }

    /// The top objects of all scenes, in the order of loading.
    static std::vector<Object*> AllRoots();

    /// The first object of that name in any scene.
    static Ref<Object> FindObject(std::string_view name, Inactive inactive = Inactive::Skip);

    template <class T>
    static std::vector<Ref<T>> FindAll(Inactive inactive = Inactive::Skip)
    {
        std::vector<void*> found;
        for (const Object* root : AllRoots())
            if (inactive == Inactive::Include || root->IsActiveInHierarchy())
                root->Collect(&Object::Cast<T>, inactive, found);
        return Object::Typed<T>(found);
    }

    template <class T>
    static Ref<T> FindFirst(Inactive inactive = Inactive::Skip)
    {
        for (const Object* root : AllRoots())
            if (inactive == Inactive::Include || root->IsActiveInHierarchy())
                if (Ref<T> found = root->GetInChildren<T>(inactive))
                    return found;
        return nullptr;
    }

private:
    friend class Object;
    friend struct World;

    explicit Scene(std::string name) : name(std::move(name)) {}

    std::string name;
    std::vector<Object*> roots;
};

}
