/*
 * Checks text that players or logs get to see, and the numbers and settings read from text:
 * prices, counts, times, versions, masked log lines and JSON tables. Most tests are tables of
 * inputs with the exact output expected, so a change in rounding or in a sign shows up as a
 * different string. Tests that depend on the engine's state or on build settings start an engine
 * first, and the one for durations loads a whole game.
 */
#include "foundation/LogMask.h"
#include "foundation/Settings.h"
#include "foundation/TextFormatting.h"
#include "foundation/Utils.h"
#include "platform/device/Device.h"
#include "service/serverobjects/ItemCount.h"
#include "support/TestEngine.h"
#include "support/game/TestGame.h"

#include <gmock/gmock.h>

namespace tillwave
{
namespace
{

using namespace TextFormatting;

TEST(TextFormatting, WritesPrices)
{
    // The float nearest to 1.255 lies just below it, hence $1.25. Kronor are shown whole, and a
    // half goes to the even neighbour, so 149.5 and 150.5 both become 150. A currency that is not
    // known is written as its code in capitals behind the number.
    const std::tuple<float, const char*, const char*> cases[] = {{0.99f, "usd", "$0.99"},
                                                                 {1.255f, "USD", "$1.25"},
                                                                 {12.5f, "GBP", "£12.5"},
                                                                 {1234.56f, "EUR", "€1235"},
                                                                 {149.99f, "RUB", "149.99pyб"},
                                                                 {149.5f, "SEK", "150kr"},
                                                                 {150.5f, "SEK", "150kr"},
                                                                 {12, "xyz", "12 XYZ"},
                                                                 {5, "UYU", "&#36U5"},
                                                                 {25000000, "IDR", "Rp25000000"},
                                                                 {0, "USD", "$0"}};
    for (const auto& [value, currency, text] : cases)
        EXPECT_EQ(GetCurrencyText(value, currency), text);
    // Without cents the price is cut, not rounded.
    EXPECT_EQ(GetCurrencyText(12.99f, "USD", 1, false), "$12");
    // The price is multiplied first, 2 * 1.5 = 3, and the last flag leaves out the sign.
    EXPECT_EQ(GetCurrencyText(2, "USD", 1.5f, true, false), "3");
}

TEST(TextFormatting, ShortensCounts)
{
    // Below a thousand, a fraction gets two decimals and a whole number none. With a letter, there
    // are up to two decimals below 100 and one above, and zeros at the end are dropped: 1500 is
    // 1.5K and 123456 is 123.5K.
    const std::pair<float, const char*> cases[] = {{999, "999"},       {12.5f, "12.50"},       {1234, "1.23K"},
                                                   {1500, "1.5K"},     {2000, "2K"},           {123456, "123.5K"},
                                                   {1250000, "1.25M"}, {123456789.f, "123.5M"}};
    for (const auto& [number, text] : cases)
        EXPECT_EQ(ToKiloFormat(number), text);
}

TEST(TextFormatting, WritesClockTimes)
{
    // Hours appear by themselves once there are any; the first flag shows them even at zero, and
    // the second adds the seconds.
    EXPECT_EQ(GetNumericTime(3725, false, true), "01:02:05");
    EXPECT_EQ(GetNumericTime(270, false, true), "04:30");
    EXPECT_EQ(GetNumericTime(270, true, false), "00:04");
    // Less than a minute still shows as 01, not as 00.
    EXPECT_EQ(GetNumericTime(5, false, false), "01");
    // Hours do not roll over into days.
    EXPECT_EQ(GetNumericTime(123 * 3600, true, false), "123:00");
    // The largest 32-bit number stands for a time without end.
    EXPECT_EQ(GetNumericTime(2147483647, true, true), "∞");
}

TEST(TextFormatting, WritesDurationsWithTheGamesUnits)
{
    TestGame game({.Until = StartUntil::Loaded});
    // 93784 is 86400 + 7200 + 180 + 4.
    EXPECT_EQ(GetCharNumericTime(93784), "1d 2h 3m 4s");
    // The number limits how many units are written, counted from the largest; -1 sets no limit.
    EXPECT_EQ(GetCharNumericTime(93784, true, 2), "1d 2h");
    EXPECT_EQ(GetCharNumericTime(3600), "1h");
    EXPECT_EQ(GetCharNumericTime(3600, true, -1, true), "1h 0s");
    EXPECT_EQ(GetCharNumericTime(3600, false, -1, true, true), "1h");
    EXPECT_EQ(GetCharNumericTime(120, false, -1, false, true), "2m 0s");
    // Zero still gives a text, not an empty one.
    EXPECT_EQ(GetCharNumericTime(0, false), "0m");
}

TEST(CurrencyCodeMapper, ReplacesOnlyTheSignsThatTheFontLacks)
{
    EXPECT_EQ(CurrencyCodeMapper::CheckCurrencies("1,99 €"), "1,99 €");
    EXPECT_EQ(CurrencyCodeMapper::CheckCurrencies("₺12"), "TRY12");
    EXPECT_EQ(CurrencyCodeMapper::CheckCurrencies("25 грн"), "25 ₴");
    // The dot belongs to the abbreviation and goes with it.
    EXPECT_EQ(CurrencyCodeMapper::CheckCurrencies("25 грн."), "25 ₴");
}

TEST(Utils, ReadsVersions)
{
    TestEngine engine;
    // The three parts have fixed places, 1 * 1000000 + 2 * 1000 + 0, and a fourth is ignored.
    EXPECT_EQ(Utils::ConvertVersion("1.2"), 1'002'000);
    EXPECT_EQ(Utils::ConvertVersion("1.2.3.4"), 1'002'003);
    // Reading stops at the bad part, so the 3 after it does not count either.
    EXPECT_EQ(Utils::ConvertVersion("1.x.3"), 1'000'000);
    // 99999 million does not fit into 32 bits, which gives 0.
    EXPECT_EQ(Utils::ConvertVersion("99999.1"), 0);
    EXPECT_EQ(engine.TakeErrors().size(), 2u);

    EXPECT_EQ(Utils::GetIntVersion("1.0.35"), 1'000'035);
    // Here every part multiplies what came before by 1000, so a short version gives a smaller
    // number than in ConvertVersion: 1 * 1000 + 2.
    EXPECT_EQ(Utils::GetIntVersion("1.2"), 1'002);
    for (const char* malformed : {"", "1.x", "1..2", "1.2.3.4.5.6.7.8.9", "99999999999"})
        EXPECT_EQ(Utils::GetIntVersion(malformed), std::nullopt) << malformed;
}

TEST(Utils, EscapesAndNamesLanguages)
{
    // Letters and the signs ~ . _ - stay as they are. The Cyrillic letter is escaped as its two
    // UTF-8 bytes.
    EXPECT_EQ(Utils::Escape("a b&c=(d)!~._-я"), "a%20b%26c%3D%28d%29%21~._-%D1%8F");
    EXPECT_EQ(Utils::To2LetterISOCode(SystemLanguage::Hebrew), "IW");
    EXPECT_EQ(Utils::To2LetterISOCode(SystemLanguage::Vietnamese), "VI");
    // A language without a code of its own here falls back to English.
    EXPECT_EQ(Utils::To2LetterISOCode(SystemLanguage::ChineseSimplified), "EN");
}

TEST(LogMask, BlanksSecretsAndNothingElse)
{
    // The cases cover values with escaped quotes, JSON inside a JSON string, whole objects with a
    // brace in a text, query parameters, chat commands and a line that was cut short. The last one
    // has to stay as it is: data is blanked when it is a string but not when it is this object,
    // and plain words such as token or sign are no secrets.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"uid":"7","auth_key":"k\"1","a":{"mauth_key": "k2","ssk":12}})",
         R"({"uid":"7","auth_key":"***","a":{"mauth_key": "***","ssk":***}})"},
        {R"({"m":"{\"access_token\":\"t\\\"1\",\"n\":1}"})", R"({"m":"{\"access_token\":\"***\",\"n\":1}"})"},
        {R"({"Receipt":{"a":"}","b":[1]},"n":1})", R"({"Receipt":{***},"n":1})"},
        {R"({"channels":{"user":{"name":"ch:5e","pool":"user"}},"n":1})", R"({"channels":{***},"n":1})"},
        {R"({"data":"receipt text","transaction_id":"5"})", R"({"data":"***","transaction_id":"5"})"},
        {"GET /fb.do?session_key=abc&uid=7&sig=def failed", "GET /fb.do?session_key=***&uid=7&sig=*** failed"},
        {R"({"message":"/forcechangeuid 7 abcdef"})", R"({"message":"/forcechangeuid 7 ***"})"},
        {"Game.SessionKey.Value = 12; response.Ssk = 34; user_data.json: 5",
         "Game.SessionKey.Value = ***; response.Ssk = ***; user_data.json: 5"},
        {R"(cut short {"auth_key":"abc)", R"(cut short {"auth_key":"***)"},
        {R"({"data":{"key":"ok"}} The token is late, sign)", R"({"data":{"key":"ok"}} The token is late, sign)"}};
    for (const auto& [line, masked] : cases)
        EXPECT_EQ(LogMask::Apply(line), masked);

