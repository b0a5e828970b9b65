#pragma once

#include "engine/async/Promise.h"
#include "engine/async/Signal.h"
#include "engine/base/Fields.h"
#include "engine/base/Log.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tillwave
{

class QueryManager;

/// Which of the server's two addresses a report goes to.
enum class LogType
{
    COMMON,
    CRASH
};

/// One captured line.
struct GameLogMessage
{
    enum class Kind
    {
        Error,
        Assert,
        Warning,
        Log,
        Exception
    };

    Kind Type = Kind::Log;

    /// Seconds since the game started.
    float Time = 0;
    std::string Message;
    std::optional<std::string> Stacktrace;

    static void Describe(Fields<GameLogMessage>& fields);
    std::string ToString() const;
};

/// The client's log. It captures the log stream, reports each new error to the server, and keeps the last logs on disk.
class GameLogger : public Lifetime
{
public:
    using Origin = Log::Origin;

    static void Debug(std::string text, Origin origin = Origin::current()) { Log::Debug(std::move(text), origin); }
    static void Info(std::string text, Origin origin = Origin::current()) { Log::Info(std::move(text), origin); }
    static void Warning(std::string text, Origin origin = Origin::current()) { Log::Warning(std::move(text), origin); }
    static void Error(std::string text, Origin origin = Origin::current()) { Log::Error(std::move(text), origin); }
    static void Error(const tillwave::Error& error, Origin origin = Origin::current());

    /// The seconds that must pass between two reports that the server did not ask for.
    static void SetCrashlogDelay(int seconds);

    /// How many saved logs are kept.
    static void SetMaxLogs(int count);

    GameLogger();
    ~GameLogger();

    void StartLogging();
    void StopLogging();

    /// Takes the server's limit of crash reports for a run, and its address for them.
    void Init(int crashLimit, const std::string& crashUrl);

    /// Sends this run's log, and with `sendAll` the saved ones too.
    void SendLogs(bool sendAll, LogType type, bool byServer);
    std::string GetCurrentLog() const;
    const std::vector<GameLogMessage>& Messages() const { return messages; }

    /// Writes this run's log to a new file; a failure goes unnoticed.
    void Save() const;
    void Dispose();

private:
    void HandleLog(const LogLine& line);
    void ReportCrash(const LogLine& line);

    std::vector<GameLogMessage> messages;
    std::set<std::string> reportedOrigins;
    int maxCrashForSession = 20;
    int curCrashesForSession = 0;
    bool isReporting = false;
    std::int64_t lastLogsTime = 0;
    std::shared_ptr<QueryManager> queryManager;
    Subscription capture;
};

}
