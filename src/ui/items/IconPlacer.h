#pragma once

#include "engine/assets/Assets.h"
#include "engine/async/Promise.h"

#include <string>

namespace tillwave
{
class Image;
struct Item;
class Object;
class Sprite;
class SpriteRenderer;
class UiRect;
}

/// Where UI icons get their sprites.
namespace tillwave::IconPlacer
{

inline constexpr float ICON_SIZE = 128;

/// The image is transparent while the sprite loads, and with `hideIfNull` stays so when there is none. Rejects
/// without an image.
Promise<Asset<Sprite>> LoadFromAssets(const Ref<Image>& image, const std::string& path, bool preserveAspect = true,
                                      bool hideIfNull = true, bool needCache = false);

/// Into the rectangle's image, which is added when missing.
Promise<Asset<Sprite>> LoadFromAssets(UiRect& rect, const std::string& path);
Promise<Asset<Sprite>> LoadItemImage(const Ref<Image>& image, const Item& item, bool needCache = false);
Promise<Asset<Sprite>> LoadStraighItemImage(const Ref<Image>& image, const Item& item, bool needCache = false);

/// From an http(s) address. With `setBackToAlpha` the target is transparent until it has a sprite.
Promise<> LoadTexture(Image& image, const std::string& url, bool useCache = true, bool setBackToAlpha = true);
Promise<> LoadTexture(SpriteRenderer& renderer, const std::string& url, bool useCache = true,
                      bool setBackToAlpha = true);

// New images of the sprite's own size; empty when the parent is gone or there is no sprite.
Promise<Ref<UiRect>> LoadAndInstantiateTexture(UiRect& parent, const std::string& url, bool useCache = true);
void LoadAndInstantiateSpriteInsideTransform(Object& parent, const std::string& path);
Ref<UiRect> InstantiateSpriteInsideTransform(const Ref<Object>& parent, const Asset<Sprite>& sprite);

// New images of `ICON_SIZE`.
Image& SpawnIcon(const Ref<Image>& source, Object& parent);
Promise<Ref<Image>> SpawnIcon(const Item* item, Object& parent);

/// Makes the active sprite renderers below `parent` its children, in the order they are drawn.
void FixPositionsInSpriteRendererers(Object& parent);

// Copies of sprite renderers as images; empty when there is nothing to see.
UiRect& CloneAndAddImage(Object& target, Object& parent);
Ref<UiRect> TransformSpriteRenderersToImages(Object& target, Object& parent);
Ref<UiRect> TransformSpriteRenderersToImagesFlat(Object& target, Object& parent);

}
