#pragma once

#include "engine/assets/Assets.h"
#include "engine/scene/Component.h"

namespace tillwave
{

class Image;
class Sprite;

/// The bar that runs from one shop's picture to the next one's.
class LocationProgressPanel : public Component
{
public:
    static void Describe(Fields<LocationProgressPanel>& fields);

    /// Shown only for a shop id above 0. A null picture leaves the one that is there.
    void Init(int shopId, const Asset<Sprite>& current, const Asset<Sprite>& target);
    void UpdatePosition(float progress);

private:
    Ref<Image> progressBar;
    Ref<Image> currentShop;
    Ref<Image> targetShop;
};

}
