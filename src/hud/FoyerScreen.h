#pragma once

#include "hud/MenuScreen.h"

namespace tillwave
{

class BasicButton;
class Image;
class LocationDetailsPanel;
class UserMap;

/// The HUD of the foyer.
class FoyerScreen : public MenuScreen
{
public:
    static void Describe(Fields<FoyerScreen>& fields);

    /// Offers the way back to `lastLocation`, if that is above 0; the next press runs `onClick`.
    void OnReturnToLocationClicked(int lastLocation, Action onClick);

    /// `locationChange` runs when the player chooses to enter.
    void DisplayLocationDetails(const UserMap& map, Action locationChange);
    void DisplayComingSoon(bool completeAll);
    void HideLocationDetails();

private:
    void OnScreenShow() override;
    void OnScreenHide() override;

    Ref<LocationDetailsPanel> details;
    Ref<BasicButton> returnToLocationButton;
    Ref<Image> backLocation;
    Subscription moneyChanges;
};

}
