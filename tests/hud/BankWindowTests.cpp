#include "core/Game.h"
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
