// The game against what players and machines do to it: kills at any moment, damaged files, a finger that presses
// anything, and a look at what it leaves on disk and sends away.

#include "core/Game.h"
#include "core/GameReloader.h"
#include "drive/AutoPlayer.h"
#include "engine/assets/Content.h"
#include "engine/base/Files.h"
#include "engine/base/Process.h"
#include "engine/base/Random.h"
#include "engine/base/Strings.h"
#include "foundation/BuildSettings.h"
#include "foundation/GameLogger.h"
#include "gameplay/map/TutorController.h"
#include "platform/standins/DesktopStore.h"
#include "player/UserData.h"
#include "server/GameServer.h"
#include "service/sockets/UserSockets.h"
#include "service/staticfiles/FileResourcesLoader.h"
#include "service/staticfiles/StaticDataFileName.h"
#include "support/TestEngine.h"
#include "support/game/TestGame.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <thread>

#include <fcntl.h>
#include <fmt/core.h>
#include <gmock/gmock.h>
#include <nlohmann/json.hpp>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tillwave
{
namespace
{

namespace fs = std::filesystem;
using testing::Each;
using testing::HasSubstr;
using testing::Not;

/// A whole number from the environment, for the longer runs that a developer asks for.
int FromEnvironment(const char* name, int otherwise)
{
    const char* text = std::getenv(name);
    return text ? Strings::Parse<int>(text).value_or(otherwise) : otherwise;
}

/// Where the programs under test are.
fs::path ProgramFolder()
{
    return fs::read_symlink("/proc/self/exe").parent_path();
}

/// How a program under test is started.
struct Start
{
    /// Its standard error, the log.
    const char* Log = "/dev/null";
    /// No file can grow from the start.
    bool OnFullDisk = false;
    /// The data folder is seen through a read-only mount.
    bool ReadOnly = false;
};

/// Writes a whole small file, as the kernel's files under /proc want it.
bool WriteFile(const char* path, const std::string& text)
{
    const int file = open(path, O_WRONLY | O_CLOEXEC);
    const bool isWritten = file >= 0 && write(file, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    if (file >= 0)
        close(file);
    return isWritten;
}

/// In the child after a fork: mounts `folder` read-only over itself, in a namespace of the child's own, so that no
/// mount outlives it and no root is needed. Without root the child becomes root of a user namespace of its own, where
/// the mount keeps the flags that the file system had.
bool SeeReadOnly(const fs::path& folder)
{
    const uid_t uid = getuid();
    const gid_t gid = getgid();
    if (unshare(CLONE_NEWNS | (uid == 0 ? 0 : CLONE_NEWUSER)) != 0)
        return false;
    if (uid != 0 &&
        !(WriteFile("/proc/self/setgroups", "deny") && WriteFile("/proc/self/uid_map", fmt::format("0 {} 1", uid)) &&
          WriteFile("/proc/self/gid_map", fmt::format("0 {} 1", gid))))
        return false;

    struct statvfs facts;
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 || statvfs(folder.c_str(), &facts) != 0 ||
        mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0)
        return false;
    unsigned long kept = 0;
    for (const auto [has, flag] : {std::pair{ST_NOSUID, MS_NOSUID},
                                   {ST_NODEV, MS_NODEV},
                                   {ST_NOEXEC, MS_NOEXEC},
                                   {ST_NOATIME, MS_NOATIME},
                                   {ST_NODIRATIME, MS_NODIRATIME},
                                   {ST_RELATIME, MS_RELATIME}})
        if (facts.f_flag & has)
            kept |= flag;
    return mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY | kept, nullptr) == 0;
}

/// In the child after a fork: runs the program with these arguments, as `start` says. The limit on files and the
/// ignored signal hold on in the program.
[[noreturn]] void Exec(const Start& start, std::vector<std::string> arguments)
{
    std::freopen(start.Log, "w", stderr);
    // The test may also fill the disk later, which must only fail the writes.
    std::signal(SIGXFSZ, SIG_IGN);
    std::optional<FullDisk> full;
    if (start.OnFullDisk)
        full.emplace();

    std::vector<char*> words;
    for (std::string& argument : arguments)
        words.push_back(argument.data());
    words.push_back(nullptr);
    execv(words.front(), words.data());
    _exit(127);
}

/// `tillwave-drive` in a process of its own, which the test may kill at any moment.
class DriveProcess
{
public:
    DriveProcess(const fs::path& dataFolder, int seed, Start start = {})
    {
        // A game that has died must fail the test, and not end it when the test writes to it.
        std::signal(SIGPIPE, SIG_IGN);
        int toChild[2];
        int fromChild[2];
        if (pipe(toChild) != 0 || pipe(fromChild) != 0)
            throw std::system_error(errno, std::generic_category());

        const std::string program = ProgramFolder() / "tillwave-drive";
        const std::string folder = dataFolder.string();
        const std::string seedText = std::to_string(seed);
        pid = fork();
        if (pid == 0)
        {
            dup2(toChild[0], STDIN_FILENO);
            dup2(fromChild[1], STDOUT_FILENO);
            for (const int end : {toChild[0], toChild[1], fromChild[0], fromChild[1]})
                close(end);
            if (start.ReadOnly && !SeeReadOnly(dataFolder))
            {
                std::perror("Cannot mount the data folder read-only");
                _exit(126);
            }
            Exec(start, {program, "--data-dir", folder, "--seed", seedText});
        }
        close(toChild[0]);
        close(fromChild[1]);
        input = fdopen(toChild[1], "w");
        output = fdopen(fromChild[0], "r");
    }

    ~DriveProcess()
    {
        if (pid > 0)
            Kill();
        if (input)
            std::fclose(input);
        std::fclose(output);
    }

    void Send(const std::string& line)
    {
        std::fputs((line + "\n").c_str(), input);
        std::fflush(input);
    }

    /// The answer to the line; null when the process is gone.
    Json Ask(const std::string& line)
    {
        Send(line);
        std::string answer;
        for (int letter = std::fgetc(output); letter != EOF && letter != '\n'; letter = std::fgetc(output))
            answer += static_cast<char>(letter);
        return answer.empty() ? Json() : ParseJson(answer);
    }

    void Kill()
    {
        ::kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        pid = -1;
    }

    /// Ends the input, which quits the game, and gives the exit status; a negative one for a signal.
    int Quit()
    {
        std::fclose(std::exchange(input, nullptr));
        int status = 0;
        waitpid(std::exchange(pid, -1), &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    }

    /// From now on no file of the game can grow.
    void FillDisk() const
    {
        const rlimit none{0, RLIM_INFINITY};
        if (prlimit(pid, RLIMIT_FSIZE, &none, nullptr) != 0)
            throw std::system_error(errno, std::generic_category(), "Cannot limit the size of files");
    }

private:
    pid_t pid = -1;
    FILE* input = nullptr;
    FILE* output = nullptr;
};

/// What the stored profile holds that play only ever adds to: each object's level, and the gems, which the automatic
/// player never spends.
std::map<std::string, int> ProgressOnDisk(const fs::path& dataFolder)
{
    std::map<std::string, int> progress;
    const std::optional<std::string> text = Files::Read(dataFolder / "user_data.json");
    if (!text)
        return progress;
    const Json user = ParseJson(*text).value("user", Json::object());
    const Json maps = user.value("maps", Json::object()).value("maps", Json::object());
    for (const auto& [location, map] : maps.items())
    {
        const Json objects = map.value("objects", Json::object());
        for (const auto& [name, object] : objects.items())
            progress[location + "/" + name] = object.value("l", 0);
    }
    progress["gems"] = user.value("items", Json::object()).value("2", 0);
    return progress;
}

std::vector<std::string> LostProgress(const std::map<std::string, int>& before, const std::map<std::string, int>& now)
{
    std::vector<std::string> lost;
    for (const auto& [what, value] : before)
        if (const auto found = now.find(what); found == now.end() || found->second < value)
            lost.push_back(fmt::format("{} was {}, is {}", what, value, found == now.end() ? 0 : found->second));
    return lost;
}

TEST(Kills, EveryRestartLoadsAndKeepsWhatWasSaved)
{
    const int kills = FromEnvironment("TILLWAVE_KILLS", 20);
    const TempFolder folder;
    std::mt19937 random(1);
    std::uniform_int_distribution<int> milliseconds(20, 700);
    std::map<std::string, int> saved;

    for (int kill = 0; kill < kills; ++kill)
    {
        SCOPED_TRACE(fmt::format("start {}", kill + 1));
        DriveProcess game(folder.Path(), kill + 1);
        const Json started = game.Ask("wait 8");
        ASSERT_EQ(started.value("loaded", false), true) << started.dump();
        EXPECT_EQ(started.value("errors", -1), 0);
        EXPECT_THAT(LostProgress(saved, ProgressOnDisk(folder.Path())), testing::IsEmpty());

        game.Send("auto 600");
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds(random)));
        game.Kill();
        saved = ProgressOnDisk(folder.Path());
    }

    DriveProcess game(folder.Path(), 0);
    ASSERT_EQ(game.Ask("wait 8").value("loaded", false), true);
    const Json played = game.Ask("auto 120");
    EXPECT_EQ(played.value("errors", -1), 0);
    EXPECT_THAT(LostProgress(saved, ProgressOnDisk(folder.Path())), testing::IsEmpty());
    EXPECT_GT(ProgressOnDisk(folder.Path()).size(), 1u) << "nothing was ever bought";
}

