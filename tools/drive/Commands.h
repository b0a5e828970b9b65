#pragma once

#include <string>

namespace tillwave
{

class Driver;

/// The commands with a word on each, for the program's help.
std::string DescribeCommands();

/// Carries out one line of input and gives its answer: one line of JSON with "ok" and the state of the game.
std::string RunCommand(Driver& driver, const std::string& line);

}
