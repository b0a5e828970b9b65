/*
 * Drives the trips between shops and foyer and wires the HUD to them. The map loader's signals
 * reach MapLocationUpdater, which picks the screen through ScreenStates; the ScreenChanged that
 * follows makes LocationHandler give the shown screen's button its action, and that action starts
 * the next map change. Doors report back through EnterTransition and ExitTransition, which do
 * nothing unless the foyer screen is current. Init has to run first, because it creates the
 * updater that the screen handler reads.
 */
#include "hud/LocationHandler.h"

#include "core/Game.h"
#include "engine/scene/Scene.h"
#include "gameplay/map/MapLoader.h"
#include "gameplay/map/ShopConfig.h"
#include "hud/FoyerScreen.h"
#include "hud/LocationProgressPanel.h"
#include "hud/MainScreen.h"
#include "player/UserData.h"
#include "player/UserMap.h"
#include "player/UserSettings.h"
#include "service/serverobjects/ServerMaps.h"

namespace tillwave
{

namespace
{

const RegisterComponents<LocationHandler> registered;

}

MapLocationUpdater::MapLocationUpdater(ITransitionListener& transitionListener, ScreenStates& states,
                                       LocationProgressPanel& panel)
    : transitionListener(transitionListener), states(states), panel(panel)
{
    MapLoader& loader = Game::MapLoader();
    loader.MapUnload.Add(this, [this] { OnMapUnloaded(); });
    loader.MapLoad.Add(this, [this](MapBase&, UserMap& map) { OnMapLoaded(map); });
}

void MapLocationUpdater::OnMapLoaded(UserMap& map)
{
    const int id = map.Id();
    currentLocation = id;
    Game::ShopConfig().SetCurrentLocation(id);
    // The foyer skips this call, so whatever it set up for the last shop stays.
    if (id != FOYER_LOCATION)
        Game::ShopConfig().InitProgressPanel(id, *panel);

    // The lambda holds `map` by reference, so its subscriptions belong to `visit`, which is
    // renewed on unload.
    const auto showProgress = [this, &map] { panel->UpdatePosition(map.GetProgress()); };
    for (const std::shared_ptr<UserMapObject>& object : map.MapObjects())
        object->LevelChanged.Add(visit, showProgress);
    // LevelChanged tells only of later changes, so the bar is set once by hand.
    showProgress();

    for (const Ref<TransitionPoint>& point : Scene::FindAll<TransitionPoint>())
        transitionSubscriptions.push_back(point->Subscribe(transitionListener));

    id == FOYER_LOCATION ? states.ChangeScreen<FoyerScreen>() : states.ChangeScreen<MainScreen>();
}

void MapLocationUpdater::OnMapUnloaded()
{
    // Nothing has been loaded before the first map, so `latestLocation` stays 0. Later, leaving
    // shop 3 stores 3, and the foyer's return button leads back to 3.
    if (!currentLocation)
        return;
    latestLocation = *currentLocation;
    Game::ShopConfig().SetLocationVisit(latestLocation);
    // The exchange empties the member at once, so the next load starts with a fresh list.
    for (const SubscriptionDisposable& subscription : std::exchange(transitionSubscriptions, {}))
        subscription.Dispose();
    visit.RenewLifetime();
}

void LocationHandler::Describe(Fields<LocationHandler>& fields)
{
    fields.Add("panel", &LocationHandler::panel);
}

void LocationHandler::Init()
{
    locationUpdater.emplace(*this, states, *panel);
    for (const Ref<MenuScreen>& screen : GetAllInChildren<MenuScreen>(Inactive::Include))
    {
        // ScreenStates hides only its current screen, and there is none yet, so each screen must
        // start hidden.
        screen->Hide();
        states.AddScreen(*screen);
    }
    states.ScreenChanged.Add(this, [this] { OnScreenChanged(); });
}

void LocationHandler::OnDestroyed()
{
    // The updater goes first, so no map signal can show a screen again. Close raises no
    // ScreenChanged, so OnScreenChanged does not meet the empty optional.
    locationUpdater.reset();
    states.Close();
}

void LocationHandler::OnScreenChanged()
{
    // Runs after each showing, which arms the main screen's one-shot button anew.
    const Owner owner = this;
    if (const Ref<MainScreen> main = states.Is<MainScreen>())
        main->OnFoyerMayOpened(owner.Bind([this] { ChangeMap(FOYER_LOCATION); }));
    else if (const Ref<FoyerScreen> foyer = states.Is<FoyerScreen>())
        foyer->OnReturnToLocationClicked(locationUpdater->LatestLocation(),
                                         owner.Bind([this] { Game::ChangeMap(locationUpdater->LatestLocation()); }));
}

void LocationHandler::ChangeMap(int mapIndex)
{
    if (mapIndex != FOYER_LOCATION)
        return Game::ChangeMap(mapIndex);

    // The shop is unloaded before the advert, and the foyer loads only from the advert's callback.
    // `enterFoyer` captures nothing, so it does not depend on this handler.
    Game::UnloadMap(Owner(this).Bind([this] {
        const auto enterFoyer = [] { Game::ChangeMap(FOYER_LOCATION); };
        if (UserSettings::AdsPresent())
            interstitial.ShowAdvert(enterFoyer);
        else
            enterFoyer();
    }));
}

void LocationHandler::EnterTransition(TransitionPoint& point)
{
    const Ref<FoyerScreen> foyer = states.Is<FoyerScreen>();
    if (!foyer)
        return;

    ShopConfig& shops = Game::ShopConfig();
    point.SetState(shops.AvailableStore(point.TargetLevel()));

    // A door whose map the player has no record of shows the coming-soon view, told whether the
    // last shop is completed.
    const UserMaps& maps = Game::User().Maps();
    if (const UserMap* map = maps.GetById(point.TargetLevel()))
        foyer->DisplayLocationDetails(*map, Owner(point).Bind([&point] { point.Change(); }));
    else
        foyer->DisplayComingSoon(maps.Data().MapIsCompleted(shops.LastShop()));
}

void LocationHandler::ExitTransition(TransitionPoint& point)
{
    if (const Ref<FoyerScreen> foyer = states.Is<FoyerScreen>())
    {
        point.Lock();
        foyer->HideLocationDetails();
    }
}

void LocationHandler::OpenPlacement(MapObjectBase&)
{
    // A new object may be the one that the tutorial shop's foyer button waits for.
    if (const Ref<MainScreen> main = states.Is<MainScreen>())
        main->CheckForFoyerPossibility();
}

}
