/*
 * Checks what the game keeps on disk from one run to the next: the profile with its four copies,
 * the action log, the sequence and the static tables with their versions. Most tests leave a mark
 * in the settings, let frames pass so that it is saved, harm the files between two runs through
 * the Meanwhile hook of Restart, and look at which mark comes back. Commands change the profile in
 * memory, a later frame saves it, and the write itself ends in the background, so files are read
 * after Background::WaitUntilIdle. Errors that a step is meant to cause are taken from the game
 * before the next step.
 */
#include "ServiceTest.h"

#include "engine/async/Threads.h"
#include "engine/base/Build.h"
#include "engine/base/Strings.h"
#include "foundation/GameTime.h"
#include "foundation/Settings.h"
#include "platform/device/Device.h"
#include "platform/storage/Preferences.h"
#include "player/ServerDataUpdater.h"
#include "service/staticfiles/FileResourcesLoader.h"
#include "service/staticfiles/StaticDataUpdater.h"

#include <fmt/core.h>

#include <chrono>

#include <sys/stat.h>

namespace tillwave
{
namespace
{

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::SizeIs;

const TestGameOptions LOADED{.Until = StartUntil::Loaded};

/// A whole profile, as small as one can be.
std::string ProfileMarked(int mark)
{
    // Doubled braces stand for single ones in fmt, so the mark is the sole argument:
    // ProfileMarked(9) ends in "sett": {"mark": 9}}}.
    return fmt::format(R"({{"user": {{"info": {{}}, "items": {{}}, "maps": {{"current": 2, "maps": {{"2": {{}}}}}},
                                       "quests": {{}}, "sett": {{"mark": {}}}}}}})",
                       mark);
}

int MarkIn(const fs::path& file)
{
    // Without the wait the file could still hold the save before. A profile without a mark gives
    // 0.
    Background::WaitUntilIdle();
    return ParseJson(Files::Read(file).value())["user"]["sett"].value("mark", 0);
}

// Every kind of damage is tried on the first 0 to 4 copies, in the order in which they are loaded.
// Each sound copy carries its own place as its mark, so the loaded mark tells which copy was
// taken: with two damaged, the third is read and the mark is 3.
TEST(StoredProfile, FallsBackThroughItsCopiesInOrder)
{
    const std::vector<std::string> copies{"user_data.json", "user_data_back.json", "user_data_last_session.json"};
    const std::optional<std::string> damages[] = {
        std::nullopt,
        "",
        ProfileMarked(9).substr(0, 20),
        "\xFF\xFE\x01",
        "[1]",
        R"({"user": {"items": 5}})",
        "{}",
        R"({"user": {}})",
        R"({"user": {"info": {}, "items": {"1": -5}, "maps": {"current": 2, "maps": {"2": {}}}, "quests": {}}})",
        R"({"user": {"info": {}, "items": {}, "maps": {"current": 2, "maps": {}}, "quests": {}}})"};

    TestGame game(LOADED);
    // A save of the running game that is still under way would land on top of the copies planted
    // below.
    Background::WaitUntilIdle();
    for (const std::optional<std::string>& damage : damages)
        for (int damaged = 0; damaged <= 4; ++damaged)
        {
            for (int copy = 0; copy < 3; ++copy)
            {
                const fs::path file = game.DataFolder() / copies[copy];
                Files::Replace(file, copy < damaged ? damage.value_or("") : ProfileMarked(copy + 1));
                // For the missing case the file is first written and then removed, so it is gone
                // whether or not it stood there before.
                if (copy < damaged && !damage)
                    fs::remove(file);
            }
            // The fourth copy lives in the preferences and is damaged only in the last round,
            // where a missing one is stood in for by an empty text.
            Preferences::Get().SetString("user_data_prefs", damaged == 4 ? damage.value_or("") : ProfileMarked(4));

            // A second provider loads the copies afresh, while the game goes on with its own.
            LocalServiceProvider loaded;
            SCOPED_TRACE(fmt::format("{} copies are {}", damaged, damage.value_or("missing")));
            // One error is expected when one or two copies are damaged, however they are damaged,
            // and none when three or four are.
            EXPECT_THAT(game.TakeErrors(), SizeIs(damaged == 1 || damaged == 2 ? 1 : 0));
            // One that has a user but lacks a part is taken only when no copy is whole.
            const bool isPartial = damage == R"({"user": {}})" || damage == damages[std::size(damages) - 1];
            // With no sound copy left, a user is loaded only from the two partial texts; a
            // negative item count or a part of the wrong type gives none.
            if (damaged == 4)
                EXPECT_EQ(loaded.Data().User != nullptr, isPartial);
            else
                EXPECT_EQ(*loaded.Data().GetSettings()["mark"], damaged + 1);
        }
}

