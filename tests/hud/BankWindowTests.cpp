#include "core/Game.h"
#include "engine/assets/Content.h"
#include "engine/base/Build.h"
#include "engine/base/Files.h"
#include "engine/base/Json.h"
#include "engine/canvas/Label.h"
#include "engine/scene/Scene.h"
#include "hud/HUDController.h"
#include "hud/windows/BankWindow.h"
#include "hud/windows/PackOffer.h"
#include "hud/windows/PackWindows.h"
#include "player/UserData.h"
#include "player/UserItems.h"
#include "player/UserMap.h"
#include "player/UserSettings.h"
#include "player/bank/UserBank.h"
#include "player/static/StaticData.h"
#include "service/provider/LocalServiceProvider.h"
#include "support/game/TestGame.h"
#include "ui/items/DropController.h"

#include <gmock/gmock.h>

namespace tillwave
{
namespace
{

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

constexpr int GEMS = 2;

/// The smallest heap of cash in the first shop.
constexpr const char* CASH_TILE = "BankTile1";
constexpr int CASH_PRICE = 10;
constexpr int CASH_AMOUNT = 500;

void SetGems(int count)
{
    const int missing = count - Game::User().Items().Money2();
    LocalServiceProvider::Current().Data().AddItem({GEMS, missing}, nullptr, false);
    Game::User().Items().SetCount(GEMS, count);
}

void Build(int location)
{
    for (const auto& object : Game::User().Maps().GetById(location)->MapObjects())
        object->Data().LevelId = 1;
}

/// The built-in content with a sixth shop added as a new one is, as far as the bank reads it: listed before the shop
/// that is announced, with a location, one thing to build there and three cash tiles of its own, 16 to 18.
class SixthShop
{
public:
    static constexpr int SHOP = 6;

    SixthShop()
    {
        Json shops = Read("Config/Shops.json");
        Json& listed = shops["ShopConfig"]["locations"];
        for (auto entry = listed.begin(); entry != listed.end(); ++entry)
        {
            if (entry->at("id") != SHOP)
                continue;
            Json announced = *entry;
            announced["id"] = SHOP + 1;
            listed.insert(entry + 1, announced);
            break;
        }
        Write("Config/Shops.json", shops);

        Json locations = Read(STATIC + "locations.json");
        locations["6"] = locations["5"];
        locations["6"]["id"] = SHOP;
        Write(STATIC + "locations.json", locations);

        Json entities = Read(STATIC + "entity.json");
        entities["601"] = {{"id", 601},
                           {"#id", "Stand6"},
                           {"location", SHOP},
                           {"levels", ParseJson(R"([{"upgrade": {"id": 1, "cnt": 10}}])")}};
        Write(STATIC + "entity.json", entities);

        Json tiles = Read(STATIC + "bank_packs.json");
        Json prices = Read(STATIC + "shop.json");
        for (int size = 0; size < 3; ++size)
        {
            const std::string fifth = std::to_string(13 + size);
            const std::string sixth = std::to_string(16 + size);
            tiles[sixth] = tiles[fifth];
            tiles[sixth].update({{"id", 16 + size}, {"slevel", SHOP}, {"elevel", SHOP}, {"shop_pos", 16 + size}});
            prices[sixth] = prices[fifth];
            prices[sixth].update({{"id", 16 + size}, {"#id", "cash_6_" + std::to_string(size + 1)}});
        }
        for (auto& [id, tile] : tiles.items())
            if (tile.value("bank_pos", 0) > 0)
                tile["elevel"] = SHOP;
        Write(STATIC + "bank_packs.json", tiles);
        Write(STATIC + "shop.json", prices);

        Content::Mount(folder.Path());
    }

    ~SixthShop() { Content::Unmount(folder.Path()); }

private:
    inline static const std::string STATIC = "Static/grp_1/";

    static Json Read(const std::string& file)
    {
        return ParseJson(Files::Read(Build::ContentFolder() / file).value_or(""));
    }

    void Write(const std::string& file, const Json& json) const { Files::Replace(folder.Path() / file, json.dump()); }

