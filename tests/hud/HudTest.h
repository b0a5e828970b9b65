#pragma once

#include "core/Game.h"
#include "engine/canvas/Label.h"
#include "engine/scene/Scene.h"
#include "gameplay/map/MapBase.h"
#include "hud/HUDContent.h"
#include "hud/HUDController.h"
#include "player/UserData.h"
#include "player/UserItems.h"
#include "player/UserSettings.h"
#include "player/static/StaticData.h"
#include "support/game/TestGame.h"
#include "ui/windows/WindowsController.h"

#include <gmock/gmock.h>

namespace tillwave
{

class MapObjectBoost;

/// A new player in the first shop, with the steps that the tests of the HUD and the windows share.
class HudTest : public testing::Test
{
protected:
    /// Returns once the HUD's buttons have had their first look at what is unlocked.
    explicit HudTest(TestGameOptions options = {}) : game(std::move(options)) { game.Wait(2); }

    static UserSettings& Settings() { return Game::User().Settings(); }
    static MapBase& Map() { return *Game::CurrentMap().Value(); }
    static const tillwave::Items& Items() { return Game::Static().Items; }

    /// The object at a path of names, each anywhere below the one before, on the HUD or in the top window.
    static Object& OnHud(const std::string& path) { return Below(Game::HUD().Content()->GetObject(), path); }
    static Object& InWindow(const std::string& path);
    static Object& Below(Object& top, const std::string& path);

    /// Of the first label at or below the object.
    static std::string TextOf(const Object& object) { return object.GetInChildren<Label>(Inactive::Include)->Text(); }
    static bool IsShown(const Object& object) { return object.IsActiveInHierarchy(); }

    /// Sets the inventory and the stored profile alike.
    static void SetCount(const Item* item, int count);
    static int StoredCount(const Item* item);

    /// Puts a booster of that kind where the player does not touch it.
    static MapObjectBoost& PlaceBoost(const Item* boost);

    /// Lets windows open and close, or rewards land.
    void Settle() { game.Wait(0.5f); }
    void LetRewardsLand() { game.Wait(2.5f); }

    /// Both let what the tap sets off settle.
    void Tap(std::string_view button);
    void Tap(const Object& button);

    /// Taps a button that plays an advert, and returns when the game has heard how that ended.
    void WatchAdvert(std::string_view button);
    void SkipAdvert(std::string_view button);

    void GoTo(int location);
    void WaitForLocation(int location);

    TestGame game;
};

}
