#include "core/GameLocalization.h"
#include "engine/base/Screen.h"
#include "engine/canvas/EventSystem.h"
#include "engine/canvas/Joystick.h"
#include "engine/render/Camera.h"
#include "engine/render/ModelRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/WorldText.h"
#include "gameplay/characters/Player.h"
#include "gameplay/map/UserProgress.h"
#include "gameplay/mapobjects/MapObjectBoost.h"
#include "gameplay/mapobjects/desks/MapObjectFoyerShop.h"
#include "gameplay/mapobjects/goods/MapObjectMoneyContainer.h"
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
        Settings().SetIsShopAvailable(true);
        Settings().SetIsQuestsAvailable(true);
        GoTo(FOYER_LOCATION);
        Settle();
    }

    /// Every shop built, and the foyer's desks all for sale or all bought, as the player finds them on coming back.
    void Build(bool desksBought)
    {
        for (int shop = 1; shop <= ShopCount(); ++shop)
            for (const auto& object : Game::User().Maps().GetById(shop)->MapObjects())
                object->Data().LevelId = std::max(object->Data().LevelId, 1);
        if (desksBought)
            for (const auto& object : Game::User().Maps().GetById(FOYER_LOCATION)->MapObjects())
                object->Data().LevelId = std::max(object->Data().LevelId, 1);
        GoTo(1);
        GoTo(FOYER_LOCATION);
        game.Wait(2);
        ASSERT_TRUE(IsShown(OnHud("FoyerScreen/Return")));
        // What the desks took while the player sold there, as high as a pile goes.
        if (desksBought)
            for (const Ref<MapObjectFoyerShop>& desk : Scene::FindAll<MapObjectFoyerShop>())
                desk->MoneyContainer()->AddMoney(1'000'000);
    }

    /// Where the points are seen on the screen, and what lies between them.
    static Rect OnScreen(const std::vector<Vec3>& points)
    {
        Rect seen{Vec2(INFINITY), Vec2(-INFINITY)};
        for (const Vec3 point : points)
        {
            const Vec2 at(Camera::Main()->WorldToScreen(point));
            seen = {glm::min(seen.Min, at), glm::max(seen.Max, at)};
        }
        return seen;
    }

    static bool Overlap(const Rect& one, const Rect& other)
    {
        return one.Min.x < other.Max.x && other.Min.x < one.Max.x && one.Min.y < other.Max.y && other.Min.y < one.Max.y;
    }

    /// Of each shop's front: the round board above the door, which leans to face the camera, and the name on its roof.
    static std::vector<std::pair<std::string, Rect>> Signs()
    {
        // The radius of the board in models/furniture/sign.
        constexpr float BOARD = 0.38f;
        const Object& camera = Camera::Main()->GetObject();
        std::vector<std::pair<std::string, Rect>> signs;
        for (int shop = 1; shop <= ShopCount() + 1; ++shop)
        {
            Object& front = *Scene::FindObject(fmt::format("Shop{}Front", shop));
            const Object& sign = Below(front, "Sign");
            const float radius = BOARD * sign.WorldScale().x;
            const Vec3 center = sign.Position(), right = camera.Rotation() * Vec3(radius, 0, 0),
                       up = camera.Rotation() * Vec3(0, radius, 0);
            signs.emplace_back(
                fmt::format("the emblem of shop {}", shop),
                OnScreen({center - right - up, center + right + up, center - right + up, center + right - up}));

            const Object& title = Below(front, "Title");
            const Vec2 half = title.Get<WorldText>()->Size() / 2.0f;
            signs.emplace_back(
                fmt::format("the name of shop {}", shop),
                OnScreen({title.ToWorld(Vec3(-half.x, -half.y, 0)), title.ToWorld(Vec3(half.x, half.y, 0)),
                          title.ToWorld(Vec3(-half.x, half.y, 0)), title.ToWorld(Vec3(half.x, -half.y, 0))}));
        }
        return signs;
    }

    /// Of each desk: what it shows, its pad, its piles of money and the price on its pad while it is for sale.
    static std::vector<std::pair<std::string, Rect>> Desks()
    {
        std::vector<std::pair<std::string, Rect>> desks;
        for (int shop = 2; shop <= ShopCount(); ++shop)
        {
            const Object& sales = Below(*Scene::FindObject(fmt::format("Shop{}Front", shop)), "Sales");
            for (const Object* part : sales.Children())
                if (const std::optional<Rect> seen = Drawn(*part))
                    desks.emplace_back(fmt::format("{} of shop {}", part->Name(), shop), *seen);
        }
        return desks;
    }

    /// Of every model, sprite and text shown at or below the object, if it shows any.
    static std::optional<Rect> Drawn(const Object& top)
    {
        const Object& camera = Camera::Main()->GetObject();
        std::vector<Vec3> corners;
        for (const Ref<ModelRenderer>& model : top.GetAllInChildren<ModelRenderer>())
        {
            if (!model->IsActiveAndEnabled())
                continue;
            const auto [min, max] = ExtentOf(*model);
            for (int corner = 0; corner < 8; ++corner)
                corners.push_back(model->GetObject().ToWorld(
                    {corner & 1 ? max.x : min.x, corner & 2 ? max.y : min.y, corner & 4 ? max.z : min.z}));
        }
        const auto flat = [&](const Drawable& drawing, Vec2 size) {
            if (!drawing.IsActiveAndEnabled())
                return;
            const Object& object = drawing.GetObject();
            const Vec2 half = size / 2.0f;
            for (const Vec2 corner : {half, -half, Vec2(half.x, -half.y), Vec2(-half.x, half.y)})
                corners.push_back(drawing.Billboard
                                      ? object.Position() + camera.Rotation() * (Vec3(corner, 0) * object.WorldScale())
                                      : object.ToWorld(Vec3(corner, 0)));
        };
        for (const Ref<SpriteRenderer>& sprite : top.GetAllInChildren<SpriteRenderer>())
            flat(*sprite, sprite->Size());
        for (const Ref<WorldText>& text : top.GetAllInChildren<WorldText>())
            flat(*text, text->Size());
        if (corners.empty())
            return std::nullopt;
        return OnScreen(corners);
    }

    /// The packs have their column, whichever of them are on offer, and the bank and the quests theirs.
    std::vector<std::pair<std::string, Rect>> Columns() const
    {
        std::vector<std::pair<std::string, Rect>> columns{
            {"packs", UiRect::Of(*OnHud("FoyerScreen/NoAds").Parent()).ScreenRect()}};
        for (const char* name : {"Bank", "Quests"})
            if (const Ref<Object> button = game.FindButton(name))
                columns.emplace_back(name, UiRect::Of(*button).ScreenRect());
        return columns;
    }

    /// Where the walk along the rug ends.
    static float FarEnd()
    {
        const Object& rug = *Scene::FindObject("Rug");
        return rug.ToWorld(ExtentOf(*rug.Get<ModelRenderer>()).second).z;
    }
};

