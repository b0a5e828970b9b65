/*
 * Captures log lines in memory, turns errors into crash reports and saves the run's log on
 * disposal. StartLogging connects the engine's log to HandleLog, which stores each line and passes
 * errors to ReportCrash; that filters them and calls SendLogs. Reports go through the logger's own
 * QueryManager once Init has been given an address, otherwise through the service provider. The
 * delay and the number of saved logs are shared by the process, while the messages and crash
 * counts belong to one logger.
 */
#include "foundation/GameLogger.h"

#include "core/Game.h"
#include "engine/Engine.h"
#include "engine/base/Files.h"
#include "foundation/GameTime.h"
#include "foundation/LogMask.h"
#include "foundation/Utils.h"
#include "platform/device/DebugConsole.h"
#include "platform/storage/DataFolder.h"
#include "player/UserData.h"
#include "service/network/QueryManager.h"
#include "service/provider/IServiceProvider.h"

#include <algorithm>
#include <exception>
#include <ranges>
#include <regex>
#include <utility>

#include <fmt/core.h>
#include <nlohmann/json.hpp>

namespace tillwave
{
namespace
{

// A full log keeps the start of the run and its newest lines.
constexpr std::size_t MAX_MESSAGES = 4096;
// This and DROPPED_AT_ONCE must not add up to more than MAX_MESSAGES, or the erased range would
// run past the end.
constexpr std::ptrdiff_t KEPT_FROM_START = 2048;
constexpr std::ptrdiff_t DROPPED_AT_ONCE = 1024;

constexpr const char* SEND_LOGS_COMMAND = "sendlogs";
constexpr const char* LOG_EXTENSION = ".logzc";

// Kept per process so that the static setters work without a logger.
struct Limits
{
    int CrashlogDelay = 60;
    int MaxLogs = 3;
};

/// Known noise of the push-messaging SDK.
bool IsNeverReported(const std::string& message)
{
    static const std::regex patterns(R"(Detected premature end of a FCM message buffer|FCM buffer verification failed|)"
                                     R"(Status\sis\spending\.\sReturn\sthe\spending\sfuture)");
    return std::regex_search(message, patterns);
}

/// Lines arrive as they are written, so an error that comes while an exception is being handled tells of that one.
GameLogMessage::Kind KindOf(LogLevel level)
{
    using enum GameLogMessage::Kind;
    if (level == LogLevel::Error)
        return std::current_exception() ? Exception : Error;
    return level == LogLevel::Warning ? Warning : Log;
}

std::filesystem::path LogsFolder()
{
    return DataFolder::Get().PathOf("Logs");
}

std::string NewFileName()
{
    // The fields run from year to second, so sorting the names alphabetically sorts the logs by
    // age, which ListSavedLogs relies on.
    return Utils::LocalTimeText(Time::UnixSeconds(), "%Y-%m-%d_%H-%M-%S") + LOG_EXTENSION;
}

/// The oldest first.
std::vector<std::filesystem::path> ListSavedLogs()
{
    std::error_code error;
    // The folder is made first because iterating over a missing one throws. Failures here reach
    // the callers, and both catch them.
    Files::MakePrivateFolder(LogsFolder(), error);
    if (error)
        throw std::filesystem::filesystem_error("Cannot make the folder of the logs", LogsFolder(), error);
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(LogsFolder()))
        if (entry.path().extension() == LOG_EXTENSION)
            files.push_back(entry.path());
    std::ranges::sort(files);
    return files;
}

std::string ReportPart(const std::string& name, const std::string& text)
{
    return fmt::format("{0} {1} {0}\n\n{2}\n\n", std::string(41, '='), name, text);
}

std::string LoadLog(const std::filesystem::path& file)
{
    if (std::optional<std::string> text = Files::ReadKept(file))
        return std::move(*text);
    // The problem takes the place of the log's text, so one unreadable file does not keep the
    // others out of the report.
    const std::string problem = file.string() + "\r\nThe file cannot be read.";
    Log::Error("[GameLogger] Error LoadLog" + problem);
    return "Error LoadLog " + problem;
}

std::string SavedLogParts()
{
    std::string parts;
    try
    {
        const std::vector<std::filesystem::path> files = ListSavedLogs();
        // The newest log comes first. If listing or reading throws, the parts gathered so far are
        // still returned.
        for (const std::filesystem::path& file : std::views::reverse(files))
            parts += ReportPart("Saved Log: " + file.string(), LoadLog(file));
    }
    catch (const std::exception& error)
    {
        Log::Error(std::string("[GameLogger] Error GetFileNamesSavedLogs\r\n") + error.what());
    }
    return parts;
}

}

void GameLogMessage::Describe(Fields<GameLogMessage>& fields)
{
    fields.Add("Type", &GameLogMessage::Type, Write::Always);
    fields.Add("t", &GameLogMessage::Time, Write::Always);
    fields.Add("m", &GameLogMessage::Message, Write::Always);
    fields.Add("s", &GameLogMessage::Stacktrace, Write::Always);
}

std::string GameLogMessage::ToString() const
{
    // The names must stay in the order of Kind, whose value is the index; a value beyond them
    // gives "Unknown".
    static constexpr std::string_view NAMES[] = {"Error", "Assert", "Warning", "Log", "Exception"};
    const auto index = static_cast<std::size_t>(Type);
    return fmt::format("{}\n{}\n{}\n{}", index < std::size(NAMES) ? NAMES[index] : "Unknown", Time, Message,
                       Stacktrace.value_or(""));
}

void GameLogger::Error(const tillwave::Error& error, Origin origin)
{
    Log::Error(error ? ErrorText(error) : "Rejected without an error", origin);
}

