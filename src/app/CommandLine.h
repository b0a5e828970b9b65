#pragma once

#include "app/GameHost.h"

#include <functional>

namespace CLI
{
class App;
}

namespace tillwave
{

/// The whole of a `main` that hosts the game. It reads the options that all such programs take into `options`, and
/// those that `addOptions` adds, and then runs `program`. A wrong option or an exception gives one line and a non-zero
/// result.
int RunProgram(int argc, char** argv, const std::string& description, HostOptions& options,
               const std::function<void(CLI::App&)>& addOptions, const std::function<void()>& program);

}