/// Walking up the promenade, the player sees each shop's emblem, name and desk whole and between the columns of buttons
/// at the sides, whether the desks are for sale or bought.
TEST_P(FoyerLayout, ShowsEveryShopsSignAndDeskBetweenTheButtons)
{
    const std::vector<std::pair<std::string, Rect>> buttons = Columns();
    ASSERT_EQ(buttons.size(), 3);

    // In one size, however long.
    const float height = Below(*Scene::FindObject("Shop1Front"), "Title").Get<WorldText>()->Size().y;
    for (int shop = 2; shop <= ShopCount() + 1; ++shop)
        EXPECT_NEAR(Below(*Scene::FindObject(fmt::format("Shop{}Front", shop)), "Title").Get<WorldText>()->Size().y,
                    height, 1e-4)
            << shop;

    const Rect screen{Vec2(0), Screen::Get().Size()};
    const Vec3 far(0, 0, FarEnd() - 0.5f);
    for (const bool bought : {false, true})
    {
        SCOPED_TRACE(bought ? "the desks bought" : "the desks for sale");
        Build(bought);
        int looks = 0;
        for (int frame = 0; !game.StepTowards(far) && frame < 3000; ++frame)
        {
            if (frame % 10)
                continue;
            ++looks;
            const float feet = Camera::Main()->WorldToScreen(Map().Player()->Position()).y;
            std::vector<std::pair<std::string, Rect>> sights = Signs();
            std::ranges::copy(Desks(), std::back_inserter(sights));
            for (const auto& [sight, seen] : sights)
            {
                // Still coming in at the top, or behind the player and on its way out.
                if (seen.Min.y < feet || seen.Max.y > screen.Max.y)
                    continue;
                SCOPED_TRACE(fmt::format("{} at {:.0f} to {:.0f}, {:.0f} to {:.0f}, the player at {:.1f}", sight,
                                         seen.Min.x, seen.Max.x, seen.Min.y, seen.Max.y, Map().Player()->Position().z));
                EXPECT_TRUE(seen.Min.x >= 0 && seen.Max.x <= screen.Max.x);
                for (const auto& [name, button] : buttons)
                    EXPECT_FALSE(Overlap(seen, button)) << name;
            }
        }
        EXPECT_GT(looks, 20);
    }
}

