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

#include <numeric>

#include <fmt/core.h>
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

/// The built-in content with a shop added after the last, as far as the bank reads it: listed before the shop that
/// is announced, with a location, one thing to build there and three cash tiles of its own, copies of the last shop's
/// under the next free ids.
class AddedShop
{
public:
    const int Shop = ShopCount() + 1;

    AddedShop()
    {
        Json shops = Read("Config/Shops.json");
        Json& listed = shops["ShopConfig"]["locations"];
        for (auto entry = listed.begin(); entry != listed.end(); ++entry)
        {
            if (entry->at("id") != Shop)
                continue;
            Json announced = *entry;
            announced["id"] = Shop + 1;
            listed.insert(entry + 1, announced);
            break;
        }
        Write("Config/Shops.json", shops);

        const std::string last = std::to_string(Shop - 1);
        Json locations = Read(STATIC + "locations.json");
        locations[std::to_string(Shop)] = locations[last];
        locations[std::to_string(Shop)]["id"] = Shop;
        Write(STATIC + "locations.json", locations);

        Json entities = Read(STATIC + "entity.json");
        entities[std::to_string(100 * Shop + 1)] = {{"id", 100 * Shop + 1},
                                                    {"#id", fmt::format("Stand{}", Shop)},
                                                    {"location", Shop},
                                                    {"levels", ParseJson(R"([{"upgrade": {"id": 1, "cnt": 10}}])")}};
        Write(STATIC + "entity.json", entities);

        Json tiles = Read(STATIC + "bank_packs.json");
        Json prices = Read(STATIC + "shop.json");
        std::vector<Json> lastShops;
        int freeId = 1;
        for (const auto& [id, tile] : tiles.items())
        {
            if (!tile.contains("shop_pos"))
                continue;
            freeId = std::max(freeId, tile.at("id").get<int>() + 1);
            if (tile.at("elevel") == Shop - 1)
                lastShops.push_back(tile);
        }
        for (const Json& copied : lastShops)
        {
            const int id = freeId++;
            const std::string from = std::to_string(copied.at("shop_pos").get<int>());
            Json& tile = tiles[std::to_string(id)] = copied;
            tile.update({{"id", id}, {"slevel", Shop}, {"elevel", Shop}, {"shop_pos", id}});
            Json& price = prices[std::to_string(id)] = prices[from];
            price.update({{"id", id}, {"#id", fmt::format("cash_{}_{}", Shop, copied.at("sort").get<int>())}});
        }
        for (auto& [id, tile] : tiles.items())
            if (tile.value("bank_pos", 0) > 0)
                tile["elevel"] = Shop;
        Write(STATIC + "bank_packs.json", tiles);
        Write(STATIC + "shop.json", prices);

        Content::Mount(folder.Path());
    }

    ~AddedShop() { Content::Unmount(folder.Path()); }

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
    // One above the highest shop that is fully built, and the last shop's once all are. Pairs of a shop built and
    // the level that follows.
    TestGame game({.Until = StartUntil::Loaded});
    const int lastShop = ShopCount();
    std::vector<std::pair<int, int>> expected{{999, 1}, {1, 2}, {3, 4}, {2, 4}};
    for (int shop = 4; shop <= lastShop; ++shop)
        expected.emplace_back(shop, std::min(shop + 1, lastShop));

    EXPECT_EQ(PackOffer::Level(), 1);
    std::vector<std::pair<int, int>> levels;
    for (const auto& stage : expected)
    {
        Build(stage.first);
        levels.emplace_back(stage.first, PackOffer::Level());
    }
    EXPECT_EQ(levels, expected);
}

/// The names of a shop's cash tiles, in their order.
std::vector<std::string> CashTilesOf(int shop)
{
    std::vector<const StaticBankPack*> tiles;
    for (const StaticBankPack* tile : Game::Static().BankPacks.All())
        if (tile->ShopPos && tile->SLevel == shop && tile->ELevel == shop)
            tiles.push_back(tile);
    std::ranges::sort(tiles, {}, &StaticBankPack::Sort);
    std::vector<std::string> names;
    for (const StaticBankPack* tile : tiles)
        names.push_back(fmt::format("BankTile{}", tile->Id));
    return names;
}

TEST(Bank, SellsTheCashOfTheShopBeingBuiltAndKeepsTheLastShopsOnceAllAreBuilt)
{
    for (const bool isShopAdded : {false, true})
    {
        SCOPED_TRACE(isShopAdded ? "with a shop added" : "as shipped");
        TestGame game({.Until = StartUntil::Hosted});
        std::optional<AddedShop> content;
        if (isShopAdded)
            content.emplace();
        game.Start();

        const int lastShop = content ? content->Shop : ShopCount();
        std::vector<int> before(static_cast<std::size_t>(lastShop - 1));
        std::iota(before.begin(), before.end(), 1);
        struct Stage
        {
            std::vector<int> Build;
            int TilesOf;
        };
        ASSERT_THAT(CashTilesOf(lastShop), testing::SizeIs(3));
        for (const Stage& stage : {Stage{{}, 1}, Stage{before, lastShop}, Stage{{lastShop}, lastShop}})
        {
            for (const int shop : stage.Build)
                Build(shop);
            const Ref<BankWindow> bank = BankWindow::Of();
            game.Wait(1);
            std::vector<std::string> tiles;
            for (const Ref<BankItemMoney1View>& tile : bank->GetAllInChildren<BankItemMoney1View>())
                tiles.push_back(tile->Name());
            EXPECT_EQ(tiles, CashTilesOf(stage.TilesOf)) << stage.Build.size() << " shops built";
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