    TestEngine engine;
    // The salt is found by its value, with no key beside it to give it away.
    EXPECT_EQ(LogMask::Apply("salt " + BuildSettings::Instance().SigningSalt), "salt ***");
}

struct Flagged
{
    bool Tester = false;
    // Not empty by default, so that hiding it can be told from having nothing to write.
    std::vector<int> Adverts{1};

    static void Describe(Fields<Flagged>& fields)
    {
        fields.Add<BoolConverter>("tester", &Flagged::Tester);
        fields.Add<NoLogsConverter>("adverts", &Flagged::Adverts);
    }
};

TEST(JsonConverters, ReadOnlyOneAsTrueAndHideMarkedMembersFromLogs)
{
    TestEngine engine;
    // Only the number 1 and the string "1" count as true. The word true does not, and null or a
    // list reads as false without an error.
    for (const std::string value : {"1", "\"1\"", "0", "true", "\"true\"", "null", "[]"})
        EXPECT_EQ(FromJsonText<Flagged>("{\"tester\":" + value + "}").Tester, Strings::Contains(value, "1")) << value;

    EXPECT_EQ(Utils::ToJTokenForLogs(Flagged{true}).Text(), R"({"tester":true,"adverts":null})");
    // Ordinary JSON keeps the hidden member; the false flag is left out.
    EXPECT_EQ(ToJsonText(Flagged{}), R"({"adverts":[1]})");
}

TEST(Settings, ReadsAbsentTablesAsEmpty)
{
    TestEngine engine;
    const auto settings =
        FromJsonText<Settings>(R"({"money_pocket_list_2": [{"m2": 4, "ad": 5}], "money_foye": [{"cnt": 9}],
        "location_sett": [{"min": 1}, {"id": 3, "min": 2}], "passive_income_max_time": 150, "unknown": 1,
        "delete_confirm_langs": {"en": {"confirm": "DELETE"}, "de": {}, "fr": 5}})");