TEST(StoredProfile, NoProfileWithoutItsPartsIsSavedOrTakenFromTheServer)
{
    TestGame game(LOADED);
    const fs::path file = game.DataFolder() / "user_data.json";
    Mark(1);
    game.Frames();
    // None of the three has all the parts: the first is empty, the second has settings alone, the
    // third lacks maps and quests. Mark 2 must therefore show up neither in memory nor in the
    // file.
    for (const char* replacement :
         {R"({})", R"({"sett": {"mark": 2}})", R"({"info": {}, "items": {}, "sett": {"mark": 2}})"})
    {
        SCOPED_TRACE(replacement);
        const std::string answer =
            fmt::format(R"({{"serv": {{"{}": {{"profile": {}}}}}}})", Game::User().Uid(), replacement);
        Game::ServerDataUpdater().Update(FromJsonText<BaseApiResponse>(answer));
        game.Frames(2);
        EXPECT_EQ(StoredMark(), 1);
        EXPECT_EQ(MarkIn(file), 1);
    }

    Mark(3);
    // The items go before a frame has passed, so the save prompted by Mark(3) meets a profile
    // without a part and must leave the file at 1.
    Profile().User->Items.reset();
    game.Frames();
    EXPECT_EQ(MarkIn(file), 1);
    game.TakeErrors();
}

/// Every copy of the profile, the preference's among them, changed alike while no game runs.
void ChangeEveryCopy(const fs::path& folder, const std::function<void(Json&)>& change)
{
    for (const char* copy : {"user_data.json", "user_data_back.json", "user_data_last_session.json"})
        if (const std::optional<std::string> text = Files::Read(folder / copy))
        {
            // Files that the game wrote begin with a byte-order mark, so the text is cut at its
            // first brace. It is written back without one.
            Json profile = ParseJson(text->substr(text->find('{')));
            change(profile);
            Files::Replace(folder / copy, JsonText(profile));
        }
    // This copy is JSON text held as a string within JSON, so it is parsed twice and put back as a
    // string.
    Json preferences = ParseJson(Files::Read(folder / "preferences.json").value());
    Json profile = ParseJson(preferences["user_data_prefs"].get<std::string>());
    // The change runs once for each copy, with the preference last. Callers that number the copies
    // rely on it: with all three files there, the preference gets 4.
    change(profile);
    preferences["user_data_prefs"] = JsonText(profile);
    Files::Replace(folder / "preferences.json", JsonText(preferences));
}

TEST(StoredProfile, ACopyWithoutAPartInEveryCopyIsTakenAndWhatItLacksIsMadeAsForANewPlayer)
{
    struct Case
    {
        // A JSON pointer to what is erased from every copy.
        const char* Part;
        /// The rest are lost with it, and the locations' records with the shops' progress.
        bool KeepsItems;
        bool KeepsLocations;
    };
    // Held in an optional so that Restart can end one game and put the next in its place.
    std::optional<TestGame> game(std::in_place, LOADED);
    const std::string uid = Game::User().Uid();
    const int startGems = game->Money2();
    // Looks the desk up anew at each call, because a restart loads another profile and a kept
    // pointer would belong to the old one.
    const auto desk = [] { return Profile().GetMaps().Maps[1]->Objects["CashRegister"]; };
    const int startMoney = desk()->Money;
    // Below, a desk with money 0 stands for a kept location and one with the starting money for a
    // new one; they differ only if the start is above zero.
    ASSERT_GT(startMoney, 0);
    int mark = 0;
    for (const Case& each :
         {Case{"/user/info", true, true}, Case{"/user/quests", true, true}, Case{"/user/maps/current", true, true},
          Case{"/user/items", false, true}, Case{"/user/maps", true, false}, Case{"/user/maps/maps", true, false}})
    {
        SCOPED_TRACE(each.Part);
        Restart(game, {.Until = StartUntil::Loaded});
        Mark(++mark);
        Execute(SettingsSetOperation{{{"tutor_step", ToJson(999)}}});
        Profile().GetItems().AddItem(MONEY2, 500);
        // Level 3 and no money are both unlike a new player's desk, so the checks after the
        // restart can tell kept from made anew.
        desk()->LevelId = 3;
        desk()->Money = 0;
        // The items and the desk were changed directly and not by a command, so the commit is what
        // gets them saved.
        LocalServiceProvider::Current().Commit();
        const int gems = game->Money2() + 500;
        game->Frames();
        game->TakeErrors();

        Restart(game, {.Until = StartUntil::Loaded, .Meanwhile = [&](const fs::path& folder) {
                           ChangeEveryCopy(folder, [&](Json& profile) {
                               // For "/user/maps/current" the parent is "/user/maps" and the
                               // erased key is "current".
                               const Json::json_pointer part(each.Part);
                               profile[part.parent_pointer()].erase(part.back());
                           });
                       }});
        game->TakeErrors();
        EXPECT_EQ(Game::User().Uid(), uid);
        EXPECT_EQ(StoredMark(), mark);
        EXPECT_EQ(game->TutorStep(), 999);
        EXPECT_EQ(game->Money2(), each.KeepsItems ? gems : startGems);
        EXPECT_EQ(desk()->LevelId, each.KeepsLocations ? 3 : 0);
        EXPECT_EQ(desk()->Money, each.KeepsLocations ? 0 : startMoney);
        // What the sign-in makes again is saved with the rest.
        EXPECT_FALSE(Profile().User->MissingPart());
        EXPECT_TRUE(Profile().User->Info && Profile().User->Quests);
        // A profile that lacks a part is not saved, so a new mark in the file proves that the
        // profile was made whole again.
        Mark(++mark);
        game->Frames();
        EXPECT_EQ(MarkIn(game->DataFolder() / "user_data.json"), mark);
        // Skips the three bytes of the byte-order mark.
        const Json saved = ParseJson(Files::Read(game->DataFolder() / "user_data.json").value().substr(3));
        for (const char* part : {"info", "quests", "items", "maps"})
            EXPECT_TRUE(saved["user"].contains(part)) << part;
    }
}