/// Runs the windowed game for that long without a display, and then closes it as a desktop would. Gives its exit
/// status, a negative one for a signal, or nothing when it ended before it was closed.
std::optional<int> PlayWindowed(const fs::path& dataFolder, std::chrono::seconds seconds, Start start)
{
    const pid_t pid = fork();
    if (pid == 0)
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::freopen("/dev/null", "w", stdout);
        Exec(start, {ProgramFolder() / "tillwave", "--data-dir", dataFolder.string()});
    }

    int status = 0;
    for (const auto end = std::chrono::steady_clock::now() + seconds; std::chrono::steady_clock::now() < end;)
    {
        if (waitpid(pid, &status, WNOHANG) == pid)
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ::kill(pid, SIGTERM);
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

/// Whether the driver answered, with the game loaded.
bool IsLoaded(const Json& answer)
{
    return answer.is_object() && answer.value("loaded", false);
}

TEST(FullDisk, TheGameAndTheDriverPlayOnWithTheirLogOnItAndKeepWhatWasSaved)
{
    const TempFolder folder;
    const Start logOnFullDisk{.Log = "/dev/full"};
    std::map<std::string, int> saved;
    {
        DriveProcess game(folder.Path(), 1, logOnFullDisk);
        ASSERT_TRUE(IsLoaded(game.Ask("wait 8")));
        game.Ask("auto 120");
        game.Ask("wait 2");
        saved = ProgressOnDisk(folder.Path());
        ASSERT_GT(saved.size(), 1u) << "nothing was ever bought";

        // Under the game and its built-in server, which fail to write the profile, the action log and the database.
        game.FillDisk();
        const Json played = game.Ask("auto 60");
        EXPECT_TRUE(IsLoaded(played)) << played.dump();
        EXPECT_EQ(game.Quit(), 0);
    }
    EXPECT_THAT(LostProgress(saved, ProgressOnDisk(folder.Path())), testing::IsEmpty());

    // Started on it, where the built-in server cannot open its database, they play offline.
    const Start onFullDisk{.Log = "/dev/full", .OnFullDisk = true};
    {
        DriveProcess game(folder.Path(), 2, onFullDisk);
        const Json started = game.Ask("wait 8");
        EXPECT_TRUE(IsLoaded(started)) << started.dump();
        EXPECT_TRUE(IsLoaded(game.Ask("auto 30")));
        EXPECT_EQ(game.Quit(), 0);
    }
    EXPECT_EQ(PlayWindowed(folder.Path(), std::chrono::seconds(8), onFullDisk), 0);
    EXPECT_THAT(LostProgress(saved, ProgressOnDisk(folder.Path())), testing::IsEmpty());

    // With room again, play goes on from there, and is saved.
    DriveProcess game(folder.Path(), 3, logOnFullDisk);
    EXPECT_TRUE(IsLoaded(game.Ask("wait 8")));
    game.Ask("auto 60");
    EXPECT_EQ(game.Quit(), 0);
    EXPECT_THAT(LostProgress(saved, ProgressOnDisk(folder.Path())), testing::IsEmpty());
}

TEST(ReadOnlyDisk, TheDriverPlaysWhatItHoldsAndChangesNothing)
{
    const TempFolder folder;
    {
        DriveProcess game(folder.Path(), 1);
        ASSERT_TRUE(IsLoaded(game.Ask("wait 8")));
        game.Ask("auto 60");
        EXPECT_EQ(game.Quit(), 0);
    }
    const std::map<std::string, int> saved = ProgressOnDisk(folder.Path());

    DriveProcess game(folder.Path(), 2, {.ReadOnly = true});
    EXPECT_TRUE(IsLoaded(game.Ask("wait 8")));
    EXPECT_TRUE(IsLoaded(game.Ask("auto 30")));
    EXPECT_EQ(game.Quit(), 0);
    EXPECT_EQ(ProgressOnDisk(folder.Path()), saved);
}

/// Where a link in the data folder may lead: each name to a file or a folder of its own outside, or to nothing there.
class Elsewhere
{
public:
    /// Plants each name as a link to a file of its own, or to a folder with a file in it, or to a missing one.
    void Plant(const fs::path& dataFolder, const std::vector<std::string>& names, fs::file_type kind)
    {
        for (const std::string& name : names)
        {
            const fs::path target = folder.Path() / std::to_string(targets.size());
            const fs::path file = kind == fs::file_type::directory ? target / "file" : target;
            if (kind != fs::file_type::not_found)
            {
                Files::Replace(file, "outside", Files::Access::Everyone);
                fs::permissions(file, fs::perms(0644));
                fs::permissions(target, kind == fs::file_type::directory ? fs::perms(0755) : fs::perms(0644));
            }
            fs::create_directories((dataFolder / name).parent_path());
            fs::remove_all(dataFolder / name);
            fs::create_symlink(target, dataFolder / name);
            targets.push_back({name, target, kind});
        }
    }

    /// What has changed outside: a file or folder that was written, made or changed in its mode.
    std::vector<std::string> Changes() const
    {
        std::vector<std::string> changes;
        for (const Target& each : targets)
        {
            std::vector<std::string> found;
            const auto note = [&](const fs::path& path) {
                const fs::file_status status = fs::symlink_status(path);
                found.push_back(
                    fmt::format("{} {:o} {}", fs::relative(path, each.Path.parent_path()).string(),
                                static_cast<int>(status.permissions()),
                                fs::is_regular_file(status) ? Files::Read(path).value_or("").substr(0, 16) : ""));
            };
            if (fs::exists(fs::symlink_status(each.Path)))
                note(each.Path);
            if (fs::is_directory(fs::symlink_status(each.Path)))
                for (const fs::directory_entry& entry : fs::recursive_directory_iterator(each.Path))
                    note(entry.path());

            const std::string name = each.Path.filename();
            std::vector<std::string> planted;
            if (each.Kind == fs::file_type::regular)
                planted = {name + " 644 outside"};
            else if (each.Kind == fs::file_type::directory)
                planted = {name + " 755 ", name + "/file 644 outside"};
            std::ranges::sort(found);
            if (found != planted)
                changes.push_back(fmt::format("through {}: {}", each.Name, Strings::Join(found, ", ")));
        }
        return changes;
    }

private:
    struct Target
    {
        std::string Name;
        fs::path Path;
        fs::file_type Kind;
    };

    TempFolder folder;
    std::vector<Target> targets;
};

/// Every file, and every folder, that the game, the driver and the built-in server write in the data folder or change
/// the mode of. A link in the place of any is damage: not followed, and the game plays on.
TEST(Links, InTheDataFolderAreNeverFollowedAndTheGamePlaysOn)
{
    std::vector<std::string> files{"lock",
                                   "server/server.db",
                                   "server/server.db-wal",
                                   "server/server.db-shm",
                                   "server/server.db-journal",
                                   "server/certificate.pem",
                                   "server/key.pem"};
    for (const char* name : {"user_data.json", "user_data_back.json", "user_data_last_session.json", "preferences.json",
                             "seq.json", "logs.json", "credentials.json", "grp_1/files_crc.json",
                             "grp_1/model_data.json", "phone/notifications.json", "phone/picture.png"})
        for (const char* ending : {"", ".tmp"})
            files.push_back(name + std::string(ending));
    const std::vector<std::string> folders{"Logs", "phone", "grp_1"};
    const std::vector<std::string> server{"server"};

    // The data folder itself may be reached through a link that the user gives.
    const TempFolder folder;
    const fs::path data = folder.Path() / "data";
    fs::create_directories(data);
    fs::create_symlink(data, folder.Path() / "named");
    // A server folder that gives way starts afresh, as a server that lost its database would, and the game registers
    // with it again.
    const auto play = [&] {
        DriveProcess game(folder.Path() / "named", 1);
        const Json started = game.Ask("wait 8");
        EXPECT_TRUE(IsLoaded(started)) << started.dump();
        const Json played = game.Ask("auto 60");
        EXPECT_TRUE(IsLoaded(played)) << played.dump();
        // A picture that the driver is asked to put into the data folder.
        game.Ask("shot " + (data / "phone/picture.png").string());
        EXPECT_EQ(game.Quit(), 0);
    };
    play();
    for (const std::string& name : files)
        if (!name.ends_with(".tmp") && !name.ends_with("-wal") && !name.ends_with("-shm") &&
            !name.ends_with("-journal"))
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(data / name))) << name;

    struct Planting
    {
        const std::vector<std::string>& Names;
        fs::file_type Kind;
        const char* To;
    };
    for (const Planting& planting :
         {Planting{files, fs::file_type::regular, "files"}, Planting{files, fs::file_type::not_found, "nothing"},
          Planting{folders, fs::file_type::directory, "folders"},
          Planting{folders, fs::file_type::not_found, "nothing"},
          Planting{server, fs::file_type::directory, "a folder"},
          Planting{server, fs::file_type::not_found, "nothing"}})
    {
        SCOPED_TRACE(fmt::format("{} as links to {}", Strings::Join(planting.Names, ", "), planting.To));
        Elsewhere elsewhere;
        elsewhere.Plant(data, planting.Names, planting.Kind);
        play();
        EXPECT_THAT(elsewhere.Changes(), testing::IsEmpty());
        // What the game writes at every save is a real file again, also where a link stood for its temporary file.
        for (const char* name : {"user_data.json", "user_data_last_session.json", "seq.json", "logs.json"})
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(data / name))) << name;
        EXPECT_TRUE(fs::is_directory(fs::symlink_status(data))) << "the data folder itself";
    }
}

