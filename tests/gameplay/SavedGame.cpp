/*
 * Brings a game into the state a save describes, then offers the moves tests repeat. The order
 * matters: content is mounted before loading, and records, upgrades and balances are written
 * before the map starts, so that it is built from them.
 */
#include "gameplay/SavedGame.h"

#include "engine/assets/Content.h"
#include "gameplay/map/ShopConfig.h"
#include "player/UserItems.h"

namespace tillwave
{

SavedGame::SavedGame(const Save& save)
    : inWorkshop(save.Location == WORKSHOP), game(std::in_place, TestGameOptions{.Until = StartUntil::Hosted})
{
    MountContent();
    game->Start(StartUntil::Loaded);

    Game::ShopConfig().SetCurrentLocation(save.Location);
    Game::User().Settings().SetTutorStep(save.Step);
    for (const std::string& id : save.Bought)
        Record(id, save.Location).LevelId = 1;

    UserMap& map = *Game::User().Maps().GetById(save.Location);
    map.ServerData().Upgrades[MapData::HR_UPGRADES][MapData::EMPLOYEE] = save.Porters;
    // The number of porters went straight into the record, so the upgrades are brought in line
    // with it here.
    map.Upgrades().Update(map.ServerData());
    // Buys the difference, which is negative when the save wants less than the game already holds.
    MapBase::Buy(*Game::Static().Items.Money1(), save.Money - game->Money1());
    MapBase::Buy(*Game::Static().Items.Money2(), save.Gems - game->Money2());

    if (save.Prepare)
        save.Prepare(const_cast<Settings&>(Game::Settings()));
    game->Start();
}

void SavedGame::MountContent() const
{
    if (inWorkshop)
        Content::Mount(Build::SourceFolder() / "tests/gameplay/workshop");
}

void SavedGame::Restart(RestartOptions restart)
{
    restart.Until = StartUntil::Hosted;
    tillwave::Restart(game, std::move(restart));
    // Mounted again before the restarted game goes on loading.
    MountContent();
    game->Start();
}

void SavedGame::StandAt(std::string_view name, float seconds)
{
    game->Walk(Driver::PlaceToUse(Find(name).GetObject()));
    game->Wait(seconds);
}

void SavedGame::Dismiss(std::string_view window)
{
    // A failed assertion leaves only this method; the calling test carries on.
    ASSERT_TRUE(game->WaitUntil([&] { return game->Shows(window); }, 5)) << window << " does not open";
    game->Wait(0.6f);
    game->Back();
    game->Wait(0.5f);
    ASSERT_FALSE(game->Shows(window));
}

ServerMapObject& Record(std::string_view id, int location)
{
    return Game::User().Maps().GetById(location)->GetById(id)->Data();
}

void BuyAll(int location)
{
    // Raises 0 to 1 and keeps higher levels.
    for (const auto& object : Game::User().Maps().GetById(location)->MapObjects())
        object->Data().LevelId = std::max(object->Data().LevelId, 1);
}

}