    TempFolder folder;
};

const Label& LabelIn(const Object& window, std::string_view owner, std::string_view name)
{
    return *window.FindDescendant(owner)->FindDescendant(name)->GetInChildren<Label>();
}

TEST(Bank, SellsCashToAPlayerWithJustEnoughGems)
{
    TestGame game;
    const int cash = game.Money1();
    SetGems(CASH_PRICE - 1);
    const Ref<BankWindow> bank = BankWindow::Of();
    game.TapWhenShown(CASH_TILE);
    EXPECT_NE(LabelIn(bank->GetObject(), CASH_TILE, "Price").GetColor(), WHITE);
    game.Wait(1.5f);
    game.Tap(CASH_TILE);
    game.Wait(1.5f);
    EXPECT_TRUE(bank->GetInChildren<BankInfoBubble>());
    game.Wait(1);
    EXPECT_FALSE(bank->GetInChildren<BankInfoBubble>());

    SetGems(CASH_PRICE);
    game.Tap(CASH_TILE);
    EXPECT_TRUE(bank->ActionPerformed);
    game.Wait(4);
    EXPECT_THAT(game.Windows(), IsEmpty());
    EXPECT_EQ(game.Money1(), cash + CASH_AMOUNT);
    EXPECT_EQ(game.Money2(), 0);
}

TEST(Bank, ARefusedPurchaseFliesNoGoods)
{
    TestGame game;
    const int cash = game.Money1();
    SetGems(0);
    Game::User().Items().SetCount(GEMS, CASH_PRICE);
    const Ref<BankWindow> bank = BankWindow::Of();
    game.TapWhenShown(CASH_TILE);
    EXPECT_EQ(Game::HUD().DropController()->GetDroppedItemsCount(Game::Static().Items.Money1()), 0);
    game.Wait(4);
    EXPECT_FALSE(bank->ActionPerformed);
    EXPECT_EQ(game.Money1(), cash);
}

TEST(Bank, LeavesOutCashThatHasNoPrice)
{
    TestGame game;
    const_cast<UserBankPackItem*>(Game::User().BankPacks().GetById(1))->Price.reset();
    BankWindow::Of();
    game.Wait(1);
    EXPECT_FALSE(game.FindButton(CASH_TILE));
    EXPECT_TRUE(game.FindButton("BankTile2"));
    EXPECT_THAT(game.TakeErrors(), ElementsAre(HasSubstr("has no price")));
}

TEST(Bank, ListsThePacksThatWereOfferedUntilTheyAreBought)
{
    TestGame game;
    UserSettings& settings = Game::User().Settings();
    for (const Pack pack : {Pack::Cleaner, Pack::Robot, Pack::Vip})
        settings.SetPrompted(pack);
    settings.SetBought(Pack::Robot);
    game.Wait(1.1f);
    EXPECT_TRUE(game.FindButton("CleanerPack"));
    EXPECT_FALSE(game.FindButton("RobotPack"));

    const Ref<BankWindow> bank = BankWindow::Of();
    std::vector<std::string> rows;
    for (const Ref<BankPackRow>& row : bank->GetAllInChildren<BankPackRow>())
        rows.push_back(row->Name() + " " + LabelIn(bank->GetObject(), row->Name(), "Count").Text());
    EXPECT_THAT(rows, ElementsAre("VipRow 100", "CleanerRow 2K"));

    game.TapWhenShown("CleanerRow/Buy");
    game.TapWhenShown("Confirm");
    game.Wait(2);
    EXPECT_TRUE(settings.CleanerPackBought());
    EXPECT_THAT(game.Windows(), IsEmpty());
    EXPECT_FALSE(game.FindButton("CleanerPack"));
}

TEST(PackOffer, GrowsWithTheShopsThatAreFullyBuilt)
{
    TestGame game({.Until = StartUntil::Loaded});
    std::vector<int> levels{PackOffer::Level()};
    for (const int location : {999, 1, 3, 2, 4, 5})
    {
        Build(location);
        levels.push_back(PackOffer::Level());
    }
    EXPECT_THAT(levels, ElementsAre(1, 1, 2, 4, 4, 5, 5));
}

TEST(Bank, SellsTheCashOfTheShopBeingBuiltAndKeepsTheLastShopsOnceAllAreBuilt)
{
    struct Stage
    {
        std::vector<int> Build;
        std::vector<std::string> Tiles;
    };
    struct Case
    {
        bool SixthShop;
        std::vector<Stage> Stages;
    };
    const std::vector<std::string> fifth{"BankTile13", "BankTile14", "BankTile15"};
    const std::vector<std::string> sixth{"BankTile16", "BankTile17", "BankTile18"};
    for (const Case& each :
         {Case{false, {{{}, {"BankTile1", "BankTile2", "BankTile3"}}, {{1, 2, 3, 4}, fifth}, {{5}, fifth}}},
          Case{true, {{{1, 2, 3, 4, 5}, sixth}, {{6}, sixth}}}})
    {
        SCOPED_TRACE(each.SixthShop ? "six shops" : "five shops");
        TestGame game({.Until = StartUntil::Hosted});
        std::optional<SixthShop> content;
        if (each.SixthShop)
            content.emplace();
        game.Start();
        for (const Stage& stage : each.Stages)
        {
            for (const int shop : stage.Build)
                Build(shop);
            const Ref<BankWindow> bank = BankWindow::Of();
            game.Wait(1);
            std::vector<std::string> tiles;
            for (const Ref<BankItemMoney1View>& tile : bank->GetAllInChildren<BankItemMoney1View>())
                tiles.push_back(tile->Name());
            EXPECT_EQ(tiles, stage.Tiles);
            bank->Close();
            game.Wait(1);
        }
    }
}

TEST(PackOffer, WithTooFewItemsSellsNothingAndStillCloses)
{
    TestGame game;
    Game::User().Bank().VipPackBankItem()->BuyItems.resize(3);
    VipPackWindow::Of();
    game.Wait(1);
    EXPECT_THAT(game.TakeErrors(), ElementsAre(HasSubstr("too few items")));
    EXPECT_FALSE(game.FindButton("Buy"));
    game.Tap("Close");
    game.Wait(1);
    EXPECT_THAT(game.Windows(), IsEmpty());
}

}
}
