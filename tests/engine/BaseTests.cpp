/*
 * Tests the base layer that saved data passes through: fields mapped to JSON, the JSON parser with
 * its limits, file access and gzip. Line and Receipt are small sample types whose Describe
 * functions name their fields, which reading and writing both follow. The file tests work in
 * temporary folders and check not just the result but also that whatever lies outside the kept
 * folder is left alone.
 */
#include "engine/base/Encoding.h"
#include "engine/base/Fields.h"
#include "engine/base/Files.h"
#include "support/TestEngine.h"

#include <fcntl.h>
#include <fmt/core.h>
#include <gmock/gmock.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

namespace tillwave
{
namespace
{

struct Line
{
    int ItemId = 0;
    std::optional<int> Discount;

    static void Describe(Fields<Line>& fields)
    {
        // Written even when it is 0, unlike the other fields, which are left out at their default.
        fields.Add("id", &Line::ItemId, Write::Always);
        // Optional, so a discount of 0 differs from none and is written.
        fields.Add("disc", &Line::Discount);
    }
};

struct Receipt : Line
{
    std::string Note;
    float Rate = 0;
    OrderedMap<int, std::shared_ptr<Line>> Lines;

    static void Describe(Fields<Receipt>& fields)
    {
        // Comes first so that the inherited fields are written before the type's own.
        fields.Inherit<Line>();
        fields.Add("note", &Receipt::Note);
        fields.Add("rate", &Receipt::Rate);
        fields.Add("lines", &Receipt::Lines);
    }
};

TEST(Fields, ReadLenientlyAndWriteWhatIsNotDefaultInOrder)
{
    // An unknown name, a null and an empty list in place of a map are all accepted. A number in
    // quotes is read as a number and 12 as text. Fields are written in the order described, not
    // the order read, but map entries keep their order: 9 stays before 2, and its null stays too.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"unknown": 1, "note": null, "lines": []})", R"({"id":0})"},
        {R"({"rate": 0.1, "note": 12, "disc": 0, "id": "7"})", R"({"id":7,"disc":0,"note":"12","rate":0.1})"},
        {R"({"lines": {"9": {"id": 1}, "2": null}})", R"({"id":0,"lines":{"9":{"id":1},"2":null}})"},
    };
    for (const auto& [read, written] : cases)
        EXPECT_EQ(ToJsonText(FromJsonText<Receipt>(read)), written);
}

TEST(Fields, RefuseWhatDoesNotFitAndSayWhere)
{
    // 3000000000 does not fit an int, which ends at 2147483647. The path in the message leads
    // through the map key to the field. The endless brackets must end in an error rather than
    // exhaust the stack.
    const std::pair<std::string, const char*> cases[] = {
        {R"({"lines": {"3": {"id": 3000000000}}})", "lines.3.id: the number is out of range"},
        {R"({"lines": {"x": {}}})", "lines.x: the key is not a number"},
        {R"({"note": {}})", "note: expected text"},
        {std::string(100'000, '['), "nested too deeply"},
    };
    for (const auto& [text, problem] : cases)
        EXPECT_THAT([&text = text] { FromJsonText<Receipt>(text); },
                    testing::ThrowsMessage<JsonError>(testing::HasSubstr(problem)));
}

TEST(ParseJson, ReadsFourMegabytesOfSmallObjectsAndMembers)
{
    constexpr std::size_t BYTES = 4 << 20;
    std::string list = "[{}";
    while (list.size() < BYTES)
        list += ",{}";
    // Each object takes three characters with its bracket or comma, so "[{},{}" has 6 and holds 7
    // / 3 = 2.
    EXPECT_EQ(ParseJson(list + "]").size(), (list.size() + 1) / 3);

    // A key that comes again keeps its first place and takes the last value, in a long object as in a short one.
    std::string object = R"({"again": 0)";
    // Counts "again" from the start, so the key added last has the value members - 1, and the
    // repeated "again" adds nothing to the size.
    int members = 1;
    for (; object.size() < BYTES; ++members)
        object += fmt::format(R"(,"{}": {})", members, members);
    const Json read = ParseJson(object + R"(, "again": 1})");
    ASSERT_EQ(read.size(), static_cast<std::size_t>(members));
    EXPECT_EQ(read.begin().key(), "again");
    EXPECT_EQ(read.begin().value(), 1);
    EXPECT_EQ(read.back(), members - 1);
    EXPECT_EQ(ParseJson(R"({"a": 1, "b": 2, "a": 3})").dump(), R"({"a":3,"b":2})");
}

TEST(ParseJson, RefusesNestingBeyondAHundredLevels)
{
    const auto nested = [](int levels, const std::string& open, const std::string& inner, const std::string& close) {
        std::string text;
        for (int level = 0; level < levels; ++level)
            text += open;
        text += inner;
        for (int level = 0; level < levels; ++level)
            text += close;
        return text;
    };
    // What counts is how many lists and objects surround a value: 100 are allowed. The 101 empty
    // lists pass because the innermost has just 100 around it, but a 1 inside makes that 101.
    // Lists and objects count together, as 50 and 51 show.
    const std::pair<std::string, bool> cases[] = {
        {nested(100, "[", "1", "]"), true},          {nested(101, "[", "", "]"), true},
        {nested(101, "[", "1", "]"), false},         {nested(100, R"({"a": )", "{}", "}"), true},
        {nested(101, R"({"a": )", "1", "}"), false}, {nested(50, "[", nested(51, R"({"a": )", "1", "}"), "]"), false},
    };
    for (const auto& [text, isAllowed] : cases)
        if (isAllowed)
            EXPECT_NO_THROW(ParseJson(text)) << text;
        else
            EXPECT_THAT([&text = text] { ParseJson(text); },
                        testing::ThrowsMessage<JsonError>(testing::StrEq("nested too deeply")))
                << text;
}

TEST(ParseJson, RefusesMoreValuesThanAsked)
{
    // The list, 1, the inner list, 2, the object and its "a": six values.
    const std::string text = R"([1, [2], {"a": null}])";
    EXPECT_EQ(ParseJson(text, 6).size(), 3u);
    EXPECT_THAT([&] { ParseJson(text, 5); },
                testing::ThrowsMessage<JsonError>(testing::StrEq("holds too many values")));
    // Empty lists count as values too: six of them exceed five.
    EXPECT_THAT([] { ParseJson("[[[[[[]]]]]]", 5); }, testing::Throws<JsonError>());
    EXPECT_EQ(ParseJson("7", 1), 7);
}

TEST(Files, AFailedReplacementLeavesTheOldFileAndPathsCannotLeaveTheirFolder)
{
    const TempFolder folder;
    const auto file = folder.Path() / "deep/save.json";
    Files::Replace(file, "old");
    // A folder with something in it takes the temporary name that Replace needs, so the
    // replacement fails before the old file is touched.
    std::filesystem::create_directories(file.string() + ".tmp/in the way");
    EXPECT_THROW(Files::Replace(file, "new"), std::system_error);
    EXPECT_EQ(Files::Read(file), "old");

    // Empty, absolute and climbing paths are refused, also when the climb comes after a harmless
    // step down. Two dots within a name are no climb.
    for (const char* path : {"", "/etc/passwd", "../a", "a/../../b"})
        EXPECT_FALSE(Files::StaysInside(path)) << path;
    EXPECT_TRUE(Files::StaysInside("a/b..c"));
}

/// A file outside the folder under test, whose text and mode must stay as they are whatever is done through a link.
struct Outside
{
    std::filesystem::path File;

    void ExpectUnchanged() const
    {
        EXPECT_EQ(Files::Read(File), "outside") << File;
        EXPECT_EQ(std::filesystem::status(File).permissions(), std::filesystem::perms(0644)) << File;
    }
};

TEST(Files, KeptFilesAndFoldersFollowNoLinkAndALinkInAFilesPlaceGivesWay)
{
    namespace fs = std::filesystem;
    const TempFolder folder;
    const fs::path away = folder.Path() / "away";
    const fs::path kept = folder.Path() / "kept";
    fs::create_directories(away / "folder");
    fs::create_directories(kept);
    const Outside outside{away / "file"};
    const fs::path missing = away / "missing";
    for (const fs::path& file : {outside.File, away / "folder/file"})
    {
        Files::Replace(file, "outside", Files::Access::Everyone);
        // Sets the mode outright, so the later comparison does not depend on how Replace or the
        // umask left it.
        fs::permissions(file, fs::perms(0644));
    }

    // The second target does not exist. Following a link to it would create the file, which the
    // last check of the round would notice.
    for (const fs::path& target : {outside.File, missing})
    {
        SCOPED_TRACE(target);
        // The temporary name is a link as well, because writing through that one would change the
        // target just the same.
        for (const char* name : {"save.json", "save.json.tmp"})
            fs::create_symlink(target, kept / name);
        EXPECT_EQ(Files::ReadKept(kept / "save.json"), std::nullopt);
        Files::Replace(kept / "save.json", "new");
        EXPECT_EQ(Files::Read(kept / "save.json"), "new");
        EXPECT_FALSE(fs::is_symlink(kept / "save.json"));
        EXPECT_FALSE(fs::exists(fs::symlink_status(kept / "save.json.tmp")));

        fs::create_symlink(target, kept / "lock");
        // With O_CREAT the link is replaced by a new file of its own; without it, as for the
        // journal below, opening fails with ELOOP.
        const int lock = Files::Open(kept / "lock", O_RDONLY | O_CREAT, 0600);
        EXPECT_GE(lock, 0);
        close(lock);
        EXPECT_FALSE(fs::is_symlink(kept / "lock"));
        fs::create_symlink(target, kept / "journal");
        EXPECT_EQ(Files::Open(kept / "journal", O_RDWR), -1);
        EXPECT_EQ(errno, ELOOP);

        fs::create_symlink(target, kept / "database");
        // Here the link stands in for a folder on the way to the file, and that is refused even
        // with O_CREAT.
        EXPECT_EQ(Files::Open(kept / "database/file", O_RDWR | O_CREAT, 0600), -1);
        // The next target uses the same names again.
        for (const char* name : {"journal", "database", "save.json", "lock"})
            fs::remove(kept / name);
        outside.ExpectUnchanged();
        EXPECT_FALSE(fs::exists(missing));
    }

    // A folder in the way, reached through a link, is neither written into nor changed.
    fs::permissions(away / "folder", fs::perms(0755));
    for (const fs::path& target : {away / "folder", missing})
    {
        SCOPED_TRACE(target);
        fs::create_symlink(target, kept / "Logs");
        EXPECT_THROW(Files::Replace(kept / "Logs/log", "new"), std::system_error);
        EXPECT_EQ(Files::ReadKept(kept / "Logs/file"), std::nullopt);
        // Plain Read does follow the link, which proves that the file was there for ReadKept to
        // turn down.
        EXPECT_EQ(Files::Read(kept / "Logs/file"), target == missing ? std::nullopt : std::optional("outside"));

        std::error_code error;
        // Replaces the link by a real folder that its owner alone may enter; the linked folder
        // keeps its 0755.
        Files::MakePrivateFolder(kept / "Logs", error);
        EXPECT_FALSE(error) << error.message();
        EXPECT_EQ(fs::symlink_status(kept / "Logs").type(), fs::file_type::directory);
        EXPECT_EQ(fs::status(kept / "Logs").permissions(), fs::perms::owner_all);
        fs::remove_all(kept / "Logs");
    }
    EXPECT_EQ(fs::status(away / "folder").permissions(), fs::perms(0755));
    EXPECT_EQ(Files::Read(away / "folder/file"), "outside");
    EXPECT_FALSE(fs::exists(missing));
}

TEST(Encoding, GzipComesBackWholeOrNotAtAll)
{
    const std::string text(100'000, 'x');
    const std::string packed = Gzip(text);
    // The second argument is the largest size accepted: the exact size passes and one byte less
    // gives nothing. Packed data cut short by a byte gives nothing either, rather than the part
    // that could be read.
    EXPECT_EQ(Gunzip(packed, text.size()), text);
    EXPECT_FALSE(Gunzip(packed, text.size() - 1));
    EXPECT_FALSE(Gunzip(packed.substr(0, packed.size() - 1), text.size()));
}

}
}
