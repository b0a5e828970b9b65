/*
 * Runs purchases through the player's bank inside a started game, from the stored payment record
 * to the flags, items and counters that change. A test stores a meta payment record, then calls
 * the bank's success or error callback with the product id of that record. The record has to be
 * stored first, because a success without one ends in a logged error and no counted payment. Other
 * tests load their own bank and tile tables and check which positions, prices and conditions come
 * out of them.
 */
#include "PlayerGame.h"

#include "player/UserSettings.h"
#include "player/bank/MetaPayment.h"
#include "player/bank/UserBank.h"
#include "player/bank/UserBankPacks.h"
#include "service/network/Operations.h"
#include "service/provider/IServiceProvider.h"

#include <gmock/gmock.h>

namespace tillwave
{
namespace
{

using namespace testing;

/// Stores the record as a later start would find it: read back from its JSON.
void StoreAsText(const std::shared_ptr<MetaPayment>& record)
{
    Game::ServiceProvider().RequestPromise(
        AddMetaPaymentOperation{FromJsonText<std::shared_ptr<MetaPayment>>(ToJsonText(record))});
}

TEST(MetaPayment, GrantsEveryPackFromARecordThatWasReadBack)
{
    PlayerGame game;
    UserData& user = Game::User();
    for (const Pack pack : ALL_PACKS)
    {
        const UserBank::Position position = user.Bank().GetPack(pack, 2);
        SCOPED_TRACE(position->Id);
        // The money of a pack is the second of its items, except for Vip, where it is the first. A
        // fixed index would watch the wrong item.
        const ItemCount money = position->BuyItems[pack == Pack::Vip ? 0 : 1];
        // The packs are bought by one player and their balances add up over the loop, so the count
        // is read anew before each purchase.
        const int before = user.Items().GetCount(money.ItemId, true);
        // A flag that is already set would make the check after the purchase meaningless, so the
        // test stops here.
        ASSERT_FALSE(user.Settings().IsBought(pack));

        StoreAsText(std::make_shared<PackMetaPayment>(pack, nullptr, position));
        EXPECT_TRUE(user.Bank().ExecSuccessCallback(position->ProductId(), position->BuyItems).IsResolved());

        EXPECT_TRUE(user.Settings().IsBought(pack));
        EXPECT_EQ(user.Items().GetCount(money.ItemId, true), before + money.Count);
        EXPECT_TRUE(user.Bank().IsPositionBought(position->Id));
    }
    EXPECT_EQ(user.Bank().FixedPayCount(), std::ssize(ALL_PACKS));
}

TEST(MetaPayment, KeepsItsStoredFormAndCreditsTheDropOfAnUnknownType)
{
    PlayerGame game;
    // The texts are compared character by character, so the order of the keys counts too. The
    // second text has no "screen", and none may appear when it is written back.
    for (const char* text : {R"({"meta":{"type":"shop","product_id":"mm_1","bank_id":1,"screen":true}})",
                             R"({"meta":{"type":"robot_pack","product_id":"mm_4703","bank_id":4703}})"})
        EXPECT_EQ(ToJsonText(FromJsonText<MetaPaymentWrapper>(text)), text);

    // An unknown type still yields a usable record. It logs one error, and confirming it credits
    // the drop of 5 cash.
    const auto unknown = FromJsonText<std::shared_ptr<MetaPayment>>(R"({"type": "lives", "product_id": "mm_9"})");
    EXPECT_THAT(game.TakeErrors(), ElementsAre("Payment type (lives) missing in meta payment"));
    unknown->OnConfirm({{CASH, 5}});
    EXPECT_EQ(Game::User().Items().Money1(), 5);
}

TEST(UserBank, CountsNothingForAPurchaseWithoutARecordOrOneThatFailed)
{
    PlayerGame game;
    UserBank& bank = Game::User().Bank();
    // The promise resolves even though no record is found; the failure shows only in the log.
    EXPECT_TRUE(bank.ExecSuccessCallback("mm_1", {{CASH, 5}}).IsResolved());
    EXPECT_THAT(game.TakeErrors(), ElementsAre(HasSubstr("Purchase mm_1 drop with error: metaPaymentIsEmpty")));

    StoreAsText(std::make_shared<PackMetaPayment>(Pack::NoAds, nullptr, bank.NoAdsBankItem()));
    EXPECT_TRUE(bank.ExecErrorCallback("mm_4201", MakeError("Declined")).IsResolved());
    EXPECT_FALSE(Game::User().Settings().NoAdsBought());
    EXPECT_FALSE(bank.IsPayer());
    // The drop of a purchase without a record is stored by its payment command, so it shows all the same.
    EXPECT_EQ(Game::User().Items().Money1(), 5);
}

TEST(UserBank, BuildsItsPositionsAndTilesForTheCurrentNetwork)
{
    // The network here is and_ru, so position 2, which has data for vk alone, is left out. The
    // product id of position 1 is built from its uni_pos: "mm_gems", or "old_gems" with the older
    // prefix.
    PlayerGame game({{"grp_1/sett", R"({"grp": 1, "iap_prefix_old": "old_"})"},
                     {"grp_1/bank", R"({
        "1": {"uni_pos": "gems", "close_actions": "12::x:-3:7", "sn_data": {"and_ru": {"items": [{"id": 2, "cnt": 4}]}}},
        "2": {"sn_data": {"vk": {}}},
        "4501": {"sn_data": {"and_ru": {"items": [{"id": 2, "cnt": 9}, {"id": 10, "cnt": 1}]}}},
        "4602": {"sn_data": {"and_ru": {}}}, "4605": {"sn_data": {"and_ru": {}}}})"},
                     {"grp_1/bank_packs", R"({
        "1": {"type": 2, "bank_pos": 1, "eweight": 50, "no_buy_pos": [4501]},
        "2": {"type": 1, "bank_pos": 1, "sweight": 10, "buy_pos": [4501]},
        "3": {"type": 2, "bank_pos": 1, "shop_pos": 1}})"}});
    UserBank& bank = Game::User().Bank();

    EXPECT_FALSE(bank.GetById(2));
    // Of the parts between the colons, the empty one, "x" and -3 are dropped, which leaves 12 and
    // 7.
    EXPECT_THAT(bank.GetByProductId("mm_gems")->CloseActionIds, ElementsAre(12, 7));
    EXPECT_TRUE(UserBank::GetBankItemById("old_gems"));
    // The bank holds 4602 and 4605 for this pack: 7 yields the higher position and 0 the lower
    // one.
    EXPECT_EQ(bank.GetPack(Pack::Plumber, 7)->Id, 4605);
    EXPECT_EQ(bank.GetPack(Pack::Plumber, 0)->Id, 4602);
    EXPECT_FALSE(bank.GetPack(Pack::Cleaner));
    EXPECT_THAT(game.TakeErrors(), ElementsAre(HasSubstr("4401")));

    const std::vector<UserBankPackItem>& tiles = Game::User().BankPacks().All();
    EXPECT_THAT(tiles[0].Items, ElementsAre(ItemCount(GEMS, 4)));
    EXPECT_THAT(tiles[1].Items, IsEmpty());
    // The third tile names both a bank and a shop position, and its items come from the shop.
    EXPECT_THAT(tiles[2].Items, ElementsAre(Game::Static().Shop[1]->BuyItemCount()));
    // Both weight bounds are inclusive, and a bound that is absent does not limit: 50 passes and
    // 51 fails for the first tile, while 1000 passes for the second.
    EXPECT_TRUE(tiles[0].IsValidWeight(50) && !tiles[0].IsValidWeight(51));
    EXPECT_TRUE(tiles[1].IsValidWeight(1000) && !tiles[1].IsValidWeight(9));
    EXPECT_TRUE(tiles[0].IsValidByBoughtPositions() && !tiles[1].IsValidByBoughtPositions());

    // This VIP pack lacks its last two items, so its purchase fails after the steps that it could take.
    StoreAsText(std::make_shared<PackMetaPayment>(Pack::Vip, nullptr, bank.VipPackBankItem()));
    bank.ExecSuccessCallback("mm_4501", {});
    EXPECT_TRUE(Game::User().Settings().NoAdsBought() && !Game::User().Settings().VipPackBought());
    EXPECT_THAT(game.TakeErrors(), SizeIs(1));
    // The failed purchase did not mark 4501 as bought, so the tile that forbids it stays valid and
    // the tile that requires it stays invalid.
    EXPECT_TRUE(tiles[0].IsValidByBoughtPositions() && !tiles[1].IsValidByBoughtPositions());
}

TEST(UserBank, RecordsNoPurchaseOfAPackWhosePositionLacksAnItemThatItReads)
{
    PlayerGame game({{"grp_1/bank", R"({
        "4201": {"sn_data": {"and_ru": {"items": [{"id": 2, "cnt": 4}]}}},
        "4401": {"sn_data": {"and_ru": {"items": [{"id": 10, "cnt": 1}]}}},
        "4501": {"sn_data": {"and_ru": {"items": [{"id": 2, "cnt": 9}, {"id": 10, "cnt": 0}, {"id": 10, "cnt": 1}]}}}})"},
                     {"grp_1/bank_packs", "{}"}});
    struct Case
    {
        Pack Sold;
        int Position;
        /// Set by the steps before the missing item.
        bool SetsItsFlag;
    };
    UserBank& bank = Game::User().Bank();
    UserSettings& settings = Game::User().Settings();
    // The gems owned at the start are the baseline, so the final sum does not depend on what a new
    // player gets.
    const int gems = Game::User().Items().GetCount(GEMS, true);
    for (const Case& each :
         {Case{Pack::NoAds, 4201, false}, Case{Pack::Cleaner, 4401, true}, Case{Pack::Vip, 4501, false}})
    {
        SCOPED_TRACE(each.Position);
        const UserBank::Position position = bank.GetById(each.Position);
        StoreAsText(std::make_shared<PackMetaPayment>(each.Sold, nullptr, position));
        EXPECT_TRUE(bank.ExecSuccessCallback(position->ProductId(), position->BuyItems).IsResolved());

        EXPECT_EQ(settings.IsBought(each.Sold), each.SetsItsFlag);
        EXPECT_FALSE(bank.IsPositionBought(each.Position));
        EXPECT_THAT(game.TakeErrors(), ElementsAre(HasSubstr("item")));
    }
    EXPECT_EQ(bank.FixedPayCount(), 0);
    // The first position brings 4 gems and the third 9. The second contains no gems, so it adds
    // nothing to the sum.
    EXPECT_EQ(Game::User().Items().GetCount(GEMS, true), gems + 4 + 9) << "the drops that the payments stored";
}

}
}
