/*
 * Builds the HUD's content from a prefab at each load and takes it down again. InitHud creates the
 * content, then the drop controller, then starts the offers; Free undoes this and clears the top
 * layers, after which InitHud may run again. The controller object itself stays, along with its
 * layers, locker and loader.
 */
#include "hud/HUDController.h"

#include "core/Locker.h"
#include "foundation/Util.h"
#include "hud/BoostTimerIcon.h"
#include "hud/GuiPlayerController.h"
#include "hud/HUDContent.h"
#include "hud/LocationHandler.h"
#include "hud/ResourcePanel.h"
#include "hud/offers/OffersController.h"
#include "mobile/adverts/HUDLoadingScreen.h"
#include "ui/items/DropController.h"
#include "ui/windows/Loader.h"

namespace tillwave
{

namespace
{

const RegisterComponents<HUDController, HUDContent> registered;

}

void HUDContent::Describe(Fields<HUDContent>& fields)
{
    fields.Add("money1Panel", &HUDContent::Money1Panel);
    fields.Add("boostPremiumVisitorIcon", &HUDContent::BoostPremiumVisitorIcon);
    fields.Add("offersController", &HUDContent::OffersController);
    fields.Add("locationHandler", &HUDContent::LocationHandler);
    fields.Add("loadingScreen", &HUDContent::LoadingScreen);
    fields.Add("playerController", &HUDContent::PlayerController);
}

HUDController::HUDController() = default;
HUDController::~HUDController() = default;

void HUDController::Describe(Fields<HUDController>& fields)
{
    fields.Add("contentPrefab", &HUDController::contentPrefab);
    fields.Add("hudHolder", &HUDController::hudHolder);
    fields.Add("hudTopLayerNotSafe", &HUDController::hudTopLayerNotSafe);
    fields.Add("hudTopLayer", &HUDController::hudTopLayer);
    fields.Add("hudHintsLayer", &HUDController::hudHintsLayer);
    fields.Add("locker", &HUDController::Locker);
    fields.Add("loader", &HUDController::Loader);
}

void HUDController::InitHud()
{
    // The exchange returns the old flag and sets it in one step, so a second call before Free
    // leaves the existing content alone.
    if (std::exchange(initOnce, true))
        return;
    content = contentPrefab->Instantiate<HUDContent>(hudHolder.Get());
    content->LocationHandler->Init();
    // The drop controller receives this HUD, whose content is already in place by now.
    dropController = std::make_unique<class DropController>(*this);
    content->OffersController->Init();
    SetOffersPanelsVisibility(true);
}

void HUDController::Free()
{
    // Free may be called before InitHud or twice in a row, hence the checks. The drop controller
    // is released while the content it could reach through this HUD still exists.
    if (dropController)
        dropController->Free();
    dropController.reset();

    // At once: its timers and listeners must not see the player's data being taken down.
    if (content)
        content->GetObject().DestroyNow();
    // What was spawned into these layers is not part of the content and would otherwise stay over
    // the next load. The hints layer is not emptied here.
    Util::DestroyAllChildren(hudTopLayerNotSafe);
    Util::DestroyAllChildren(hudTopLayer);
    initOnce = false;
}

Ref<OffersController> HUDController::OffersController() const
{
    // The content may be absent, so callers must test the result, as SetOffersPanelsVisibility
    // does.
    return content ? content->OffersController : nullptr;
}

void HUDController::SetOffersPanelsVisibility(bool visible)
{
    if (const auto offers = OffersController())
        visible ? offers->ShowAll(false) : offers->HideAll(false);
}

}