/// Every file that the game keeps in its folder, apart from its logs and the built-in server's.
std::vector<fs::path> StoredFiles(const fs::path& dataFolder)
{
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dataFolder))
    {
        const fs::path relative = fs::relative(entry.path(), dataFolder);
        const std::string top = relative.begin()->string();
        if (entry.is_regular_file() && top != "server" && top != "Logs" && top != "lock")
            files.push_back(relative);
    }
    return files;
}

bool IsJsonObject(const fs::path& file)
{
    try
    {
        return ParseJson(Files::Read(file).value_or("")).is_object();
    }
    catch (const JsonError&)
    {
        return false;
    }
}

/// Downloaded tables begin with it.
constexpr std::string_view UTF8_MARK = "\xEF\xBB\xBF";

/// `json` with every value `depth` levels down that is of the type `kind` replaced by `by`.
Json Replaced(Json json, int depth, Json::value_t kind, const Json& by)
{
    if (!json.is_structured())
        return json;
    for (Json& value : json)
    {
        if (depth > 1)
            value = Replaced(value, depth - 1, kind, by);
        else if (value.type() == kind)
            value = by;
    }
    return json;
}

/// Copies of a stored text that parse but lack parts, or hold parts of the wrong type, down to the parts that the game
/// reads; none for a text that does not parse.
std::vector<std::string> WellFormedDamages(const std::string& text)
{
    Json json;
    try
    {
        json = ParseJson(text.starts_with(UTF8_MARK) ? text.substr(UTF8_MARK.size()) : text);
    }
    catch (const JsonError&)
    {
        return {};
    }
    using Kind = Json::value_t;
    const std::pair<Kind, Json> retypings[] = {{Kind::object, Json::object()},
                                               {Kind::object, Json()},
                                               {Kind::object, Json::array({1})},
                                               {Kind::object, "x"},
                                               {Kind::string, Json::array()},
                                               {Kind::string, 7},
                                               {Kind::number_unsigned, "x"},
                                               {Kind::number_unsigned, -1},
                                               {Kind::number_unsigned, Json::object()},
                                               {Kind::boolean, "x"},
                                               {Kind::array, Json::object({{"1", 1}})}};
    std::vector<std::string> damages{"{}", "null"};
    for (int depth = 1; depth <= 3; ++depth)
        for (const auto& [kind, by] : retypings)
            damages.push_back(JsonText(Replaced(json, depth, kind, by)));
    // And each part of the record, such as the profile's user, missing alone.
    if (json.is_object())
        for (const auto& [key, record] : json.items())
            if (record.is_object())
                for (const auto& [part, value] : record.items())
                {
                    Json without = json;
                    without[key].erase(part);
                    damages.push_back(JsonText(without));
                }
    std::ranges::sort(damages);
    damages.erase(std::ranges::unique(damages).begin(), damages.end());
    std::erase(damages, JsonText(json));
    return damages;
}

