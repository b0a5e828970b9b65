#include "core/GameLocalization.h"
#include "engine/base/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/WorldText.h"
#include "gameplay/characters/Player.h"
#include "gameplay/map/UserProgress.h"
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

class FoyerLayout : public HudTest, public testing::WithParamInterface<std::pair<int, int>>
{
protected:
    FoyerLayout() : HudTest({.Size = {GetParam().first, GetParam().second}})
    {
        Settings().SetTutorStep(99999);
        GoTo(FOYER_LOCATION);
        Settle();
    }

    /// Where the points are seen on the screen, and what lies between them.
    static Rect OnScreen(std::initializer_list<Vec3> points)
    {
        Rect seen{Vec2(INFINITY), Vec2(-INFINITY)};
        for (const Vec3 point : points)
        {
            const Vec2 at(Camera::Main()->WorldToScreen(point));
            seen = {glm::min(seen.Min, at), glm::max(seen.Max, at)};
        }
        return seen;
    }

    /// The round board above the door, which leans to face the camera.
    static Rect Emblem(Object& front)
    {
        // The radius of the board in models/furniture/sign.
        constexpr float BOARD = 0.38f;
        const Object& sign = Below(front, "Sign");
        const Object& camera = Camera::Main()->GetObject();
        const float radius = BOARD * sign.WorldScale().x;
        const Vec3 center = sign.Position(), right = camera.Rotation() * Vec3(radius, 0, 0),
                   up = camera.Rotation() * Vec3(0, radius, 0);
        return OnScreen({center - right - up, center + right + up, center - right + up, center + right - up});
    }

    static Rect Name(Object& front)
    {
        const Object& title = Below(front, "Title");
        const Vec2 half = title.Get<WorldText>()->Size() / 2.0f;
        return OnScreen({title.ToWorld(Vec3(-half.x, -half.y, 0)), title.ToWorld(Vec3(half.x, half.y, 0)),
                         title.ToWorld(Vec3(-half.x, half.y, 0)), title.ToWorld(Vec3(half.x, -half.y, 0))});
    }
};

/// Walking up the promenade, the player sees each shop's emblem and name whole and between the columns of buttons at
/// the sides.
TEST_P(FoyerLayout, ShowsEveryShopsSignBetweenTheButtons)
{
    Settings().SetIsShopAvailable(true);
    Settings().SetIsQuestsAvailable(true);
    game.Wait(2);
    std::vector<std::pair<std::string, Rect>> buttons;
    for (const char* name : {"Bank", "Quests"})
        if (const Ref<Object> button = game.FindButton(name))
            buttons.emplace_back(name, UiRect::Of(*button).ScreenRect());
    // The packs have their column, whichever of them are on offer.
    buttons.emplace_back("packs", UiRect::Of(*OnHud("FoyerScreen/NoAds").Parent()).ScreenRect());
    ASSERT_EQ(buttons.size(), 3);

    const Rect screen{Vec2(0), Screen::Get().Size()};
    const auto overlap = [](const Rect& one, const Rect& other) {
        return one.Min.x < other.Max.x && other.Min.x < one.Max.x && one.Min.y < other.Max.y && other.Min.y < one.Max.y;
    };
    // In one size, however long.
    const float height = Below(*Scene::FindObject("Shop1Front"), "Title").Get<WorldText>()->Size().y;
    for (int shop = 2; shop <= ShopCount() + 1; ++shop)
        EXPECT_NEAR(Below(*Scene::FindObject(fmt::format("Shop{}Front", shop)), "Title").Get<WorldText>()->Size().y,
                    height, 1e-4)
            << shop;

    const Vec3 far(0, 0, 36);
    int looks = 0;
    for (int frame = 0; !game.StepTowards(far) && frame < 3000; ++frame)
    {
        if (frame % 10)
            continue;
        ++looks;
        const float feet = Camera::Main()->WorldToScreen(Map().Player()->Position()).y;
        for (int shop = 1; shop <= ShopCount() + 1; ++shop)
        {
            Object& front = *Scene::FindObject(fmt::format("Shop{}Front", shop));
            for (const auto& [part, seen] : {std::pair{"emblem", Emblem(front)}, {"name", Name(front)}})
            {
                // Still coming in at the top, or behind the player and on its way out.
                if (seen.Min.y < feet || seen.Max.y > screen.Max.y)
                    continue;
                SCOPED_TRACE(fmt::format("{} of shop {} at {:.0f} to {:.0f}, {:.0f} to {:.0f}, the player at {:.1f}",
                                         part, shop, seen.Min.x, seen.Max.x, seen.Min.y, seen.Max.y,
                                         Map().Player()->Position().z));
                EXPECT_TRUE(seen.Min.x >= 0 && seen.Max.x <= screen.Max.x);
                for (const auto& [name, button] : buttons)
                    EXPECT_FALSE(overlap(seen, button)) << name;
            }
        }
    }
    EXPECT_GT(looks, 20);
}

INSTANTIATE_TEST_SUITE_P(Screens, FoyerLayout,
                         testing::Values(std::pair{540, 960}, std::pair{540, 1170}, std::pair{768, 1024}));

}

}