    EXPECT_EQ(settings.GetMoneyBoostShopItems(2, 0).at("ad"), 5);
    // Locations that are negative, absent or far too large all count as having no items.
    for (const int location : {-1, 1, 6, 999})
        EXPECT_EQ(settings.GetMoneyBoostShopItemsCount(location) +
                      settings.GetPremiumVisitorBoostShopItemsCount(location),
                  0);
    EXPECT_TRUE(settings.GetMoneyBoostShopItems(2, 1).empty());
    EXPECT_EQ(settings.ShopSupplyMoney1(0), 9);
    EXPECT_EQ(settings.ShopSupplyMoney1(-1) + settings.ShopSupplyMoney1(1), 0);
    // Found by its id, not by its place in the list. The entry without an id is not taken for
    // number 0.
    EXPECT_EQ(settings.GetLocationSettings(3)->at("min"), 2);
    EXPECT_EQ(settings.GetLocationSettings(0), nullptr);
    // 150 seconds are cut down to whole minutes.
    EXPECT_EQ(settings.OfflineRewardMaxTimeMinutes(), 2);
    // German has an entry without the word, so the English one is used. With no table at all it is
    // OK.
    EXPECT_EQ(settings.GetDeleteConfirmStringForLang("de"), "DELETE");
    EXPECT_EQ(Settings().GetDeleteConfirmStringForLang("de"), "OK");
}

TEST(GameConsts, FollowTheServerType)
{
    TestEngine engine;
    BuildSettings& build = BuildSettings::Instance();
    build.ServerType = ServerTypeEnum::Test;
    EXPECT_EQ(GameConsts::ServerEntryPoint(), build.TestServer);
    build.OverrideServer("https://localhost:1");
    // The missing slash at the end is added, so that paths can be appended.
    EXPECT_EQ(GameConsts::ServerEntryPoint(), "https://localhost:1/");
    build.ServerType = ServerTypeEnum::None;
    // Joined so that one check shows both to be empty.
    EXPECT_EQ(GameConsts::ServerEntryPoint() + GameConsts::FacebookAppId(), "");
}

}
}