/// The texts of the refused copies of the profile that the data folder keeps, each with the copy that it was.
std::map<std::string, std::string> KeptRefused(const fs::path& folder)
{
    Background::WaitUntilIdle();
    std::map<std::string, std::string> kept;
    // symlink_status does not follow links, so a link standing in the folder's place counts as no
    // folder and nothing is gathered through it.
    if (fs::is_directory(fs::symlink_status(folder / "refused")))
        for (const fs::directory_entry& entry : fs::directory_iterator(folder / "refused"))
        {
            const std::string name = entry.path().stem().string();
            // Folders, fifos and links are passed over before anything is opened; reading a fifo
            // would block.
            if (!fs::is_regular_file(entry.symlink_status()) || name.find("_user_data") == std::string::npos)
                continue;
            const std::string text = Files::Read(entry.path()).value();
            // Written as the store writes every file, after a byte-order mark and followed by a line feed.
            kept.emplace(text.substr(3, text.size() - 4), name.substr(name.find("_user_data") + 1));
        }
    return kept;
}

TEST(StoredProfile, EveryRefusedCopyIsKeptAsideBeforeANewPlayerIsWrittenOverIt)
{
    // Two marks in separate frames make two saves, so that the backup exists beside the main file.
    std::optional<TestGame> game(std::in_place, LOADED);
    Mark(1);
    game->Frames();
    Mark(2);
    game->Frames();

    // Each copy one value away from sound, so that none is taken and a new player is made.
    std::map<std::string, std::string> refused;
    // Gives a hook for Restart that damages every copy and notes the texts it leaves in refused.
    // The count is captured by value because the hook runs after this call has returned.
    const auto damage = [&](double count) {
        return [&refused, count](const fs::path& folder) {
            int copy = 0;
            ChangeEveryCopy(folder, [&](Json& profile) {
                profile["user"]["items"]["1"] = count;
                // The number makes the four texts differ. The maps here are keyed by text, so
                // equal texts would fall together into one entry.
                profile["user"]["sett"]["copy"] = ++copy;
            });
            // Holds the texts of the latest round alone; a test that needs earlier ones takes a
            // copy, as first does.
            refused.clear();
            for (const char* name : {"user_data", "user_data_back", "user_data_last_session"})
                refused.emplace(Files::Read(folder / (std::string(name) + ".json")).value(), name);
            refused.emplace(ParseJson(Files::Read(folder / "preferences.json").value())["user_data_prefs"],
                            "user_data_prefs");
        };
    };
    const auto isKept = [&](const std::map<std::string, std::string>& texts) {
        const std::map<std::string, std::string> kept = KeptRefused(game->DataFolder());
        return std::ranges::all_of(texts, [&](const auto& text) { return kept.contains(text.first); });
    };
    Restart(game, {.Until = StartUntil::Loaded, .Meanwhile = damage(1e300)});
    game->TakeErrors();
    // The old profile had a mark, so its absence shows that a new player was made.
    ASSERT_FALSE(Profile().GetSettings().contains("mark"));
    const std::map<std::string, std::string> first = refused;
    // Compares texts and names at once: all four copies are there, each under the name of the copy
    // it was.
    EXPECT_EQ(KeptRefused(game->DataFolder()), first);

    // The new player's copies are not refused, and texts that are kept already are not kept again.
    Restart(game, {.Until = StartUntil::Loaded});
    EXPECT_EQ(KeptRefused(game->DataFolder()), first);
    // The three files get their refused texts back, so they are refused once more, though their
    // texts already lie in the folder.
    Restart(game, {.Until = StartUntil::Loaded, .Meanwhile = [&](const fs::path& folder) {
                       for (const auto& [text, copy] : first)
                           if (copy != "user_data_prefs")
                               Files::Replace(folder / (copy + ".json"), text);
                   }});
    game->TakeErrors();
    EXPECT_EQ(KeptRefused(game->DataFolder()), first);

    // Of many, the newest are kept.
    for (const double count : {-1.0, 1e200})
    {
        // Gives the new player a saved profile, so that the next damage has files to work on.
        Mark(3);
        game->Frames();
        Restart(game, {.Until = StartUntil::Loaded, .Meanwhile = damage(count)});
        game->TakeErrors();
        EXPECT_TRUE(isKept(refused));
    }
    // Three rounds refused 4 copies each, 12 in all. Eight remain, which are those of the last two
    // rounds, and so the first round's are no longer all there.
    EXPECT_THAT(KeptRefused(game->DataFolder()), SizeIs(8));
    EXPECT_FALSE(isKept(first));

    // Where nothing can be kept, the game starts all the same.
    std::optional<FullDisk> full;
    Restart(game, {.Until = StartUntil::Loaded, .Meanwhile = [&](const fs::path& folder) {
                       // The damage comes before the disk is filled, since it has to write the
                       // copies itself.
                       damage(1e100)(folder);
                       full.emplace();
                   }});
    full.reset();
    game->TakeErrors();
    EXPECT_FALSE(isKept(refused));
    Restart(game, {.Until = StartUntil::Loaded, .Meanwhile = [&](const fs::path& folder) {
                       damage(1e50)(folder);
                       fs::remove_all(folder / "refused");
                       // A plain file stands where the folder should be. Here it matters only that
                       // the game still loads.
                       Files::Replace(folder / "refused", "in the way");
                   }});
    EXPECT_TRUE(game->IsLoaded());
    game->TakeErrors();
}

