/*
 * Drives the game from outside, first through text commands answered in JSON, then by running the
 * built programs as separate processes. The command tests keep a `TestGame` in this process and
 * hand it one line at a time. The program tests go through `RunProgram`, which returns the exit
 * status and everything printed, so that refusals and help texts can be checked as a user would
 * see them.
 */
#include "drive/Commands.h"
#include "engine/base/Files.h"
#include "support/game/TestGame.h"

#include <cstdio>
#include <filesystem>
#include <map>

#include <fmt/core.h>
#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

namespace tillwave
{
namespace
{

using testing::HasSubstr;

struct Outcome
{
    // What `pclose` returns, not the plain exit code: a program that exits with 2 gives 512 here.
    // Compare it only with 0.
    int Status = 0;
    std::string Output;
};

/// Runs one of the programs that are built beside this one, with no input and no display.
Outcome RunProgram(const std::string& commandLine)
{
    // The link leads to the running test program, so its neighbours are found whatever the working
    // directory is.
    const std::string folder = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    // The folder is quoted because it may contain spaces. The command line is not, so that the
    // shell splits it into arguments. Errors are merged into the output, since refusals may be
    // printed to either stream.
    const std::string command =
        fmt::format("env -u DISPLAY -u WAYLAND_DISPLAY '{}'/{} </dev/null 2>&1", folder, commandLine);
    FILE* pipe = popen(command.c_str(), "r");
    Outcome outcome;
    // `letter` is an int so that EOF stays distinct from the byte 0xFF. Reading to the end before
    // `pclose` keeps the program from blocking on a full pipe.
    for (int letter = std::fgetc(pipe); letter != EOF; letter = std::fgetc(pipe))
        outcome.Output += static_cast<char>(letter);
    outcome.Status = pclose(pipe);
    return outcome;
}

/// Every file below the folder, with what it holds and when it was last written.
std::map<std::string, std::pair<std::string, std::filesystem::file_time_type>> Snapshot(
    const std::filesystem::path& folder)
{
    // Ordered by path, so two snapshots compare equal whatever order the folder is walked in.
    std::map<std::string, std::pair<std::string, std::filesystem::file_time_type>> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files[entry.path().string()] = {Files::Read(entry.path()).value_or(""), entry.last_write_time()};
    return files;
}

TEST(Commands, PlayTheFirstStepsAndSayWhatCannotBeDone)
{
    TestGame game({.Until = StartUntil::Loaded});
    Commands commands(game);
    const auto run = [&](const std::string& line) { return ParseJson(commands.Run(line)); };
    // The steps build on each other: the terms must be on screen before they can be tapped, and
    // accepting them leads to location 1, where the pile of money lies.
    EXPECT_THAT(run("wait 3")["buttons"], testing::Contains("AcceptTerms"));
    run("tap AcceptTerms");
    EXPECT_EQ(run("wait 5")["location"], 1);
    run("walk CashRegisterPile");
    EXPECT_GT(run("wait 1")["money1"], 0);

    const std::filesystem::path picture = game.DataFolder() / "shop.png";
    EXPECT_EQ(run("shot " + picture.string())["ok"], true);
    // These are the first four bytes of a PNG file. A picture that was not written reads as empty
    // text and fails here.
    EXPECT_THAT(Files::Read(picture).value_or(""), testing::StartsWith("\x89PNG"));

    // An unknown command, bad numbers, and names that are not there must each come back as an
    // answer with an error, not end the run.
    for (const char* line : {"fly", "wait soon", "wait -1", "tap Nothing", "walk Nowhere", "auto 1 1000"})
    {
        const Json answer = run(line);
        EXPECT_TRUE(answer["ok"] == false && answer.contains("error")) << line;
    }
}

TEST(Commands, OneSeedGivesOneRun)
{
    // Each call builds and destroys a whole game, so the second run can inherit nothing from the
    // first through it.
    const auto play = [] {
        TestGame game({.Seed = 7});
        Commands commands(game);
        std::string answers;
        for (int stretch = 0; stretch < 10; ++stretch)
            answers += commands.Run("auto 6");
        return answers;
    };
    // The answers of all ten stretches are compared as one text, so a difference along the way
    // shows even if both runs end alike.
    EXPECT_EQ(play(), play());
}

TEST(Programs, RefuseBadInputWithOneLine)
{
    // Stays alive throughout the test, since it is the copy that holds the data folder one of the
    // cases asks for.
    TestGame running({.Until = StartUntil::Hosted});
    const TempFolder unused;
    const std::string elsewhere = " --data-dir " + unused.Path().string();
    // Each command line is paired with a piece of the expected message. `nother copy` leaves out
    // its first letter to match either capitalisation.
    const std::pair<std::string, const char*> cases[] = {
        {"tillwave --colour red", "--colour"},
        {"tillwave --size 5x5", "WIDTHxHEIGHT"},
        {"tillwave --launch-vars " + (unused.Path() / "vars.json").string(), "cannot read"},
        {"tillwave" + elsewhere, "display"},
        {"tillwave-drive --data-dir /proc/tillwave", "/proc/tillwave"},
        {"tillwave-drive --data-dir " + running.DataFolder().string(), "nother copy"},
        {"tillwave-drive --server http://example.com" + elsewhere, "https"},
    };
    // Taken once the first copy is up. It includes the write times, so rewriting a file with the
    // same content would be noticed too.
    const auto before = Snapshot(running.DataFolder());
    for (const auto& [commandLine, reason] : cases)
    {
        const Outcome outcome = RunProgram(commandLine);
        EXPECT_NE(outcome.Status, 0) << commandLine;
        EXPECT_THAT(outcome.Output, HasSubstr(reason));
        // Exactly one line break: the reason alone, without a usage text or trace after it.
        EXPECT_EQ(std::ranges::count(outcome.Output, '\n'), 1) << outcome.Output;
    }

    // The second copy has not so much as touched the first one's files.
    EXPECT_EQ(Snapshot(running.DataFolder()), before);
}

TEST(Programs, NameThemselvesInTheirHelp)
{
    // Declared as `std::string` because the list holds plain character pointers, which could not
    // be joined with `+` below.
    for (const std::string name : {"tillwave", "tillwave-drive", "tillwave-server"})
    {
        const Outcome outcome = RunProgram(name + " --help");
        EXPECT_EQ(outcome.Status, 0) << name;
        EXPECT_THAT(outcome.Output, HasSubstr("Usage: " + name + " [OPTIONS]")) << outcome.Output;
    }
}

}
}
