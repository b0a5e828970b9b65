#pragma once

#include <memory>
#include <string>

namespace tillwave
{

class AutoPlayer;
class Driver;

/// The commands with a word on each, for the program's help.
std::string DescribeCommands();

/// Carries out lines of input on one game. Its automatic player remembers from one `auto` to the next, as one player
/// would over a recording's short steps.
class Commands
{
public:
    explicit Commands(Driver& driver);
    ~Commands();

    /// Carries out one line and gives its answer: one line of JSON with "ok" and the state of the game.
    std::string Run(const std::string& line);

private:
    Driver& driver;
    std::unique_ptr<AutoPlayer> player;
};

}
