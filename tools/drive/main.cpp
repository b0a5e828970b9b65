#include "app/CommandLine.h"
#include "drive/Commands.h"
#include "drive/Driver.h"
#include "engine/assets/Content.h"
#include "engine/base/Strings.h"

#include <chrono>
#include <iostream>

#include <CLI/CLI.hpp>

int main(int argc, char** argv)
{
    using namespace tillwave;

    HostOptions options;
    std::int64_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::filesystem::path scene;
    bool verbose = false;
    const auto addOptions = [&](CLI::App& app) {
        app.add_option("--seed", options.Engine.Seed, "The seed of all randomness")->type_name("N");
        app.add_option("--now", now, "The device's clock at the start")->type_name("UNIXTIME");
        app.add_option("--scene", scene, "Open this scene instead of the game")
            ->type_name("FILE")
            ->check(CLI::ExistingFile);
        app.add_flag("--verbose", verbose, "Also print debug lines");
        app.footer(DescribeCommands());
    };

    return RunProgram(argc, argv, "Plays Tillwave without a window, on a virtual clock.", options, addOptions, [&] {
        options.Engine.Calendar = VirtualCalendar{now};
        options.Engine.PrintFrom = verbose ? LogLevel::Debug : LogLevel::Warning;
        Driver driver(options);
        if (scene.empty())
            driver.Host().Start();
        else
        {
            Content::Mount(std::filesystem::absolute(scene).parent_path());
            driver.Host().Start(scene.stem());
        }

        Commands commands(driver);
        for (std::string line; std::getline(std::cin, line);)
            if (!Strings::Trim(line).empty())
                std::cout << commands.Run(line) << std::endl;
        driver.Quit();
    });
}