/// Holding the stick straight up the rug takes the player to its far end, and straight down takes them back to where
/// they came in, neither held nor pushed aside on the way, whatever has been built. Where the walk rests at either end,
/// no shop's sign or desk lies under a button.
TEST_P(FoyerLayout, TakesThePlayerStraightAlongTheRugAndBackAndRestsWithEverySignClearOfTheButtons)
{
    const auto expectSignsClear = [&](const char* end) {
        game.Wait(1);
        SCOPED_TRACE(fmt::format("at the {}, the player at {:.1f}", end, Map().Player()->Position().z));
        std::vector<std::pair<std::string, Rect>> buttons = Columns();
        for (const Ref<Object>& button : EventSystem::Pressables())
            if (!button->Get<Joystick>())
                buttons.emplace_back(button->Name(), UiRect::Of(*button).ScreenRect());
        const Rect screen{Vec2(0), Screen::Get().Size()};
        const auto expectClear = [&](const auto& sights, const auto& under) {
            for (const auto& [sight, seen] : sights)
                for (const auto& [name, button] : under)
                    EXPECT_FALSE(Overlap(seen, screen) && Overlap(seen, button)) << sight << " under " << name;
        };
        expectClear(Signs(), buttons);
        expectClear(Desks(), buttons);
    };

    // Goes until the player passes `until` or comes to a stop, and returns where that is.
    Vec3 start;
    const auto walk = [&](float way, float until) {
        const Object& player = Map().Player()->GetObject();
        constexpr int STOPPED = 30;
        float fastest = 0;
        int held = 0;
        Vec3 last = player.Position();
        for (int frame = 0; frame < 60 * 60 && held < STOPPED && (until - last.z) * way > 0; ++frame)
        {
            EXPECT_TRUE(game.Steer({0, way}));
            const Vec3 now = player.Position();
            const float step = (now.z - last.z) * way;
            fastest = std::max(fastest, step);
            if (step >= fastest * 0.8f && held > 0)
                ADD_FAILURE() << "held for " << held << " frames at " << last.z;
            held = step < fastest * 0.8f ? held + 1 : 0;
            EXPECT_NEAR(now.x, start.x, 0.01f) << "pushed aside at " << now.z;
            last = now;
        }
        game.LetGo();
        return last.z;
    };

    for (const bool bought : {false, true})
    {
        SCOPED_TRACE(bought ? "the desks bought" : "the desks for sale");
        Build(bought);
        start = Map().Player()->Position();
        expectSignsClear("start");
        EXPECT_GT(walk(1, INFINITY), FarEnd() - 0.7f) << "the rug ends at " << FarEnd();
        expectSignsClear("far end");
        // Held on past the start, the way back comes to rest where the walk began.
        EXPECT_NEAR(walk(-1, -INFINITY), start.z, 0.3f);
        expectSignsClear("start again");
    }
}

/// A player who stands behind a desk to sell there is not taken for one who means to go through the door behind it.
TEST_P(FoyerLayout, LetsThePlayerStaffEveryDeskWithoutSteppingOnItsDoor)
{
    Build(true);
    for (int shop = 2; shop <= ShopCount(); ++shop)
    {
        // Anywhere on the pad behind the desk, a little inside its edge.
        const Object& pad = Below(*Scene::FindObject(fmt::format("FoyerShop{}", shop)), "back_outline");
        const Vec2 half = pad.Get<SpriteRenderer>()->Size() / 2.0f - 0.15f;
        for (const Vec2 corner : {half, -half, Vec2(half.x, -half.y), Vec2(-half.x, half.y)})
        {
            game.Walk(pad.ToWorld(Vec3(corner, 0)));
            game.Wait(1);
            EXPECT_EQ(game.Location(), FOYER_LOCATION);
            EXPECT_FALSE(IsShown(OnHud("Details")))
                << "at the desk of shop " << shop << ", the player at " << Map().Player()->Position().x << ", "
                << Map().Player()->Position().z;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, FoyerLayout,
                         testing::Values(std::pair{540, 960}, std::pair{540, 1170}, std::pair{768, 1024}));

}

}