void GameLogger::SetCrashlogDelay(int seconds)
{
    Process::Get<Limits>().CrashlogDelay = seconds;
}

void GameLogger::SetMaxLogs(int count)
{
    Process::Get<Limits>().MaxLogs = count;
}

GameLogger::GameLogger()
{
    // The mask applies to the log as a whole and is set on construction, before any capture
    // starts.
    Log::SetMask(LogMask::Apply);
}

GameLogger::~GameLogger() = default;

void GameLogger::StartLogging()
{
    capture.Replace(Engine::Get().Logged.Add(this, [this](const LogLine& line) { HandleLog(line); }));

    const auto send = [this](const std::vector<std::string>& words) {
        // "1" or "true" in any case includes the saved logs; any other word sends only the current
        // one. The command counts as a client request, so the delay between reports holds for it
        // too.
        SendLogs(words[0] == "1" || Strings::ToLower(words[0]) == "true", LogType::COMMON, false);
    };
    DebugConsole::AddCommand({SEND_LOGS_COMMAND, "SendLogs(bool all)", {"true or false"}, Owner(this).Bind(send)});
}

void GameLogger::StopLogging()
{
    capture.Dispose();
    DebugConsole::RemoveCommand(SEND_LOGS_COMMAND);
}

void GameLogger::Init(int crashLimit, const std::string& crashUrl)
{
    // The limit is taken even when no address comes with it. An empty address leaves the present
    // route for reports unchanged.
    maxCrashForSession = crashLimit;
    if (crashUrl.empty())
        return;
    if (!queryManager)
        queryManager = std::make_shared<QueryManager>();
    queryManager->Server = crashUrl;
}

void GameLogger::HandleLog(const LogLine& line)
{
    const GameLogMessage::Kind kind = KindOf(line.Level);
    // Plain lines are stored without their origin; for warnings and errors it serves as the stack
    // trace.
    const bool keepsOrigin = kind != GameLogMessage::Kind::Log && !line.Origin.empty();
    messages.push_back(
        {kind, static_cast<float>(Time::Now()), line.Text, keepsOrigin ? std::optional(line.Origin) : std::nullopt});
    // At 4096 lines, those at 2048 to 3071 are erased and 3072 remain, so the next cut comes 1024
    // lines later rather than at every line.
    if (messages.size() >= MAX_MESSAGES)
        messages.erase(messages.begin() + KEPT_FROM_START, messages.begin() + KEPT_FROM_START + DROPPED_AT_ONCE);

    // Errors logged while a report is being made are stored but start no report, which would
    // otherwise recurse.
    if (line.Level == LogLevel::Error && !isReporting)
        ReportCrash(line);
}

void GameLogger::ReportCrash(const LogLine& line)
{
    // The notice is a warning, so when it comes back through HandleLog it cannot lead here again.
    if (IsNeverReported(line.Text))
        return Warning("Send CrashLogs Blocked from Inner Dictionary");

    // Errors are counted even when they are not sent. With a limit of 20, only the first 19 can be
    // reported.
    ++curCrashesForSession;
    // The insertion stands last, so an origin is marked as reported only when the other conditions
    // hold. An error that comes before there is a user can still be reported when it recurs.
    if (Game::HasUser() && Game::User().CrashLog && curCrashesForSession < maxCrashForSession &&
        reportedOrigins.insert(line.Origin).second)
        SendLogs(false, LogType::CRASH, false);
}

void GameLogger::SendLogs(bool sendAll, LogType type, bool byServer)
{
    if (!Game::Alive())
        return;
    if (!byServer)
    {
        // With a delay of 60 and a last report at 1000, a request at 1060 is dropped and one at
        // 1061 goes out. Server requests neither wait for the delay nor restart it.
        if (GameTime::Now() <= lastLogsTime + Process::Get<Limits>().CrashlogDelay)
            return;
        lastLogsTime = GameTime::Now();
    }

    // What goes wrong while reporting is no further crash.
    const bool wasReporting = std::exchange(isReporting, true);
    Log::Guard([&] {
        const std::string report = GetCurrentLog() + (sendAll ? SavedLogParts() : "");
        if (queryManager)
            queryManager->SendLog(type, report);
        else if (Game::HasServiceProvider())
            Game::ServiceProvider().SendLog(type, report);
    });
    isReporting = wasReporting;
}

std::string GameLogger::GetCurrentLog() const
{
    // Invalid UTF-8 in a captured line is replaced; by default the dump would throw and the report
    // would be lost.
    const std::string text = ToJson(messages)->dump(2, ' ', false, Json::error_handler_t::replace);
    return ReportPart("Current Log: " + NewFileName(), text);
}

void GameLogger::Save() const
{
    try
    {
        const int maxLogs = Process::Get<Limits>().MaxLogs;
        std::vector<std::filesystem::path> files = ListSavedLogs();
        // Room is made for the new file: with a maximum of 3 and three files present, the oldest
        // goes and the new one makes three again. A maximum of 0 deletes all saved logs and writes
        // none.
        while (!files.empty() && std::ssize(files) >= maxLogs)
            std::filesystem::remove(Utils::Shift(files));

        const std::string text = ToJsonText(messages);
        if (maxLogs > 0 && Utils::CheckAvailableSpace(text, true))
            Files::Replace(LogsFolder() / NewFileName(), text);
    }
    catch (const std::exception&)
    {
        // A log that cannot be kept is not worth another line in the log.
    }
}

void GameLogger::Dispose()
{
    // Capture ends first, so the messages no longer change while they are saved.
    StopLogging();
    Save();
}

}
