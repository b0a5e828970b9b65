/*
 * Fills images with sprites from assets or web addresses, creates new image objects, and rebuilds
 * trees of sprite renderers as images. Loading is asynchronous: a target is usually made
 * transparent first and shown again by the handler that sets its sprite. Handlers are tied to
 * their target or check for it, since it may be destroyed during the wait. The rebuilding
 * functions run at once, copy node by node through `CloneAndAddImage` and then size groups to fit
 * their parts.
 */
#include "ui/items/IconPlacer.h"

#include "core/assets/AssetsManager.h"
#include "engine/canvas/Image.h"
#include "engine/render/SpriteRenderer.h"
#include "foundation/GameLogger.h"
#include "player/static/Item.h"
#include "ui/items/LocalFileLoader.h"

#include <algorithm>

namespace tillwave::IconPlacer
{

namespace
{

Image& CreateImage(std::string name, Object& parent, Vec2 size, const Asset<Sprite>& sprite)
{
    Image& image = UiRect::Create(std::move(name), &parent, size).GetObject().Add<Image>();
    image.SetSprite(sprite);
    return image;
}

// One body for images and sprite renderers. The returned promise resolves after the sprite is set,
// so whoever waits on it sees the finished target.
template <class Target>
Promise<> LoadTextureInto(Target& target, const std::string& url, bool useCache, bool setBackToAlpha)
{
    // No address counts as done: the target keeps its sprite and its alpha.
    if (url.empty())
        return Promise<>::Resolved();
    if (setBackToAlpha)
        target.SetColor(target.GetColor().WithAlpha(0));

    const Promise<> shown;
    LocalFileLoader::GetSprite(url, useCache)
        .Then(target, [&target, setBackToAlpha, shown](const Asset<Sprite>& sprite) {
            if constexpr (std::is_same_v<Target, Image>)
                target.PreserveAspect = true;
            target.SetSprite(sprite);
            // A failed load leaves the target transparent, yet the promise still resolves. Success
            // sets full opacity, not the alpha it had before.
            if (setBackToAlpha && sprite)
                target.SetColor(target.GetColor().WithAlpha(1));
            shown.Resolve();
        });
    return shown;
}

// Grows the box just enough: (-10, -10) to (10, 10) with a part from (5, 0) to (30, 8) becomes
// (-10, -10) to (30, 10).
void Include(Rect& box, Vec2 min, Vec2 max)
{
    box = {glm::min(box.Min, min), glm::max(box.Max, max)};
}

}

Promise<Asset<Sprite>> LoadFromAssets(const Ref<Image>& image, const std::string& path, bool preserveAspect,
                                      bool hideIfNull, bool needCache)
{
    if (!image)
        return Promise<Asset<Sprite>>::Rejected();
    image->SetAlpha(0);
    const Promise<Asset<Sprite>> loading = AssetsManager::Create<Sprite>(path, needCache);
    loading.Then(image, [=](const Asset<Sprite>& sprite) {
        if (sprite)
        {
            image->PreserveAspect = preserveAspect;
            image->SetSprite(sprite);
        }
        else
            GameLogger::Warning("No image " + path);
        // Ends at 1 or 0, whatever the alpha was before the load; a caller that wants another
        // value must put it back, as `ItemDecriptionView::LoadIcon` does. With `hideIfNull` off, a
        // failed load shows the former sprite again.
        image->SetAlpha(sprite || !hideIfNull ? 1 : 0);
    });
    return loading;
}

Promise<Asset<Sprite>> LoadFromAssets(UiRect& rect, const std::string& path)
{
    return LoadFromAssets(rect.GetObject().GetOrAdd<Image>(), path);
}

Promise<Asset<Sprite>> LoadItemImage(const Ref<Image>& image, const Item& item, bool needCache)
{
    return LoadFromAssets(image, item.IconPath(), true, true, needCache);
}

Promise<Asset<Sprite>> LoadStraighItemImage(const Ref<Image>& image, const Item& item, bool needCache)
{
    // No item has a separate upright icon.
    return LoadItemImage(image, item, needCache);
}

Promise<> LoadTexture(Image& image, const std::string& url, bool useCache, bool setBackToAlpha)
{
    return LoadTextureInto(image, url, useCache, setBackToAlpha);
}

Promise<> LoadTexture(SpriteRenderer& renderer, const std::string& url, bool useCache, bool setBackToAlpha)
{
    return LoadTextureInto(renderer, url, useCache, setBackToAlpha);
}

Promise<Ref<UiRect>> LoadAndInstantiateTexture(UiRect& parent, const std::string& url, bool useCache)
{
    // Unlike `LoadTexture`, an empty address is an error here, because there would be no rectangle
    // to return.
    if (url.empty())
        return Promise<Ref<UiRect>>::Rejected(MakeError("LoadAndInstantiateTexture: Empty or null url"));
    // The parent is held by a reference that can turn empty, not by address. If it is destroyed
    // during the load, the result is empty and nothing is created.
    return LocalFileLoader::GetSprite(url, useCache)
        .Then([holder = Ref(parent.GetObject()), url](const Asset<Sprite>& sprite) -> Ref<UiRect> {
            if (!holder || !sprite)
                return nullptr;
            return CreateImage(url, *holder, sprite->Size(), sprite).GetRect();
        });
}

void LoadAndInstantiateSpriteInsideTransform(Object& parent, const std::string& path)
{
    AssetsManager::Create<Sprite>(path, true).Then(parent, [&parent](const Asset<Sprite>& sprite) {
        InstantiateSpriteInsideTransform(parent, sprite);
    });
}

Ref<UiRect> InstantiateSpriteInsideTransform(const Ref<Object>& parent, const Asset<Sprite>& sprite)
{
    if (!parent || !sprite)
        return nullptr;
    Image& image = CreateImage(sprite->Name(), *parent, sprite->Size(), sprite);
    image.PreserveAspect = true;
    return image.GetRect();
}

// A missing source is logged but still gives an image, only without a sprite, so the caller has an
// object to move in any case.
Image& SpawnIcon(const Ref<Image>& source, Object& parent)
{
    if (!source)
        GameLogger::Error("No image");
    return CreateImage("Icon", parent, Vec2(ICON_SIZE), source ? source->GetSprite() : nullptr);
}

Promise<Ref<Image>> SpawnIcon(const Item* item, Object& parent)
{
    const Ref<Image> image = CreateImage("Icon", parent, Vec2(ICON_SIZE), nullptr);
    // The promise passes on the image rather than its sprite, once loading is over.
    if (item)
        return LoadItemImage(image, *item).Then(image, [image] { return image; });
    GameLogger::Error("No item");
    // With no sprite to come the image is made invisible, but it is still handed over, so a caller
    // waiting to fly it goes on.
    image->SetAlpha(0);
    return Promise<Ref<Image>>::Resolved(image);
}

void FixPositionsInSpriteRendererers(Object& parent)
{
    auto renderers = parent.GetAllInChildren<SpriteRenderer>();
    // The search can return the parent's own renderer, and an object cannot become its own child.
    std::erase(renderers, parent.Get<SpriteRenderer>());

    // They come in hierarchy order, which decides among equals.
    std::ranges::stable_sort(renderers, {}, [](const auto& each) { return std::pair(each->Layer, each->Order); });
    // Sending each to the end in sorted order leaves them in that order: layer and order pairs (0,
    // 2), (0, 1), (1, 0) end as (0, 1), (0, 2), (1, 0), after any other children.
    for (const Ref<SpriteRenderer>& renderer : renderers)
    {
        renderer->GetObject().SetParent(&parent);
        renderer->GetObject().SetAsLastSibling();
    }
}

// Copies one node without its children. The size comes from its rectangle, else from its sprite; a
// plain group gets zero, and the callers below enlarge it.
UiRect& CloneAndAddImage(Object& target, Object& parent)
{
    const Ref<SpriteRenderer> renderer = target.Get<SpriteRenderer>();
    const Ref<UiRect> rect = target.Get<UiRect>();
    UiRect& copy = UiRect::Create(target.Name(), &parent, rect ? rect->Size() : renderer ? renderer->Size() : Vec2(0));
    copy.GetObject().SetLocalPosition(target.LocalPosition());
    copy.GetObject().SetLocalScale(target.LocalScale());
    if (renderer)
        copy.GetObject().Add<Image>().SetSprite(renderer->GetSprite());
    return copy;
}

// Copies the whole active tree, depth first, and drops branches that contain no sprite.
Ref<UiRect> TransformSpriteRenderersToImages(Object& target, Object& parent)
{
    if (!target.IsActiveSelf())
        return nullptr;
    // Listed before the copy is made. If `parent` is `target` itself, the copy would otherwise
    // turn up among the children and be copied too.
    const std::vector<Ref<Object>> children = target.ChildRefs();
    UiRect& copy = CloneAndAddImage(target, parent);
    Rect box;
    for (const Ref<Object>& child : children)
        if (const Ref<UiRect> part = TransformSpriteRenderersToImages(*child, copy.GetObject()))
        {
            const Vec2 position = part->GetObject().LocalPosition();
            // The part's rectangle is shifted to its place within this copy, so all parts are
            // measured in one space.
            Include(box, position + part->LocalRect().Min, position + part->LocalRect().Max);
        }

    // A node with its own sprite keeps that sprite's size, however far its children reach.
    if (target.Get<SpriteRenderer>())
        return copy;
    if (copy.GetObject().Children().empty())
    {
        // Has to be gone at once: the level above decides whether to keep its own copy by looking
        // for children.
        copy.GetObject().DestroyNow();
        return nullptr;
    }
    copy.SetSize(box.Size());
    return copy;
}

// Copies only the node and its direct children that have sprites; deeper levels are left out.
Ref<UiRect> TransformSpriteRenderersToImagesFlat(Object& target, Object& parent)
{
    if (!target.IsActiveSelf())
        return nullptr;
    const std::vector<Ref<Object>> children = target.ChildRefs();
    UiRect& copy = CloneAndAddImage(target, parent);
    Rect box;
    for (const Ref<Object>& child : children)
    {
        if (!child->IsActiveSelf() || !child->Get<SpriteRenderer>())
            continue;
        // Half of the scaled size. A 100 by 40 sprite scaled by (-2, 1) gives (100, 20); without
        // the absolute value a mirrored sprite would have a negative extent. Placed at (50, 0), it
        // covers -50 to 150 across.
        const Vec2 half = CloneAndAddImage(*child, copy.GetObject()).Size() * glm::abs(Vec2(child->LocalScale())) / 2.f;
        Include(box, Vec2(child->LocalPosition()) - half, Vec2(child->LocalPosition()) + half);
    }

    if (copy.Get<Image>() || copy.GetObject().Children().empty())
        return copy;
    copy.SetSize(box.Size());
    // Moves the parts so that their common box is centred on the copy. With a box centre of (50,
    // 0), a part at (50, 0) ends at (0, 0).
    for (Object* part : copy.GetObject().Children())
        part->SetLocalPosition(part->LocalPosition() - Vec3(box.Center(), 0));
    return copy;
}

}