/// Each damage of each file, then each kind of damage to all files at once. Every case starts twice, so that what the
/// first start saved is started from too.
TEST(DamagedFiles, TheGameGoesOnFromTheBestCopyAndNeverOverwritesAGoodOne)
{
    // The short form tries an eighth of the well-formed damages of each file, a different eighth for the next file.
    const bool everyDamage = FromEnvironment("TILLWAVE_ALL_DAMAGES", 0) != 0;
    std::optional<TestGame> game(std::in_place);
    ASSERT_TRUE(AutoPlayer(*game).PlayUntil([&] { return game->TutorStep() >= 4; }, 300));
    game->Wait(3);
    // Downloaded copies of the tables that the game cannot start without, newer than those it was built with. A damaged
    // copy is forgotten, so they are downloaded again before each case.
    const auto download = [] {
        FileVersionsByGroup& tables = FileResourcesLoader::GetGroup(1);
        for (const char* table : {StaticDataFileName::ITEMS, StaticDataFileName::SETTINGS, StaticDataFileName::ENTITIES,
                                  StaticDataFileName::MAP_DATAS})
            tables.SaveFileWithVersion(table, tables.LoadTextFromResources(table).value(),
                                       tables.GetFromResources(table) + 1);
    };
    download();
    const std::vector<fs::path> files = StoredFiles(game->DataFolder());
    ASSERT_THAT(files, testing::Contains(fs::path("preferences.json")));

    const std::string uid = Game::User().Uid();
    const std::map<std::string, int> progress = ProgressOnDisk(game->DataFolder());
    const std::string garbage = "\x9f\x00\xff{\"user\":[\x01";
    const std::vector<std::optional<std::string>> damages{
        std::nullopt,     "", "{\"user\": {\"maps\": {\"cur", garbage, R"({"user": 5, "uid": [], "1": {"a": null}})",
        R"({"user": {}})"};

    struct Case
    {
        std::vector<fs::path> Files;
        std::vector<std::optional<std::string>> Damages;
    };
    std::vector<Case> cases;
    std::size_t turn = 0;
    for (const fs::path& file : files)
    {
        std::vector<std::optional<std::string>> own = damages;
        const std::vector<std::string> wellFormed =
            WellFormedDamages(Files::Read(game->DataFolder() / file).value_or(""));
        for (std::size_t index = 0; index < wellFormed.size(); ++index)
            if (everyDamage || index % 8 == turn % 8)
                own.emplace_back(wellFormed[index]);
        ++turn;
        for (const std::optional<std::string>& damage : own)
            cases.push_back({{file}, {damage}});
    }
    // All at once: the whole profile is lost then, but nothing may crash or stall.
    for (const std::optional<std::string>& damage : damages)
        cases.push_back({files, std::vector(files.size(), damage)});

    const auto startAndPlay = [&](const std::function<void(const fs::path&)>& meanwhile) {
        try
        {
            Restart(game, {.Until = StartUntil::Loaded, .Meanwhile = meanwhile});
        }
        catch (const DriveError& error)
        {
            return testing::AssertionFailure()
                   << error.what() << "; errors: " << Strings::Join(game->TakeErrors(), "; ");
        }
        game->TakeErrors();
        if (!AutoPlayer(*game).PlayUntil([&] { return game->CanSteer(); }, 60))
            return testing::AssertionFailure() << "the player cannot steer";
        game->Wait(2);
        game->TakeErrors();
        return testing::AssertionSuccess();
    };

    for (const Case& damaged : cases)
    {
        const bool isAll = damaged.Files.size() > 1;
        const std::optional<std::string>& first = damaged.Damages.front();
        SCOPED_TRACE(fmt::format("{} {}", isAll ? "every file" : damaged.Files.front().string(),
                                 first ? "holds " + first->substr(0, 300) : "is missing"));
        download();
        ASSERT_TRUE(startAndPlay([&](const fs::path& folder) {
            for (std::size_t index = 0; index < damaged.Files.size(); ++index)
                if (const std::optional<std::string>& damage = damaged.Damages[index])
                    Files::Replace(folder / damaged.Files[index], *damage);
                else
                    fs::remove(folder / damaged.Files[index]);
        }));
        ASSERT_TRUE(startAndPlay({})) << "at the second start";

        for (const char* copy : {"user_data.json", "user_data_back.json"})
            EXPECT_TRUE(IsJsonObject(game->DataFolder() / copy)) << copy;
        if (isAll)
            continue;
        // One damaged copy of the profile leaves the others, which hold as much.
        EXPECT_THAT(LostProgress(progress, ProgressOnDisk(game->DataFolder())), testing::IsEmpty());
        if (damaged.Files.front() != "credentials.json")
            EXPECT_EQ(Game::User().Uid(), uid);
    }
}