/// Each copy of the profile made unreadable alike, each with a text of its own, which it gives.
std::map<std::string, std::string> DamageEveryCopy(const fs::path& folder, const std::string& tag)
{
    int copy = 0;
    ChangeEveryCopy(folder, [&](Json& profile) {
        profile["user"]["items"]["1"] = 1e300;
        // The tag makes the texts of one round unlike those of any other, so a copy kept earlier
        // cannot pass for one of this round.
        profile["user"]["sett"]["copy"] = fmt::format("{} {}", tag, ++copy);
    });
    std::map<std::string, std::string> texts;
    for (const char* name : {"user_data", "user_data_back", "user_data_last_session"})
        if (const std::optional<std::string> text = Files::Read(folder / (std::string(name) + ".json")))
            texts.emplace(*text, name);
    texts.emplace(ParseJson(Files::Read(folder / "preferences.json").value())["user_data_prefs"], "user_data_prefs");
    return texts;
}

// First come ten obstacles, six inside the folder of refused copies and four in its place. After
// each, all four refused texts must be kept under their right names, and nothing outside the data
// folder may have changed. Then the copies are too large for the room on the disk, and they must
// stay where they are until they can be kept.
TEST(StoredProfile, ARefusedCopyIsKeptWhateverStandsInTheWayAndIsNotWrittenOverUntilItIs)
{
    const TempFolder outside;
    const fs::path file = outside.Path() / "file";
    const fs::path folder = outside.Path() / "folder";
    const fs::path missing = outside.Path() / "missing";
    fs::create_directories(folder);
    // These two texts are looked at after every round; a write that followed a planted link would
    // change them.
    Files::Replace(folder / "file", "outside");
    Files::Replace(file, "outside");

    std::optional<TestGame> game(std::in_place, LOADED);
    Mark(1);
    game->Frames();
    // Copies kept under names of a clock far ahead, as after a change of its zone, but older than any other.
    const auto fromAnotherZone = [](const fs::path& refused) {
        // Eight is as many as the folder keeps. By name these would all count as newer than
        // today's copies, so the four new ones stay only if age is judged by the time of writing.
        for (int old = 0; old < 8; ++old)
        {
            const fs::path kept = refused / fmt::format("2099-01-01_00-00-0{}_user_data.json", old);
            Files::Replace(kept, fmt::format("\xEF\xBB\xBF{{\"old\": {}}}\n", old));
            // The first is 400 days old and each further one an hour younger: 9600 hours for 0,
            // 9593 for 7.
            fs::last_write_time(kept, fs::file_time_type::clock::now() - std::chrono::hours(24 * 400 - old));
        }
    };
    // Under the name that a kept copy could have.
    const fs::path stray = "2020-01-01_00-00-00_user_data.json";
    // Gives a planting that makes the folder and puts a link to the target in it. The target is
    // captured by value, as the planting runs long after this call.
    const auto linkIn = [&](const fs::path& target) {
        return [&stray, target](const fs::path& refused) {
            fs::create_directories(refused);
            fs::create_symlink(target, refused / stray);
        };
    };
    const std::pair<const char*, std::function<void(const fs::path&)>> plantings[] = {
        {"a link to a file in it", linkIn(file)},
        {"a link to a folder in it", linkIn(folder)},
        {"a dangling link in it", linkIn(missing)},
        {"a folder in it", [&](const fs::path& refused) { fs::create_directories(refused / stray / "inner"); }},
        {"a fifo in it",
         [&](const fs::path& refused) {
             fs::create_directories(refused);
             // Opening a fifo to read blocks until somebody writes to it, so a game that opened
             // this one would hang at its start.
             ASSERT_EQ(mkfifo((refused / stray).c_str(), 0600), 0);
         }},
        {"copies named from another zone in it", fromAnotherZone},
        {"a file", [&](const fs::path& refused) { Files::Replace(refused, "in the way"); }},
        {"a link to a folder", [&](const fs::path& refused) { fs::create_symlink(folder, refused); }},
        {"a link to a file", [&](const fs::path& refused) { fs::create_symlink(file, refused); }},
        {"a dangling link", [&](const fs::path& refused) { fs::create_symlink(missing, refused); }}};
    for (const auto& [planted, plant] : plantings)
    {
        SCOPED_TRACE(fmt::format("the folder of refused copies holds {}", planted));
        std::map<std::string, std::string> refused;
        Restart(game, {.Until = StartUntil::Loaded, .Meanwhile = [&](const fs::path& data) {
                           // Removes what the round before left. For a link, remove_all takes away
                           // the link and not what it points to.
                           fs::remove_all(data / "refused");
                           plant(data / "refused");
                           refused = DamageEveryCopy(data, planted);
                       }});
        game->TakeErrors();
        const std::map<std::string, std::string> kept = KeptRefused(game->DataFolder());
        // The fallback text "not kept" makes a failure name the copy that is lacking, where at
        // would throw.
        for (const auto& [text, copy] : refused)
            EXPECT_EQ(kept.contains(text) ? kept.at(text) : "not kept", copy);
        // Whatever stood in the way, a real folder has taken its place, and not a link to one.
        EXPECT_TRUE(fs::is_directory(fs::symlink_status(game->DataFolder() / "refused")));
        EXPECT_EQ(Files::Read(file), "outside");
        EXPECT_EQ(Files::Read(folder / "file"), "outside");
        // The outside folder still holds its one file, so no copy was written into it through a
        // link.
        EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
        EXPECT_FALSE(fs::exists(fs::symlink_status(missing)));
        // Two saves in a row replace both the main file and the backup, which gives the next round
        // readable profiles to damage.
        for (const int mark : {1, 2})
        {
            Mark(mark);
            game->Frames();
        }
    }

    // Where a copy cannot be kept, a file too large for the disk's room, it stands until it can be.
    std::map<std::string, std::string> refused;
    std::optional<FullDisk> room;
    Restart(game, {.Until = StartUntil::Loaded, .Meanwhile = [&](const fs::path& data) {
                       // The padding goes in first, because DamageEveryCopy notes the texts as
                       // they stand after its own change. With 600,000 characters each copy is
                       // above the 300,000 allowed below.
                       ChangeEveryCopy(
                           data, [](Json& profile) { profile["user"]["sett"]["pad"] = std::string(600'000, 'x'); });
                       refused = DamageEveryCopy(data, "too large");
                       // The limit is set last; before that, the damaged copies themselves could
                       // not be written.
                       room.emplace(300'000);
                   }});
    // Prompts a save while the refused copies cannot be put aside. The three files must still hold
    // their refused texts, although the new profile is far smaller than they are.
    Mark(2);
    game->Frames();
    Background::WaitUntilIdle();
    game->TakeErrors();
    for (const auto& [text, copy] : refused)
        if (copy != "user_data_prefs")
            EXPECT_EQ(Files::Read(game->DataFolder() / (copy + ".json")), text) << copy;
    room.reset();
    // With room again, the next save first puts the old copies aside and then writes over them, so
    // both the kept texts and mark 3 are found.
    Mark(3);
    game->Frames();
    const std::map<std::string, std::string> kept = KeptRefused(game->DataFolder());
    for (const auto& [text, copy] : refused)
        EXPECT_EQ(kept.contains(text) ? kept.at(text) : "not kept", copy);
    EXPECT_EQ(MarkIn(game->DataFolder() / "user_data.json"), 3);
    game->TakeErrors();
}

TEST(StoredProfile, AnOrdinaryFolderKeepsOnlyItsCopiesWhichEachSaveWritesOver)
{
    // Lists the names under the data folder that have to do with the profile, as paths relative to
    // it. A folder of refused copies would show up here and spoil the comparison.
    const auto entries = [](const fs::path& folder) {
        Background::WaitUntilIdle();
        std::set<std::string> names;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
            if (const std::string name = fs::relative(entry.path(), folder).string();
                name.starts_with("user_data") || name.starts_with("refused") || name.starts_with("passed_over"))
                names.insert(name);
        return names;
    };
    const std::set<std::string> copies{"user_data.json", "user_data_back.json", "user_data_last_session.json"};
    // What an earlier version of the game kept of the copies that a load did not read.
    const fs::path earlier = fs::path("passed_over") / "2020-01-01_00-00-00_user_data_back.json";
    const std::string earlierText = "\xEF\xBB\xBF" + ProfileMarked(7) + "\n";

    std::optional<TestGame> game(std::in_place, LOADED);
    for (int start = 1; start <= 4; ++start)
    {
        SCOPED_TRACE(fmt::format("start {}", start));
        Mark(start);
        game->Frames();
        Mark(start + 10);
        game->Frames();
        // The older folder is planted in the restart after the second start, so it is expected
        // from the third on.
        std::set<std::string> expected = copies;
        if (start > 2)
            expected.insert({"passed_over", earlier.string()});
        EXPECT_EQ(entries(game->DataFolder()), expected);
        Restart(game, {.Until = StartUntil::Loaded, .Meanwhile = [&](const fs::path& folder) {
                           if (start != 2)
                               return;
                           fs::create_directories(folder / earlier.parent_path());
                           Files::Replace(folder / earlier, earlierText);
                       }});
    }
    // The last start is the fourth and its second mark is 4 + 10.
    EXPECT_EQ(MarkIn(game->DataFolder() / "user_data.json"), 14);
    EXPECT_EQ(Files::Read(game->DataFolder() / earlier), earlierText);
}

TEST(StoredProfile, AFreshInstallationReportsEachMissingCopyOnce)
{
    TestGame game(LOADED);
    // The reports travel as log entries, so they can be read on the server once nothing is left
    // unsent.
    ASSERT_TRUE(WaitUntilUploaded(game));
    std::vector<std::string> reports;
    std::vector<Json> entries = game.Server().Entries(Game::User().Uid());
    for (Json& entry : entries)
        if (entry["req"]["act"] == "no_udata")
            reports.push_back(entry["req"]["data"]["error"]);

    // The order is the one in which the copies are tried at loading, with the preference last.
    EXPECT_THAT(reports, ElementsAre(HasSubstr("user_data.json"), HasSubstr("user_data_back.json"),
                                     HasSubstr("user_data_last_session.json"), "No user_data in user_data_prefs"));
    EXPECT_EQ(entries.at(0)["req"]["seq"], 1);
}

TEST(StoredProfile, WritesOnlyAfterACommitAndStampsTheTimeOnlyWhileAllowed)
{
    TestGame game(LOADED);
    const fs::path file = game.DataFolder() / "user_data.json";
    for (const bool stamps : {false, true})
    {
        LocalServiceProvider::SetSaveLastSessionTimeAvailable(stamps);
        // The value 5 cannot be mistaken for the current time, so the file shows whether the save
        // stamped its own.
        Profile().User->LastActionTime = 5;
        LocalServiceProvider::Current().Commit();
        // Removed between the commit and the frame, so a file found afterwards was written by that
        // very frame.
        fs::remove(file);
        game.Frames();
        Background::WaitUntilIdle();
        EXPECT_EQ(ParseJson(Files::Read(file).value())["user"]["last_action_tm"], stamps ? GameTime::Now() : 5);

        // No commit has come since the last save, so the file must stay away.
        fs::remove(file);
        game.Frames();
        Background::WaitUntilIdle();
        EXPECT_FALSE(fs::exists(file)) << "a frame without a commit writes nothing";
    }
}

// Five files, each with three kinds of damage: empty, cut off in the middle, and sound JSON of a
// shape that none of them has. After each restart the same player must be there with the latest
// mark, and the log must still reach the server.
TEST(StoredProfile, TheGameStartsAndSyncsWhicheverFileIsDamaged)
{
    std::optional<TestGame> game(std::in_place, LOADED);
    const std::string uid = Game::User().Uid();
    int mark = 0;
    for (const char* name : {"user_data.json", "seq.json", "logs.json", "preferences.json", "grp_1/files_crc.json"})
        for (const char* damage : {"", "[{\"req\":{\"seq", R"({"a": [true]})"})
        {
            SCOPED_TRACE(fmt::format("{} holds {}", name, damage));
            Mark(++mark);
            game->Frames();
            game->TakeErrors();
            Restart(game, {.Until = StartUntil::Loaded,
                           .Meanwhile = [&](const fs::path& folder) { Files::Replace(folder / name, damage); }});
            EXPECT_EQ(StoredMark(), mark);
            EXPECT_EQ(Game::User().Uid(), uid);
            ASSERT_TRUE(WaitUntilUploaded(*game));
        }
    EXPECT_EQ(MarksOnServer(*game).back(), mark);
    game->TakeErrors();
}

TEST(StoredProfile, KeepsThePreviousSaveAndTheFirstOfTheRun)
{
    std::optional<TestGame> game(std::in_place, LOADED);
    Mark(1);
    Restart(game, {.Until = StartUntil::Loaded});
    // The first save of the new run, which becomes the last-session copy with mark 1 and is left
    // alone by later saves.
    Execute(SaveDataOperation{});
    game->Frames();
    for (const int mark : {2, 3})
    {
        // Both marks fall into one frame and are saved together. The saves of this run hold 1, 2
        // and 3, so the backup ends at 2; if every command saved on its own, it would hold -1.
        Mark(-1);
        Mark(mark);
        game->Frames();
    }
    EXPECT_EQ(MarkIn(game->DataFolder() / "user_data.json"), 3);
    EXPECT_EQ(MarkIn(game->DataFolder() / "user_data_back.json"), 2);
    EXPECT_EQ(MarkIn(game->DataFolder() / "user_data_last_session.json"), 1);
}

TEST(StoredProfile, APauseSavesWhatNoCommandHasCommitted)
{
    std::optional<TestGame> game(std::in_place, LOADED);
    Mark(1);
    game->Frames();
    // Added past the commands, so no commit asks for a save; the pause that follows has to make
    // it.
    Profile().GetItems().AddItem(MONEY1, 55);
    game->Host().Engine().SetPaused(true);

    // Started again with Kill, so the 55 must have reached the disk by the time of the pause.
    Restart(game, {.Kill = true, .Until = StartUntil::Loaded});
    EXPECT_EQ(game->Money1(), 55);
    ASSERT_TRUE(WaitUntilUploaded(*game));
    // The saved log did not lose the mark, and the second run did not send it twice.
    EXPECT_THAT(MarksOnServer(*game), ElementsAre(1));
}

TEST(StoredProfile, AFullOrUnwritableDiskKeepsTheLastGoodCopyAndTheGameSavesAgainOnceThereIsRoom)
{
    TestGame game;
    const fs::path file = game.DataFolder() / "user_data.json";
    Mark(1);
    game.Frames();

    // The device tells of no room, and then the writes themselves fail. Once there is room, the profile reaches the
    // disk without another command.
    Device::Get().PretendedFreeMegabytes = 0;
    Mark(2);
    game.Wait(1);
    EXPECT_EQ(MarkIn(file), 1);
    EXPECT_THAT(game.Windows(), ElementsAre(HasSubstr("InfoWindow")));
    Device::Get().PretendedFreeMegabytes.reset();
    // Longer than the wait above and without a new command, so the save has to be tried again by
    // the game itself.
    game.Wait(6);
    EXPECT_EQ(MarkIn(file), 2);

    {
        // Full for as long as this block lasts. Here the device does not announce the lack of
        // room, so the write is attempted and fails.
        const FullDisk full;
        Mark(3);
        game.Wait(12);
        EXPECT_EQ(MarkIn(file), 2);
    }
    // However often it was tried meanwhile, the file is told of once.
    const auto tellsOf = [](const std::string& line) { return Strings::Contains(line, "user_data.json'"); };
    EXPECT_EQ(std::ranges::count_if(game.TakeErrors(), tellsOf), 1);
    game.Wait(6);
    EXPECT_EQ(MarkIn(file), 3);

    // A folder in its place makes the write of the backup fail, even for root.
    Device::Get().PretendedFreeMegabytes.reset();
    fs::remove(game.DataFolder() / "user_data_back.json");
    // The entry inside keeps the folder from being empty, so neither a plain remove nor a rename
    // over it can clear the way.
    fs::create_directories(game.DataFolder() / "user_data_back.json/taken");
    Mark(4);
    game.Frames(4);
    // The failed backup does not hold back the main file.
    EXPECT_EQ(MarkIn(file), 4);
    EXPECT_THAT(game.TakeErrors(), testing::Contains(HasSubstr("[WriteTextToFile]")));
}

TEST(StoredProfile, TheSequenceGoesOnFromItsFileWhenThePreferenceIsLost)
{
    TestGame game(LOADED);
    FileResourcesLoader::NoGroup().SaveJson("seq", 57);
    Preferences::Get().DeleteKey("seq");
    // The preference is gone, so a new provider reads 57 from the file and goes on with the number
    // after it.
    EXPECT_EQ(LocalServiceProvider().GetSequence(), 58);
}

TEST(ActionLogFile, BringsBackEntriesWhateverTheirTextsHoldAndSkipsAnUnreadableOne)
{
    TestGame game({.Until = StartUntil::Hosted});
    // A brace, a quote and a backslash stand in one text and a closing bracket in another.
    // Counting brackets without regard to strings would end the entry too early.
    const Json tricky{{"req", {{"act", "}\"{\\"}, {"list", {1, {{"a", "]"}}}}}}};
    // The file becomes a list of the entry, {oops} and the entry again. The middle one is no JSON,
    // and the one behind it must still be found.
    FileResourcesLoader::NoGroup().SaveJsonString("logs", fmt::format("[{0},{{oops}}, {0}]", tricky.dump()));

    ActionLog log;
    log.Load();
    EXPECT_THAT(log.Oldest(10), ElementsAre(RawJson(tricky), RawJson(tricky)));
    EXPECT_EQ(log.Size(), 2u);
}

TEST(FileStore, TakesADownloadedCopyOnlyWhileItIsNewerAndReadable)
{
    TestGame game({.Until = StartUntil::Hosted});
    FileVersionsByGroup& group = FileResourcesLoader::GetGroup(7);
    // The version of the table that comes with the game, against which a downloaded one is
    // measured.
    const std::int64_t builtIn = FileResourcesLoader::GetGroup(1).GetFromResources("sett");
    const auto duration = [&] { return group.LoadJson<Settings>("sett").value().SaveDuration; };
    const int builtInDuration = duration();

    // The same version is not newer, so the built-in table still counts and 77 is not seen.
    group.SaveFileWithVersion("sett", R"({"save_duration": 77})", builtIn);
    EXPECT_EQ(duration(), builtInDuration);
    group.SaveFileWithVersion("sett", R"({"save_duration": 77})", builtIn + 1);
    EXPECT_EQ(duration(), 77);
    EXPECT_EQ(Files::Read(game.DataFolder() / "grp_7/sett.json"), "\xEF\xBB\xBF{\"save_duration\": 77}\n");

    // Newer than both others but cut off. The built-in table answers again, and not the 77 that
    // this text replaced.
    group.SaveFileWithVersion("sett", R"({"save_duration": [])", builtIn + 2);
    EXPECT_EQ(duration(), builtInDuration);
    // Loaded a second time to show that the unreadable copy is reported once and not at each load.
    EXPECT_EQ(duration(), builtInDuration);
    EXPECT_THAT(game.TakeErrors(), SizeIs(1));
    // A new object has to read the versions from disk, so the refused version was dropped there
    // too.
    EXPECT_EQ(FileVersionsByGroup(7).GetMax("sett"), builtIn);

    // Three kinds of line ending, of which the pair counts as one.
    group.SaveFileWithVersion("words", "a\r\nb\rc\nd", 1);
    EXPECT_THAT(group.LoadLines("words").value(), ElementsAre("a", "b", "c", "d"));
    // A folder without a number after the prefix is not taken for a saved group.
    fs::create_directories(game.DataFolder() / "grp_x");
    EXPECT_THAT(FileResourcesLoader::GetSavedGroupsNums(), ElementsAre(7));
    FileResourcesLoader::ClearAllGroups();
    EXPECT_EQ(group.LoadText("words"), std::nullopt);
}

TEST(FileStore, ARefusedWriteDoesNotKeepTheNewVersion)
{
    TestGame game({.Until = StartUntil::Hosted});
    FileVersionsByGroup& group = FileResourcesLoader::GetGroup(1);
    // A folder with something in it stands at the path of the file, so the write is bound to fail.
    fs::create_directories(group.GetJsonPath("extra") / "taken");
    group.SaveFileWithVersion("extra", "{}", 5);
    // Had version 5 been kept without its text, the group would claim a table that it does not
    // hold.
    EXPECT_EQ(group.GetMax("extra"), 0);
    EXPECT_THAT(game.TakeErrors(), SizeIs(1));
}

TEST(FileStore, AnUpdateOfTheGameClearsTheDownloadedGroupsOnce)
{
    TestGame game(LOADED);
    const std::string current(Build::Version());
    // Nothing stored and an older version both clear the groups; the current one and a newer one
    // leave the folder and the stored version as they were.
    for (const auto& [stored, clears] :
         {std::pair("", true), std::pair("0.0.1", true), std::pair(current.c_str(), false), std::pair("99.0.0", false)})
    {
        fs::create_directories(game.DataFolder() / "grp_3");
        Preferences::Get().SetString("stat_ver", stored);
        Game::MobileServiceProvider().TryClearOldStaticData();
        EXPECT_EQ(fs::exists(game.DataFolder() / "grp_3"), !clears) << stored;
        EXPECT_EQ(Preferences::Get().GetString("stat_ver"), clears ? current : stored);

        // The version stored now is no longer older, so a second call must leave the folder alone.
        fs::create_directories(game.DataFolder() / "grp_3");
        Game::MobileServiceProvider().TryClearOldStaticData();
        EXPECT_TRUE(fs::exists(game.DataFolder() / "grp_3")) << stored;
    }
}

TEST(FileStore, DrawsGroupsByWeight)
{
    TestEngine engine;
    const auto table =
        FromJsonText<GroupsProbability>(R"({"a": {"id": 4, "ver": 70}, "b": {"id": 5}, "c": {"id": 6, "ver": 30}})");
    std::map<int, int> drawn;
    for (int draw = 0; draw < 1000; ++draw)
        ++drawn[table.GetRandomGroup()];
    // With a weight of 70 out of 100, about 700 of 1000 draws are expected. The standard deviation
    // is about 14.5, so 60 leaves room for roughly four of them.
    EXPECT_NEAR(drawn[4], 700, 60);
    // Group 5 has no weight and is never drawn.
    EXPECT_EQ(drawn[4] + drawn[6], 1000);
    // An empty table falls back to group 1.
    EXPECT_EQ(GroupsProbability().GetRandomGroup(), 1);
}

TEST(StaticDataRefresh, ReadsFilesByTheirLengthInUtf16Units)
{
    TestEngine engine;
    UpdateStaticDataOperation::Response answer;
    // Each header gives name, version and length, and the next header follows the body directly.
    // The first body has 4 units: one for the letter, one for the line feed and two for the emoji,
    // against 7 bytes in UTF-8. A wrong count would shift all that follows.
    answer.UpdateFromRawResponse("3;100\nlang_ru;7;4\nЯ\n😀../user_data;9;2\n{}sett;2;2\n{}sett;3;0\n");

    EXPECT_EQ(answer.ModelData.Time, 100);
    // The name that climbs out of its folder and the entry of length 0 are refused with one error
    // each, so sett stays at version 2.
    EXPECT_THAT(answer.Files, SizeIs(2));
    EXPECT_EQ(answer.Files["lang_ru"].Data, "Я\n😀");
    EXPECT_EQ(answer.Files["sett"].Version, 2);
    EXPECT_THAT(engine.TakeErrors(), SizeIs(2));

    // Empty, without a line end, lacking a field, not a number, longer than the text that is left,
    // and below zero.
    for (const char* text : {"", "3;100", "3\n", "x;1\n", "3;1\nsett;1\n", "3;1\nsett;1;3\n{}", "3;1\nsett;1;-9\n{}"})
        EXPECT_ANY_THROW(answer.UpdateFromRawResponse(text)) << text;
}

TEST(StaticDataRefresh, WaitsWithSavingWhileTheTablesAreRead)
{
    TestGame game(LOADED);
    game.Server().AnswerWith("getrawfiles", "3;100\nextra;7;2\n{}");
    // Locked before the update begins, so the answer arrives while saving is not allowed.
    StaticDataUpdater::LockStaticFiles();
    const Promise<bool> refresh = StaticDataUpdater::Update();
    game.Wait(1);
    // The answer has had time to come, yet no version of the new table is known.
    EXPECT_EQ(FileResourcesLoader::GetGroup(1).GetMax("extra"), 0);

    StaticDataUpdater::UnlockStaticFiles();
    // No frame passes after the unlocking, so the waiting refresh must finish within that call.
    EXPECT_TRUE(refresh.Value());
    EXPECT_EQ(FileVersionsByGroup(1).GetMax("extra"), 7);
    // Both numbers come from the first line of the answer, "3;100".
    EXPECT_EQ(FileResourcesLoader::GetGroup(1).LoadText("model_data"), R"({"ver":3,"time":100})");
}

}
}
