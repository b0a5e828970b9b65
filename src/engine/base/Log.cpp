/*
 * Turns a log call into a `LogLine`, prints it to stderr and hands it to the listeners of
 * `Engine::Logged`. On the engine's thread, `Write` masks the text first, so the printout and the
 * listeners get the same masked line. Mask and nesting depth live in a `Stream` held by `Process`,
 * so they last for one run. Elsewhere the line is printed directly, without touching that shared
 * state.
 */
#include "engine/base/Log.h"

#include "engine/Engine.h"
#include "engine/async/Promise.h"

#include <cstdio>

#include <fmt/core.h>

namespace tillwave::Log
{
namespace
{

/// A listener may log; one that does so for every line must not go on for ever.
constexpr int MAX_NESTING = 4;

struct Stream
{
    std::function<std::string(std::string)> Mask;
    int Nesting = 0;
};

std::string Describe(const Origin& origin)
{
    // The last match counts, so "/home/me/src/engine/base/Log.cpp" becomes
    // "src/engine/base/Log.cpp:12".
    std::string_view file = origin.file_name();
    for (const std::string_view top : {"src/", "tests/", "tools/", "engine/", "platform/"})
        if (const std::size_t at = file.rfind(top); at != std::string_view::npos)
            return fmt::format("{}:{}", file.substr(at), origin.line());
    return fmt::format("{}:{}", file, origin.line());
}

void Print(const LogLine& line)
{
    // Indexed by the value of `LogLevel`, so both must keep the same order.
    static constexpr const char* NAMES[] = {"debug", "info", "warning", "error"};
    const std::string where = line.Level == LogLevel::Error ? " (" + line.Origin + ")" : "";
    std::fprintf(stderr, "%s: %s%s\n", NAMES[static_cast<int>(line.Level)], line.Text.c_str(), where.c_str());
}

}

void Write(LogLevel level, std::string text, Origin origin)
{
    if (!Engine::RunsOnThisThread())
        return Print({level, std::move(text), Describe(origin)});

    Stream& stream = Process::Get<Stream>();
    const LogLine line{level, stream.Mask ? stream.Mask(std::move(text)) : std::move(text), Describe(origin)};
    Engine& engine = Engine::Get();
    if (level >= engine.Options().PrintFrom)
        Print(line);
    // A listener that logs on each line is called at depths 0 to 3; the fifth line is printed but
    // not emitted.
    if (stream.Nesting >= MAX_NESTING)
        return;
    ++stream.Nesting;
    engine.Logged.Emit(line);
    --stream.Nesting;
}

void Debug(std::string text, Origin origin)
{
    // `origin` must be passed on, or the default argument would name this line instead of the
    // caller's.
    Write(LogLevel::Debug, std::move(text), origin);
}

void Info(std::string text, Origin origin)
{
    Write(LogLevel::Info, std::move(text), origin);
}

void Warning(std::string text, Origin origin)
{
    Write(LogLevel::Warning, std::move(text), origin);
}

void Error(std::string text, Origin origin)
{
    Write(LogLevel::Error, std::move(text), origin);
}

void Exception(std::string_view context, Origin origin)
{
    const std::string message = ErrorText(std::current_exception());
    Error(context.empty() ? message : fmt::format("{}: {}", context, message), origin);
}

void SetMask(std::function<std::string(std::string)> mask)
{
    Process::Get<Stream>().Mask = std::move(mask);
}

}
