/*
 * Buys products from the desktop store in a running game and checks that a payment is credited
 * once, whatever comes between paying and crediting: a kill, a reload, a lost confirmation or a
 * profile that cannot be written. A purchase stays pending in the store until the game has
 * credited and saved it, so the tests compare the wallet, the stored profile, the store's pending
 * state and the payments at the server. Goods describes a product and opens its store sheet, and
 * Buying runs the same two tests over a list of them.
 */
#include "core/Game.h"
#include "core/GameReloader.h"
#include "engine/base/Encoding.h"
#include "engine/base/Files.h"
#include "engine/scene/Scene.h"
#include "foundation/BuildSettings.h"
#include "foundation/Utils.h"
#include "hud/windows/BankWindow.h"
#include "hud/windows/PackWindows.h"
#include "mobile/PhoneGame.h"
#include "mobile/PlatformMobile.h"
#include "mobile/purchases/AbstractStorePurchases.h"
#include "mobile/purchases/PurchaseHandler.h"
#include "platform/device/Device.h"
#include "platform/standins/DesktopStore.h"
#include "platform/storage/Preferences.h"
#include "player/UserData.h"
#include "player/UserItems.h"
#include "player/UserSettings.h"
#include "player/bank/UserBank.h"
#include "service/provider/LocalServiceProvider.h"

#include <fmt/core.h>
#include <gmock/gmock.h>

namespace tillwave
{
namespace
{

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

DesktopStore& Store()
{
    return Process::Get<DesktopStore>();
}

// A product, with the way to its store sheet and what it should bring. Position is its place in
// the bank and also forms its id: 4201 gives "mm_4201".
struct Goods
{
    const char* Name;

    /// The smallest heap of gems when there is none.
    std::optional<Pack> Kind;
    int Position;

    std::string ProductId() const { return fmt::format("mm_{}", Position); }

    /// Cash and gems.
    glm::ivec2 Worth() const
    {
        // Each comparison gives 1 or 0 and so picks the component: 50 of item 2 add (0, 1) * 50 =
        // (0, 50). Other items add nothing.
        glm::ivec2 worth(0);
        for (const ItemCount& item : Game::User().Bank().GetById(Position)->BuyItems)
            worth += glm::ivec2(item.ItemId == 1, item.ItemId == 2) * item.Count;
        return worth;
    }

    void OpenStoreSheet(TestGame& game) const
    {
        // The casts give both branches the type void, as the two windows have different types.
        Kind ? static_cast<void>(PackWindow::Of(*Kind)) : static_cast<void>(BankWindow::Of());
        // Without a Kind this taps one fixed tile of the bank, so such goods have to be the ones
        // on that tile.
        game.TapWhenShown(Kind ? "Buy" : "BankTile101");
        game.Wait(0.5f);
    }
};

// GoogleTest finds this by its name and signature and uses it for the parameter in test names, so
// each Name must be unique and made of letters, digits or underscores.
void PrintTo(const Goods& goods, std::ostream* out)
{
    *out << goods.Name;
}

const Goods GEMS{"Gems", std::nullopt, 1};

glm::ivec2 Wallet(TestGame& game)
{
    // Gives a credit that is still under way time to arrive, and a wrong second one time to show.
    game.Wait(4);
    return {game.Money1(), game.Money2()};
}

/// Cash and gems as the stored profile holds them.
glm::ivec2 StoredWallet()
{
    const ServerItems& items = LocalServiceProvider::Current().Data().GetItems();
    return {items.GetCount(1), items.GetCount(2)};
}

// Starts a game for one product and remembers the wallet from before the purchase.
class Buying : public testing::TestWithParam<Goods>
{
protected:
    void ExpectGrantedOnce()
    {
        // Compares exact sums with the wallet at the very start, so a second credit fails here
        // even after several restarts.
        EXPECT_EQ(Wallet(*game), before + goods.Worth());
        EXPECT_EQ(StoredWallet(), before + goods.Worth());
        // The live items must match the stored ones for each item in the profile, beyond cash and
        // gems.
        for (const auto& [itemId, count] : LocalServiceProvider::Current().Data().GetItems())
            EXPECT_EQ(Game::User().Items().GetCount(itemId), count) << "item " << itemId;
        EXPECT_TRUE(!goods.Kind || Game::User().Settings().IsBought(*goods.Kind));
        EXPECT_FALSE(Store().IsPending(goods.ProductId()));
        const std::vector<Json> payments = CommandsAtServer(*game, "payment");
        // Guards the indexing below. A failure leaves this method alone, and the calling test goes
        // on.
        ASSERT_EQ(payments.size(), 1u);
        EXPECT_EQ(payments[0]["pos"], goods.Position);
        EXPECT_THAT(payments[0]["data"].get<std::string>(), HasSubstr(goods.ProductId()));
    }

