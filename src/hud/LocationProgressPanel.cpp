/*
 * Shows progress between two shops: Init sets the pictures and the visibility, while
 * UpdatePosition only moves the fill and can be called at any time, even when the panel is hidden.
 */
#include "hud/LocationProgressPanel.h"

#include "engine/canvas/Image.h"

namespace tillwave
{

namespace
{

const RegisterComponents<LocationProgressPanel> registered;

}

void LocationProgressPanel::Describe(Fields<LocationProgressPanel>& fields)
{
    fields.Add("progressBar", &LocationProgressPanel::progressBar);
    fields.Add("currentShop", &LocationProgressPanel::currentShop);
    fields.Add("targetShop", &LocationProgressPanel::targetShop);
}

void LocationProgressPanel::Init(int shopId, const Asset<Sprite>& current, const Asset<Sprite>& target)
{
    if (current)
        currentShop->SetSprite(current);
    if (target)
        targetShop->SetSprite(target);
    // Pictures are replaced even when the id is 0 or less and the panel goes dark.
    SetActive(shopId > 0);
}

void LocationProgressPanel::UpdatePosition(float progress)
{
    progressBar->SetFillAmount(progress);
}

}
