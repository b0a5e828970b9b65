/*
 * Turns command-line arguments into HostOptions, runs the caller's program and reports failures as
 * one line on the error stream. The options write straight into the caller's `options` while CLI11
 * parses, so `program` must read them from there and not from copies taken earlier. The two
 * helpers reject bad values by throwing CLI::ValidationError, which ends in the same handler as an
 * exception from `program` itself.
 */
#include "app/CommandLine.h"

#include "engine/base/Files.h"
#include "engine/base/Strings.h"
#include "platform/storage/DataFolder.h"
#include "social/SocialJson.h"

#include <iostream>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

namespace tillwave
{
namespace
{

constexpr int SMALLEST_SIDE = 64;
constexpr int LARGEST_SIDE = 8192;

glm::ivec2 ParseSize(const std::string& text)
{
    const std::vector<std::string> sides = Strings::Split(text, 'x');
    // A side that is not a number becomes 0, which is below SMALLEST_SIDE and so fails the check
    // below. "540x960" gives {540, 960}; a lone "540" gives {540, 540}, which only the count of
    // sides rejects.
    const glm::ivec2 size(Strings::Parse<int>(sides.front()).value_or(0),
                          Strings::Parse<int>(sides.back()).value_or(0));
    if (sides.size() != 2 || glm::clamp(size, SMALLEST_SIDE, LARGEST_SIDE) != size)
        throw CLI::ValidationError("--size", "expected WIDTHxHEIGHT, such as 540x960");
    return size;
}

RawJson ReadLaunchVars(const std::string& file)
{
    const std::optional<std::string> text = Files::Read(file);
    if (!text)
        throw CLI::ValidationError("--launch-vars", "cannot read " + file);
    const RawJson vars = SocialJson::Parse(*text);
    if (!vars->is_object())
        throw CLI::ValidationError("--launch-vars", file + " does not hold a JSON object");
    return vars;
}

}

int RunProgram(int argc, char** argv, const std::string& description, HostOptions& options,
               const std::function<void(CLI::App&)>& addOptions, const std::function<void()>& program)
{
    // Outside the try block, since the handler at the end prints it too.
    const std::string name = std::filesystem::path(argv[0]).filename();
    try
    {
        CLI::App app(description, name);
        app.set_version_flag("--version", "Tillwave " + std::string(Build::Version()));
        app.add_option("--data-dir", options.DataFolder, "Where the game keeps its files")->type_name("DIR");
        app.add_option("--server", options.Server, "The game server; a built-in one when left out")->type_name("URL");
        app.add_option("--ca-file", options.CaFile, "A certificate to trust for that server")->type_name("FILE");
        app.add_option_function<std::string>(
               "--size", [&](const std::string& text) { options.Engine.ScreenSize = ParseSize(text); },
               "The size of the picture")
            ->type_name("WxH");
        app.add_option_function<std::string>(
               "--launch-vars", [&](const std::string& file) { options.LaunchVars = ReadLaunchVars(file); },
               "Start as a social network's page would, with this JSON object")
            ->type_name("FILE");
        addOptions(app);
        try
        {
            app.parse(argc, argv);
        }
        catch (const CLI::Success& answered)
        {
            // CLI11 throws Success for --help and --version. exit() prints the answer and returns
            // zero, without running the program; real parse errors go on to the outer handler.
            return app.exit(answered);
        }

        if (options.DataFolder.empty())
            options.DataFolder = DataFolder::DefaultPath();
        program();
        return EXIT_SUCCESS;
    }
    catch (const std::exception& error)
    {
        std::cerr << name << ": " << error.what() << '\n';
        return EXIT_FAILURE;
    }
}

}
