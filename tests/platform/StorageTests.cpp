/*
 * Checks that saved data lands where it should, stays private to its owner and reads back sensibly
 * when damaged, and that the device and debug console turn down malformed input. The storage cases
 * share a fixture that gives each test its own engine, temporary folder and preferences path. Most
 * write through one object and read through a second one on the same path, so what is compared has
 * been through the disk.
 */
#include "engine/base/Files.h"
#include "platform/device/DebugConsole.h"
#include "platform/device/Device.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Preferences.h"
#include "platform/storage/ProtectedStorage.h"
#include "support/TestEngine.h"

#include <cstdlib>

#include <gmock/gmock.h>

namespace tillwave
{
namespace
{

using testing::ElementsAre;

// Members are built in the order they are declared, so `folder` has to stay above `file`, which
// takes its path from it.
struct Storage : testing::Test
{
    TestEngine engine;
    TempFolder folder;
    std::filesystem::path file = folder.Path() / "preferences.json";
};

TEST_F(Storage, ADataFolderBelongsToOneCopyAtATime)
{
    // Held in an optional so that the claim on the folder can be ended halfway through the test by
    // `reset()`.
    std::optional<DataFolder> first(std::in_place, folder.Path() / "new/data");
    EXPECT_THROW(DataFolder(folder.Path() / "new/data"), std::runtime_error);
    EXPECT_THROW(first->PathOf("../elsewhere"), std::invalid_argument);
    first.reset();
    EXPECT_NO_THROW(DataFolder(folder.Path() / "new/data"));

    // With a plain file where a parent folder would have to be, `preferences.json/data` cannot be
    // created.
    Files::Replace(file, "not a folder");
    EXPECT_THROW(DataFolder(file / "data"), std::runtime_error);
}

TEST_F(Storage, ADataFolderAndWhatIsWrittenInItAreTheOwnersAlone)
{
    namespace fs = std::filesystem;
    const fs::path older = folder.Path() / "older";
    fs::create_directories(older);
    // Opened to everyone first, so the constructor has to narrow a folder that already exists, not
    // just create one with the right mode.
    fs::permissions(older, fs::perms::all);
    // A write that was killed left its temporary file readable by all.
    Files::Replace(older / "user_data.json.tmp", "{}", Files::Access::Everyone);
    // Set explicitly, because the mode a new file gets also depends on the process's umask.
    fs::permissions(older / "user_data.json.tmp", fs::perms::all);

    for (const fs::path& path : {folder.Path() / "new/data", older})
    {
        const DataFolder data(path);
        EXPECT_EQ(fs::status(path).permissions(), fs::perms::owner_all) << path;
    }
    // The leftover has this file's name plus `.tmp`. A write that took it over with its mode would
    // end up readable by all instead of 0600.
    Files::Replace(older / "user_data.json", "{}");
    EXPECT_EQ(fs::status(older / "user_data.json").permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(Storage, PreferencesKeepWhatWasSavedAndWriteOnlyChanges)
{
    Preferences written(file);
    // Too large for 32 bits, whose signed maximum is 2,147,483,647, so a value cut to an int on
    // the way would show.
    written.SetInt("time", 5'000'000'000);
    written.SetString("name", "Åsa");
    written.SetInt("Bonus/1", 1);
    written.DeleteKeysStartingWith("Bonus/");
    written.Save();

    const Preferences read(file);
    EXPECT_EQ(read.GetLong("time"), 5'000'000'000);
    EXPECT_EQ(read.GetString("name"), "Åsa");
    // The key exists but holds text, so asking for a number gives the fallback.
    EXPECT_EQ(read.GetInt("name", 7), 7);
    EXPECT_FALSE(read.HasKey("Bonus/1"));

    // With the file gone, a write would show by bringing it back. Setting the value that is
    // already held must not count as a change.
    std::filesystem::remove(file);
    written.SetString("name", "Åsa");
    written.Save();
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(Storage, DamagedFilesReadAsEmpty)
{
    // Empty, cut short, not UTF-8, and valid JSON of the wrong shape. The last one does have an
    // `a`, but its value is an object, which neither reader accepts.
    for (const char* text : {"", "{\"a\": 1", "\xff\xfe", "[1]", "7", R"({"a": {"b": []}})"})
    {
        Files::Replace(file, text);
        Files::Replace(folder.Path() / "credentials.json", text);
        EXPECT_FALSE(Preferences(file).HasKey("a")) << text;
        EXPECT_EQ(ProtectedStorage::InFile(folder.Path())->Read("a"), std::nullopt) << text;
    }
    // A key that is not text is no key, and leaves the whole record in doubt.
    for (const char* text : {R"({"a": "x", "b": 7})", R"({"a": "x", "b": null})", R"({"a": "x", "b": true})"})
    {
        Files::Replace(folder.Path() / "credentials.json", text);
        EXPECT_EQ(ProtectedStorage::InFile(folder.Path())->Read("a"), std::nullopt) << text;
    }
}

TEST_F(Storage, PreferencesThatCouldNotBeSavedAreSavedLater)
{
    Preferences preferences(file);
    preferences.SetInt("a", 1);
    // This makes `preferences.json` itself a folder with something in it, which a file cannot
    // replace, so the next save fails.
    std::filesystem::create_directories(file / "in the way");
    preferences.Save();
    std::filesystem::remove_all(file);
    // Nothing is set between the two saves, so this one writes only if the failed one left the
    // change pending.
    preferences.Save();
    EXPECT_EQ(Preferences(file).GetInt("a"), 1);
}

TEST_F(Storage, WithoutAKeyringCredentialsGoToAnOwnerOnlyFile)
{
    // Points at a socket that does not exist, so no keyring can be reached. The final 1 overwrites
    // an address inherited from the desktop session.
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent", 1);
    const auto storage = ProtectedStorage::InKeyring(folder.Path());
    storage->Write("auth_key", "secret");
    storage->Write("gone", "soon");
    storage->Erase("gone");

    using std::filesystem::perms;
    // `status` needs no qualifier: it is found through its argument, a `std::filesystem::path`.
    EXPECT_EQ(status(folder.Path() / "credentials.json").permissions(), perms::owner_read | perms::owner_write);
    // A new object has to find the key, so it comes from the file and not from the memory of the
    // first.
    EXPECT_EQ(ProtectedStorage::InKeyring(folder.Path())->Read("auth_key"), "secret");
    EXPECT_EQ(ProtectedStorage::InFile(folder.Path())->Read("gone"), std::nullopt);
}

TEST(Device, OpensWebAddressesOnly)
{
    TestEngine engine;
    // Only the last passes: the others have another scheme, look like an option, are empty or
    // contain a space. The scheme is matched in either case, and the address is handed on as
    // written.
    for (const char* url : {"file:///etc/passwd", "--help", "", "https://a.example/ b", "HTTPS://a.example/terms"})
        Device::Get().OpenUrl(url);
    EXPECT_THAT(Device::Get().OpenedUrls, ElementsAre("HTTPS://a.example/terms"));
}

TEST(Device, TellsTheLanguageOfALocale)
{
    // Portuguese is told from the language part alone here, while `zh_TW` needs its region to
    // become Traditional. `C` names no language.
    EXPECT_EQ(LanguageOfLocale("pt_BR.UTF-8"), SystemLanguage::Portuguese);
    EXPECT_EQ(LanguageOfLocale("zh_TW"), SystemLanguage::ChineseTraditional);
    EXPECT_EQ(NameOf(LanguageOfLocale("C.UTF-8")), "Unknown");
}

TEST(DebugConsole, RunsACommandOnlyWithAllItsParameters)
{
    TestEngine engine;
    std::vector<std::string> given;
    // The handler refers to the local `given`, so the command has to be removed before this test
    // ends.
    DebugConsole::AddCommand({"give", "", {"item", "count"}, [&](const auto& words) { given = words; }});

    EXPECT_FALSE(DebugConsole::Execute("give shoes"));
    // Extra spaces make no empty words, and the handler gets the parameters without the command's
    // name.
    EXPECT_TRUE(DebugConsole::Execute(" give  shoes 3"));
    EXPECT_THAT(given, ElementsAre("shoes", "3"));
    DebugConsole::RemoveCommand("give");
    EXPECT_FALSE(DebugConsole::Execute("give shoes 3"));
}

}
}