    const Goods& goods = GetParam();
    std::optional<TestGame> game{std::in_place};
    // Members are initialised in the order declared, so this has to stay below game, which it
    // reads.
    const glm::ivec2 before = Wallet(*game);
};

TEST_P(Buying, GrantsNothingWhenCancelledAndOnceWhenPaid)
{
    goods.OpenStoreSheet(*game);
    // Closes the store sheet without paying. The window behind it stays open, which is why the
    // second attempt can tap its button directly.
    game->Back();
    EXPECT_EQ(Wallet(*game), before);
    EXPECT_EQ(game->Windows().size(), 1u);
    EXPECT_THAT(EventsAtServer(*game, "pay_error"),
                ElementsAre(Json{{"val", "UserCancelled; last orderId = " + goods.ProductId()}}));

    game->Tap(goods.Kind ? "Buy" : "BankTile101");
    game->TapWhenShown("Confirm");
    ExpectGrantedOnce();
    EXPECT_THAT(game->Windows(), IsEmpty());
    // Loading again must not credit the confirmed purchase a second time.
    Restart(game);
    ExpectGrantedOnce();
}

TEST_P(Buying, SurvivesAKillBetweenPaymentAndCrediting)
{
    goods.OpenStoreSheet(*game);
    game->Tap("Confirm");
    // No time passes after the tap, so the store has the payment and the game has not yet credited
    // it. The kill then leaves the crediting to the next load.
    ASSERT_TRUE(Store().IsPending(goods.ProductId()));
    Restart(game, {.Kill = true});
    ExpectGrantedOnce();
    Restart(game, {.Kill = true});
    ExpectGrantedOnce();
}

INSTANTIATE_TEST_SUITE_P(Each, Buying,
                         testing::Values(GEMS, Goods{"NoAds", Pack::NoAds, 4201}, Goods{"Vip", Pack::Vip, 4501},
                                         Goods{"Cleaner", Pack::Cleaner, 4401}, Goods{"Plumber", Pack::Plumber, 4602},
                                         Goods{"Robot", Pack::Robot, 4703}, Goods{"Snack", Pack::SnackEmployee, 4804},
                                         Goods{"Climate", Pack::ClimateEmployee, 4905}),
                         testing::PrintToStringParamName());

TEST(Purchase, IsNotCreditedAgainWhenTheStoreMissedItsConfirmation)
{
    std::optional<TestGame> game(std::in_place);
    const glm::ivec2 before = Wallet(*game);
    GEMS.OpenStoreSheet(*game);
    game->Tap("Confirm");
    const std::filesystem::path ledger = game->DataFolder() / "phone/store.json";
    // Read right after paying, while the purchase is still pending. The wait below then lets the
    // game credit and confirm it.
    const std::string unconfirmed = Files::Read(ledger).value();
    ASSERT_TRUE(game->WaitUntil([] { return !Store().IsPending(GEMS.ProductId()); }));

    // Puts the old ledger back between the two runs: the store offers a purchase that the profile
    // already contains. The game must confirm it without adding to the wallet.
    Restart(game, {.Kill = true, .Meanwhile = [&](const auto&) { Files::Replace(ledger, unconfirmed); }});
    EXPECT_EQ(Wallet(*game), before + GEMS.Worth());
    EXPECT_FALSE(Store().IsPending(GEMS.ProductId()));

    // A new purchase of the same product must still be credited, so a product once bought cannot
    // simply be refused.
    GEMS.OpenStoreSheet(*game);
    game->Tap("Confirm");
    EXPECT_EQ(Wallet(*game), before + 2 * GEMS.Worth());
}

TEST(Purchase, ThatTheStoreGivesBackWithNothingRememberedIsGrantedOnce)
{
    // As after a new install: the store still holds the purchase, and neither its position nor its record is known.
    for (const Goods& goods : {GEMS, Goods{"Vip", Pack::Vip, 4501}})
    {
        SCOPED_TRACE(goods.Name);
        std::optional<TestGame> game(std::in_place);
        const glm::ivec2 before = Wallet(*game);
        // Pays in the store directly, without the game's windows. The position then has to be
        // found from the product alone, and the missing record is reported as an error.
        Store().Pay(goods.ProductId());
        Restart(game);
        EXPECT_EQ(Wallet(*game), before + goods.Worth());
        EXPECT_EQ(StoredWallet(), before + goods.Worth());
        EXPECT_TRUE(!goods.Kind || Game::User().Settings().IsBought(*goods.Kind));
        EXPECT_FALSE(Store().IsPending(goods.ProductId()));
        EXPECT_EQ(CommandsAtServer(*game, "payment").at(0)["pos"], goods.Position);
        EXPECT_THAT(game->TakeErrors(), ElementsAre(HasSubstr("metaPaymentIsEmpty")));

        Restart(game);
        EXPECT_EQ(Wallet(*game), before + goods.Worth());
    }
}

TEST(Purchase, StaysPendingWhileTheProfileCannotBeSaved)
{
    TestGame game;
    const glm::ivec2 before = Wallet(game);
    GEMS.OpenStoreSheet(game);
    const std::filesystem::path profile = game.DataFolder() / "user_data.json";
    std::filesystem::remove(profile);
    // A folder with something in it now stands where the profile belongs, so the file can be
    // neither written nor moved there.
    std::filesystem::create_directories(profile / "in the way");
    game.Tap("Confirm");
    game.Wait(1);
    EXPECT_TRUE(Store().IsPending(GEMS.ProductId()));

    std::filesystem::remove_all(profile);
    // Tries again in the same run, without a restart, now that the profile can be written.
    Game::Mobile()->Purchases().Processing();
    EXPECT_FALSE(Store().IsPending(GEMS.ProductId()));
    EXPECT_EQ(Wallet(game), before + GEMS.Worth());
    // Holds for any number of failed writes, so the count of attempts is left open.
    EXPECT_THAT(game.TakeErrors(), testing::Each(HasSubstr("Cannot write")));
}

TEST(Purchase, PaidDuringAReloadIsGrantedAfterIt)
{
    TestGame game;
    const glm::ivec2 before = Wallet(game);
    GEMS.OpenStoreSheet(game);
    GameReloader::Reload(false, false);
    // Waits until the old user is gone or has lost its parts, so that the payment arrives when
    // there is nobody to credit.
    ASSERT_TRUE(game.WaitUntil([] { return !Game::HasUser() || !Game::User().HasParts(); }));
    game.Tap("Confirm");
    game.Start();
    EXPECT_EQ(Wallet(game), before + GEMS.Worth());
}

TEST(Purchase, WithAnUnreadableReceiptStaysPendingThroughAFailedRebuy)
{
    TestGame game;
    const glm::ivec2 before = Wallet(game);
    Store().Pay(GEMS.ProductId(), "not a receipt");
    // Handles the pending purchase as a load would, without restarting the game.
    Game::Mobile()->Purchases().OnGameLoad();
    BankWindow::Of();
    game.TapWhenShown("BankTile101");
    EXPECT_EQ(Wallet(game), before);
    EXPECT_TRUE(Store().IsPending(GEMS.ProductId()));
    // One error in total for the load and the rebuy together.
    EXPECT_THAT(game.TakeErrors(), ElementsAre(HasSubstr("receiptData is null for mm_1")));
}

TEST(Purchase, WaitsUntilTheStoreIsReachedAndOffersEverything)
{
    TestGame game({.Until = StartUntil::Hosted});
    Store().Connecting = Outcome::Fail;
    Store().Withheld = {"mm_6"};
    game.Start();
    // The price must be shown although the store could not be reached.
    EXPECT_EQ(Game::User().Bank().GetById(4)->Label(), "$9.99");
    // With no connection this wait has to give up by itself within six seconds.
    const Promise<> impatient = Game::Mobile()->Purchases().ShowLoaderAndWaitForInitAndRefresh();
    game.Wait(6);
    EXPECT_TRUE(impatient.IsRejected());

    BankWindow::Of();
    game.TapWhenShown("BankTile101");
    Store().Connecting = Outcome::Normal;
    // The store is connected now but still lacks one product, and the purchase must go on waiting.
    // Three seconds stay below the six within which the earlier wait gave up.
    game.Wait(3);
    EXPECT_FALSE(game.FindButton("Confirm"));
    Store().Withheld.clear();
    game.TapWhenShown("Confirm");
}

TEST(Purchase, IsProvedToTheServerAsItsStoreRequires)
{
    TestGame game;
    const auto buyOn = [&](std::string_view platform) {
        Device::Get().Facts.Platform = platform;
        GEMS.OpenStoreSheet(game);
        game.Tap("Confirm");
        game.Wait(4);
        // The purchases share one server, so the newest payment is the one just made.
        return CommandsAtServer(game, "payment").back();
    };

    const Json android = buyOn(DeviceFacts::ANDROID);
    // Android signs with the SHA-256 of the receipt text. On iOS the field is null and the
    // signature is inside the receipt. The Windows store hashes session key, user id, transaction
    // id and salt, joined in that order.
    EXPECT_EQ(android["sign"], Sha256Hex(android["data"].get<std::string>()));
    EXPECT_EQ(Json::parse(android["product_info"].get<std::string>())["localizedPriceString"], "$0.99");

    const Json ios = buyOn(DeviceFacts::IOS);
    EXPECT_TRUE(ios["sign"].is_null());
    EXPECT_TRUE(Json::parse(ios["data"].get<std::string>()).contains("signature"));

    const Json windows = buyOn(DeviceFacts::WINDOWS_STORE);
    EXPECT_EQ(windows["sign"], Utils::Hash(fmt::format("{}{}{}{}", Game::SessionKey().value(), Game::User().Uid(),
                                                       windows["transaction_id"].get<std::string>(),
                                                       BuildSettings::Instance().PurchaseSalt)));
}

TEST(Purchase, RestoringListsAndCreditsWhatTheStoreHoldsAsPaid)
{
    TestGame game;
    const glm::ivec2 before = Wallet(game);
    GEMS.OpenStoreSheet(game);
    game.Back();
    Store().Pay(GEMS.ProductId());
    // Two products are asked for, but "mm_2" was not paid, so it must be missing from the result.
    EXPECT_THAT(Game::Mobile()->Purchases().RestorePayments({"mm_2", GEMS.ProductId()}).Value(),
                ElementsAre(GEMS.ProductId()));
    EXPECT_EQ(Wallet(game), before + GEMS.Worth());
}

TEST(Purchase, RemembersOnePositionForEachProduct)
{
    TestGame game({.Until = StartUntil::Hosted});
    // Text that cannot be parsed counts as an empty list: the first save replaces it.
    Preferences::Get().SetString("pays", "{broken");
    PurchaseHandler::SaveOriginalBankId("mm_a", 7);
    // Saving the same product again overwrites its position, 7 becoming 12, instead of adding a
    // second record. An unknown product gives 0.
    PurchaseHandler::SaveOriginalBankId("mm_a", 12);
    EXPECT_EQ(Preferences::Get().GetString("pays"), R"([{"Id":12,"Pos":"mm_a","OrderId":null}])");
    EXPECT_EQ(PurchaseHandler::GetOriginalBankIdByProductIdReverse("mm_b"), 0);
}

TEST(TestStore, ListsEveryPositionOfTheBankAtItsTier)
{
    TestGame game;
    for (const UserBank::Position& position : Game::User().Bank().All())
    {
        EXPECT_EQ(position->Product()->Title(), position->Name());
        // A tier is a whole price one cent above the label: tier 1 shows $0.99 and tier 10 shows
        // $9.99.
        EXPECT_EQ(position->Label(), fmt::format("${}.99", position->Tier - 1));
    }
}

}
}
