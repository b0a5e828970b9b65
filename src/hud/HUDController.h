#pragma once

#include "engine/scene/Template.h"

#include <memory>

namespace tillwave
{

class DropController;
class HUDContent;
class Loader;
class Locker;
class OffersController;

/// The root of the heads-up display. It lasts for the whole run; its content is made anew at every load.
class HUDController : public Component
{
public:
    Ref<class Locker> Locker;
    Ref<class Loader> Loader;

    HUDController();
    ~HUDController() override;

    static void Describe(Fields<HUDController>& fields);

    /// Does nothing when it has already run since the last `Free`.
    void InitHud();
    void Free();

    void SetOffersPanelsVisibility(bool visible);

    /// These three are empty before `InitHud` and after `Free`.
    Ref<HUDContent> Content() const { return content; }
    class DropController* DropController() const { return dropController.get(); }
    Ref<class OffersController> OffersController() const;

    /// Where rewards fly and texts float.
    Object& HudTopLayer() const { return *hudTopLayer; }
    Object& HudTopLayerNotSafe() const { return *hudTopLayerNotSafe; }
    Object& HudHintsLayer() const { return *hudHintsLayer; }

private:
    Asset<Template> contentPrefab;
    Ref<Object> hudHolder;
    Ref<Object> hudTopLayerNotSafe;
    Ref<Object> hudTopLayer;
    Ref<Object> hudHintsLayer;

    Ref<HUDContent> content;
    std::unique_ptr<class DropController> dropController;
    bool initOnce = false;
};

}
