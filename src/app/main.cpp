/*
 * Starts the desktop game: RunProgram fills the options, and the lambda then creates the window,
 * the host and the loop that joins them.
 */
#include "app/CommandLine.h"
#include "app/WindowLoop.h"
#include "engine/render/Display.h"
#include "platform/device/Device.h"

#include <random>

int main(int argc, char** argv)
{
    using namespace tillwave;

    HostOptions options{.IsInteractive = true,
                        .Engine = {.Seed = std::random_device()(), .PrintFrom = LogLevel::Error}};
    return RunProgram(
        argc, argv, "Run a shop: stock the stands, serve the customers and grow.", options, [](CLI::App&) {},
        [&] {
            Display display({.Title = "Tillwave", .Size = options.Engine.ScreenSize});
            GameHost host(options);
            // Set after the host, which installs a new Device, and before Start, so that the first
            // scene finds them.
            Device::Get().Facts.GraphicsDeviceName = display.Device().Name;
            Device::Get().Facts.MaxTextureSize = display.Device().MaxTextureSize;
            WindowLoop loop(host.Engine(), display);
            host.Start();
            loop.Run();
        });
}
