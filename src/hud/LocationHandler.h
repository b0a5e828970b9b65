#pragma once

#include "gameplay/mapobjects/TransitionPoint.h"
#include "hud/MenuScreen.h"
#include "mobile/adverts/InterstitialController.h"

#include <optional>

namespace tillwave
{

class LocationProgressPanel;
class MapObjectBase;
class UserMap;

/// Follows the map loader: it switches the HUD's screen, feeds the progress bar and listens to the location's doors.
class MapLocationUpdater : public Lifetime
{
public:
    MapLocationUpdater(ITransitionListener& transitionListener, ScreenStates& states, LocationProgressPanel& panel);

    /// The location that was unloaded last; 0 before any was.
    int LatestLocation() const { return latestLocation; }

private:
    void OnMapLoaded(UserMap& map);
    void OnMapUnloaded();

    ITransitionListener& transitionListener;
    ScreenStates& states;
    Ref<LocationProgressPanel> panel;

    /// Owns what listens to the loaded location.
    Lifetime visit;
    std::vector<SubscriptionDisposable> transitionSubscriptions;
    std::optional<int> currentLocation;
    int latestLocation = 0;
};

/// Moves the player between the shops and the foyer, and shows the HUD screen that goes with each.
class LocationHandler : public Component, public ITransitionListener
{
public:
    static void Describe(Fields<LocationHandler>& fields);

    void Init();

    /// The way into the foyer leads through an interstitial, once adverts have begun.
    void ChangeMap(int mapIndex);

    void EnterTransition(TransitionPoint& point) override;
    void ExitTransition(TransitionPoint& point) override;

    /// Called when a map object has got its new look.
    void OpenPlacement(MapObjectBase& mapObject);

private:
    void OnDestroyed() override;
    void OnScreenChanged();

    Ref<LocationProgressPanel> panel;
    ScreenStates states;
    InterstitialController interstitial;
    std::optional<MapLocationUpdater> locationUpdater;
};

}
