#pragma once

#include <functional>
#include <source_location>
#include <string>
#include <string_view>

namespace tillwave
{

enum class LogLevel
{
    Debug,
    Info,
    Warning,
    Error
};

struct LogLine
{
    LogLevel Level;
    std::string Text;

    /// "src/folder/File.cpp:123": what tells one error from another.
    std::string Origin;
};

/// The log stream. Lines are written on the main thread and heard through `Engine::Logged`.
namespace Log
{

using Origin = std::source_location;

void Write(LogLevel level, std::string text, Origin origin = Origin::current());
void Debug(std::string text, Origin origin = Origin::current());
void Info(std::string text, Origin origin = Origin::current());
void Warning(std::string text, Origin origin = Origin::current());
void Error(std::string text, Origin origin = Origin::current());

/// Logs the exception being handled as an error, after `context` when that is given. Call it in a catch block.
void Exception(std::string_view context = {}, Origin origin = Origin::current());

/// Runs `action`; an exception that leaves it is logged and goes no further.
template <class Action>
void Guard(Action&& action, Origin origin = Origin::current())
{
    try
    {
        action();
    }
    catch (...)
    {
        Exception({}, origin);
    }
}

/// Sets what every line passes through before anybody sees it, to take secrets out.
void SetMask(std::function<std::string(std::string)> mask);

}

}
