// The server's SQLite database: accounts, the log entries they sent, and uploaded reports.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace tillwave::server
{

struct Credentials
{
    std::string Id;
    std::string Key;
};

/// An uploaded client log.
struct Report
{
    bool IsCrash = false;
    /// As the sender claims it.
    std::string Uid;
    std::string Text;
    /// The network it came from, as the connection shows it. What one sender can keep is bounded.
    std::string Sender;
};

/// Keys are random, are handed out once and are kept only as hashes. Database failures throw. Safe on any thread: the
/// calls take turns.
class Store
{
public:
    /// What the entries of one account may take, counted as in `AddEntries`.
    static constexpr std::int64_t KEPT_LOG_BYTES = 32 << 20;

    explicit Store(const std::filesystem::path& file, std::int64_t keptLogBytes = KEPT_LOG_BYTES);

    /// Makes an account, and returns the id and key of its device.
    Credentials Register();
    /// The uid of the device's account with a new auth key, which replaces the old; none for a wrong device key.
    std::optional<Credentials> SignIn(const Credentials& device);
    bool IsAuthentic(const Credentials& account);
    /// Erases the account with all that it sent.
    void Delete(const std::string& uid);
    std::vector<std::string> Uids();

    /// 0 before the first session.
    int SessionKey(const std::string& uid);
    int StartSession(const std::string& uid);
    /// The account's push channel, whose name cannot be guessed; empty for an unknown account.
    std::string Channel(const std::string& uid);
    bool HasChannel(const std::string& channel);

    /// Stores all of the batch or nothing; an entry that the account has sent before is skipped. An entry counts its
    /// length and what its row costs besides, and past `keptLogBytes` the account's oldest entries go (one of them that
    /// comes again is stored again).
    void AddEntries(const std::string& uid, const std::vector<std::string>& entries);
    std::vector<std::string> Entries(const std::string& uid);

    void SetProfile(const std::string& uid, const std::string& profile);
    std::string Profile(const std::string& uid);

    /// Anyone may send a report, so only the latest ones are kept, and a sender that sends many loses its own oldest
    /// first: one sender never pushes out the reports of others.
    void AddReport(const Report& report, std::int64_t time);
    std::vector<Report> Reports();

private:
    using Row = std::vector<std::string>;

    std::vector<Row> Run(const char* sql, const Row& values = {});
    std::vector<std::string> Column(const char* sql, const Row& values = {});
    std::string Value(const char* sql, const Row& values);
    /// At least `excess` bytes of the account's entries, oldest first.
    void DropOldestEntries(const std::string& uid, std::int64_t excess);

    std::unique_ptr<sqlite3, int (*)(sqlite3*)> database;
    const std::int64_t keptLogBytes;
    std::mutex mutex;
};

}
