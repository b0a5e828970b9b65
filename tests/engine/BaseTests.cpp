#include "engine/base/Encoding.h"
#include "engine/base/Fields.h"
#include "engine/base/Files.h"
#include "support/TestEngine.h"

#include <gmock/gmock.h>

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
        fields.Add("id", &Line::ItemId, Write::Always);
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
        fields.Inherit<Line>();
        fields.Add("note", &Receipt::Note);
        fields.Add("rate", &Receipt::Rate);
        fields.Add("lines", &Receipt::Lines);
    }
};

TEST(Fields, ReadLenientlyAndWriteWhatIsNotDefaultInOrder)
{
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

TEST(Files, AFailedReplacementLeavesTheOldFileAndPathsCannotLeaveTheirFolder)
{
    const TempFolder folder;
    const auto file = folder.Path() / "deep/save.json";
    Files::Replace(file, "old");
    std::filesystem::create_symlink("/dev/full", file.string() + ".tmp");
    EXPECT_THROW(Files::Replace(file, "new"), std::system_error);
    EXPECT_EQ(Files::Read(file), "old");

    for (const char* path : {"", "/etc/passwd", "../a", "a/../../b"})
        EXPECT_FALSE(Files::StaysInside(path)) << path;
    EXPECT_TRUE(Files::StaysInside("a/b..c"));
}

TEST(Encoding, GzipComesBackWholeOrNotAtAll)
{
    const std::string text(100'000, 'x');
    const std::string packed = Gzip(text);
    EXPECT_EQ(Gunzip(packed, text.size()), text);
    EXPECT_FALSE(Gunzip(packed, text.size() - 1));
    EXPECT_FALSE(Gunzip(packed.substr(0, packed.size() - 1), text.size()));
}

}
}
