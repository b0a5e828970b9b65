#pragma once

#include "hud/MenuScreen.h"

namespace tillwave
{

class BasicButton;
class MapObjectBase;

/// The HUD of a shop.
class MainScreen : public MenuScreen
{
public:
    static void Describe(Fields<MainScreen>& fields);

    /// Makes `onClick` what the next press of the foyer button does.
    void OnFoyerMayOpened(Action onClick);

    /// The first shop keeps its foyer button back until the shirt stand is built.
    void CheckForFoyerPossibility();
    void OnPlaceUpgrade(MapObjectBase& /*mapObject*/) { CheckForFoyerPossibility(); }

    /// Draws the player's eye to the compass button.
    void DoCompassShow();

    void HidePack(Pack pack) override;

private:
    void OnScreenShow() override;
    void OnScreenHide() override;

    Ref<BasicButton> openFoyerButton;
    Ref<BasicButton> compassButton;
    Ref<Object> compassInfo;
    Subscription hintDismissal;
};

/// Keeps its object transparent until the tutorial first sends the player to the foyer.
class FoyerButtonHandler : public Component
{
private:
    void OnEnabled() override;
    void OnDisabled() override;
    void ApplyStep(int step);

    Subscription stepChanges;
};

}