TEST(DamagedFiles, OfTheContentAreLoggedWithTheFileAndWhatThePlayerSees)
{
    struct Case
    {
        const char* File;
        const char* Sees;
    };
    for (const Case& each : {Case{"Scenes/Map_2.json", "sees an empty world"},
                             Case{"Static/grp_1/items.json", "left on the loading screen"}})
    {
        SCOPED_TRACE(each.File);
        TestGame game({.Until = StartUntil::Hosted});
        const TempFolder content;
        Files::Replace(content.Path() / each.File, R"({"children": [{"name": )");
        Content::Mount(content.Path());
        game.Start(StartUntil::Started);
        for (int round = 0; round < 2; ++round)
        {
            game.AcceptTerms();
            game.Wait(20);
        }
        Content::Unmount(content.Path());

        const std::vector<std::string> errors = game.TakeErrors();
        EXPECT_THAT(errors, testing::Contains(HasSubstr(each.File)));
        EXPECT_THAT(errors, testing::Contains(HasSubstr(each.Sees)));
        EXPECT_EQ(game.Location(), 0);
    }
}

TEST(Finger, PressesAnythingAndTheShopCanStillBeFinished)
{
    const int minutes = FromEnvironment("TILLWAVE_FINGER_MINUTES", 4);
    TestGame game;
    std::mt19937 random(3);
    const auto chance = [&](int percent) { return std::uniform_int_distribution<int>(0, 99)(random) < percent; };

    for (double end = game.Seconds() + minutes * 60; game.Seconds() < end;)
    {
        const std::vector<std::string> buttons = game.Buttons();
        if (chance(2))
            game.Away(std::uniform_int_distribution<int>(1, 90)(random));
        else if (chance(1))
            GameReloader::Reload(false, true);
        else if (chance(8))
            game.Back();
        else if (!buttons.empty() && chance(60))
            game.TryTap(buttons[std::uniform_int_distribution<std::size_t>(0, buttons.size() - 1)(random)]);
        else
            AutoPlayer(game).Play(1);
        game.Frames(std::uniform_int_distribution<int>(1, 20)(random));
        game.TakeErrors();
    }

    // Whatever was left open, an ordinary player gets back to the shop and finishes it.
    const bool finished = AutoPlayer(game).PlayUntil(
        [&] { return game.TutorStep() >= TutorController::TUTOR_COMPLETE_SHOP || game.Location() > 1; }, 40 * 60);
    EXPECT_TRUE(finished) << "tutorial step " << game.TutorStep() << ", locks " << Strings::Join(game.Locks(), ", ");
    game.Wait(3);
    EXPECT_THAT(game.Locks(), testing::IsEmpty());
    game.TakeErrors();
}

