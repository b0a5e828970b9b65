#include "core/GameLocalization.h"
#include "engine/base/Screen.h"
#include "gameplay/mapobjects/MapObjectBoost.h"
#include "hud/HudTest.h"
#include "hud/windows/BoostBuyWindow.h"
#include "hud/windows/CustomizationFactory.h"
#include "hud/windows/CustomizeUpgradeWindow.h"
#include "hud/windows/InfoWindow.h"
#include "hud/windows/MapEventWindows.h"
#include "hud/windows/QuestsWindow.h"
#include "hud/windows/SettingsWindow.h"
#include "hud/windows/UpdateWindows.h"
#include "hud/windows/UpgradesWindow.h"
#include "player/UserMap.h"
#include "player/UserMapObject.h"
#include "service/serverobjects/ServerMaps.h"

namespace tillwave
{

namespace
{

class WindowLayout : public HudTest, public testing::WithParamInterface<std::pair<int, int>>
{
protected:
    WindowLayout() : HudTest({.Size = {GetParam().first, GetParam().second}}) {}

    void CheckTopWindow()
    {
        Settle();
        const Ref<AbstractWindow> window = Game::Windows().CurrentScreen().Value();
        const Rect screen{Vec2(0), Screen::Get().Size()};
        for (const Ref<Label>& label : window->GetAllInChildren<Label>())
        {
            SCOPED_TRACE(label->GetObject().Path() + ": " + label->Text());
            const UiRect& rect = label->GetRect();
            EXPECT_THAT(label->Text(), testing::Not(testing::HasSubstr("@")));
            EXPECT_TRUE(screen.Contains(rect.ScreenRect().Min) && screen.Contains(rect.ScreenRect().Max));
            EXPECT_LE(label->TextSize().x, rect.Size().x + 1);
            EXPECT_LE(label->TextSize().y, rect.Size().y + 1);
        }
        Game::Windows().ClearAllNewWindowsCreationAvailableLockers();
        Game::Windows().CloseAllScreensPromise("", true);
    }
};

TEST_P(WindowLayout, ShowsEveryTextWhole)
{
    for (const Action& open : std::vector<Action>{
             InfoScreenExtensions::OfNoFreeSpace, [] { InfoWindow::OfError("game_logic_error", "", {}); },
             [] { InfoWindowEditor::Of("Title", "Text"); }, SettingsWindow::Of, DeleteUidConfirmScreen::Of,
             ForcedUpdateWindow::Of, [] { EventUpdateWindow::Of(); }, QuestsWindow::Of, UpgradesWindow::Of,
             HRWindow::Of, NewStoreWindow::Of, ComingSoonWindow::Of,
             [] { IncreaseOfflineRewardWindow::Of(1, 1234567, true); }})
    {
        open();
        CheckTopWindow();
    }

    for (const Item* boost : Items().GetAllByType(ItemType::MAP_BOOST))
    {
        BoostBuyWindow::Of(PlaceBoost(boost), {});
        CheckTopWindow();
    }

    for (const char* id : {"StorageShoe", "CashierCrew", "VipShoe", "Copter"})
    {
        MapObjectBase& object = *Map().GetMapObjectById(id);
        object.UserMapObject()->Data().LevelId = 1;
        CustomizeUpgradeWindow::Of(object)->Select([](int, CustomizeSelectType) { FAIL() << "no cards"; });
        CheckTopWindow();
    }
}

TEST_P(WindowLayout, KeepsEveryRunningBoostAboveTheFoyerButton)
{
    Settings().SetIsShopAvailable(true);
    Settings().SetIsQuestsAvailable(true);
    for (const Item* boost : Items().GetAllByType(ItemType::MAP_BOOST))
        Map().UserMap().ServerData().BoostTimers[boost->Id] = 60;
    game.Wait(1.2f);

    ASSERT_TRUE(IsShown(OnHud("ClimateBoost")));
    EXPECT_GT(UiRect::Of(OnHud("ClimateBoost/Face")).ScreenRect().Min.y, UiRect::Of(OnHud("Foyer")).ScreenRect().Max.y);
}

using SkinChoices = HudTest;

TEST_F(SkinChoices, AllHaveTheirCardsAndATitle)
{
    const Asset<CustomizationFactory> factory = Assets::Load<CustomizationFactory>("Config/SkinCards");
    for (const Entity* entity : Game::Static().Entities.All())
        for (const EntityLevel& level : entity->Levels)
        {
            if (level.Skins.size() < 2)
                continue;
            const CustomizeInstanceTemplate* kind = factory->Find(entity->ModelId, level.Id);
            ASSERT_TRUE(kind) << entity->ModelId;
            EXPECT_EQ(kind->GetTemplate(level.Id)->Skins.size(), level.Skins.size()) << entity->ModelId;
            EXPECT_TRUE(Game::Localization().ContainsKey(entity->ModelId)) << entity->ModelId;
        }
}

INSTANTIATE_TEST_SUITE_P(Screens, WindowLayout,
                         testing::Values(std::pair{540, 960}, std::pair{450, 1000}, std::pair{720, 960}));

}

}
