#pragma once

#include "engine/scene/Component.h"

namespace tillwave
{

class BoostPremiumVisitorIcon;
class GuiPlayerController;
class HUDLoadingScreen;
class LocationHandler;
class Money1Panel;
class OffersController;

/// The pieces of the HUD that the rest of the game talks to.
class HUDContent : public Component
{
public:
    Ref<class Money1Panel> Money1Panel;
    Ref<class BoostPremiumVisitorIcon> BoostPremiumVisitorIcon;
    Ref<class OffersController> OffersController;
    Ref<class LocationHandler> LocationHandler;
    Ref<HUDLoadingScreen> LoadingScreen;
    Ref<GuiPlayerController> PlayerController;

    static void Describe(Fields<HUDContent>& fields);
};

}