TEST(Secrets, StayInTheOwnersFilesAndOutOfTheLogsTheReportsAndThePlainPreferences)
{
    std::optional<TestGame> game(std::in_place);

    // A purchase paid while the game was away is taken up with its receipt at the next start.
    DesktopStore& store = Process::Get<DesktopStore>();
    const std::string product = store.Products().front().Definition.Id;
    store.Pay(product);
    const Json receipt = ParseJson(store.Find(product).value().Receipt.value());
    const std::string signature = ParseJson(receipt.at("Payload").get<std::string>()).at("signature");
    Restart(game);
    // It has no record of what it was for, so it is credited as its bank position gives.
    EXPECT_THAT(game->TakeErrors(), testing::ElementsAre(HasSubstr("metaPaymentIsEmpty")));
    ASSERT_TRUE(AutoPlayer(*game).PlayUntil([&] { return game->TutorStep() >= 3; }, 300));

    // Its name is all that a subscription to the player's pushes asks for. A broken socket logs where it reconnects.
    const std::vector<ServerSocketChannel> channels = Game::User().Channels().All;
    ASSERT_THAT(channels, Not(testing::IsEmpty()));
    const auto subscribers = [&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return game->Server().Subscribers(Game::User().Uid());
    };
    game->Server().CloseSockets();
    ASSERT_TRUE(game->WaitUntil([&] { return subscribers() == 0; }));
    ASSERT_TRUE(game->WaitUntil([&] { return subscribers() > 0; }));
    Game::GameLogger().Save();
    Game::GameLogger().SendLogs(true, LogType::COMMON, false);
    game->Wait(5);

    std::vector<std::string> secrets{BuildSettings::Instance().SigningSalt, BuildSettings::Instance().PurchaseSalt,
                                     signature};
    const Json credentials = ParseJson(Files::Read(game->DataFolder() / "credentials.json").value());
    for (const char* key : {"auth_key", "mauth_key"})
        secrets.push_back(credentials.at(key));
    for (const ServerSocketChannel& channel : channels)
        secrets.push_back(channel.Name);

    std::vector<std::string> texts;
    for (const fs::directory_entry& log : fs::directory_iterator(game->DataFolder() / "Logs"))
        texts.push_back(Files::Read(log.path()).value_or(""));
    for (const server::Report& report : game->Server().Reports())
        texts.push_back(report.Text);
    ASSERT_THAT(texts, Not(testing::IsEmpty()));
    const std::string preferences = Files::Read(game->DataFolder() / "preferences.json").value();

    for (const std::string& secret : secrets)
    {
        ASSERT_GE(secret.size(), 6u);
        EXPECT_THAT(texts, Each(Not(HasSubstr(secret))));
        EXPECT_THAT(preferences, Not(HasSubstr(secret)));
    }

    // Nor may anyone else read the files that hold them.
    std::vector<std::string> readable;
    for (const fs::directory_entry& file : fs::recursive_directory_iterator(game->DataFolder()))
        if (file.is_regular_file() &&
            (file.status().permissions() & (fs::perms::group_all | fs::perms::others_all)) != fs::perms::none)
            readable.push_back(fs::relative(file.path(), game->DataFolder()));
    EXPECT_THAT(readable, testing::ElementsAre("server/certificate.pem"));
}

}
}
