#include "server/Store.h"

#include "engine/base/Encoding.h"
#include "engine/base/Files.h"

#include <fmt/core.h>
#include <sqlite3.h>

#include <cerrno>
#include <cstdlib>
#include <map>
#include <stdexcept>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace tillwave::server
{
namespace
{

constexpr int KEPT_REPORTS = 50;
constexpr int KEPT_REPORTS_OF_A_SENDER = 10;
constexpr std::int64_t KEPT_BYTES_OF_A_SENDER = 16 << 20;
constexpr int BUSY_TIMEOUT_MS = 2000;
/// What a stored entry costs beyond its own text: its digest twice, in the row and in the index that finds it, and the
/// keys of both. Counting it keeps what many tiny entries take within the bound too.
constexpr std::int64_t ENTRY_OVERHEAD_BYTES = 256;
/// The networks forgotten at most with one registration, which counts one: enough to keep up, and a bound on the time
/// that one takes however many were counted an hour before.
constexpr int FORGOTTEN_AT_ONCE = 64;
/// The oldest looked at in one step when making room.
constexpr int OLDEST_AT_ONCE = 256;

constexpr const char* SCHEMA = R"(
    PRAGMA journal_mode = WAL;
    PRAGMA synchronous = NORMAL;
    PRAGMA foreign_keys = ON;
    CREATE TABLE IF NOT EXISTS accounts (
        uid INTEGER PRIMARY KEY AUTOINCREMENT,
        muid TEXT NOT NULL UNIQUE,
        mauth_hash TEXT NOT NULL,
        auth_hash TEXT,
        channel TEXT NOT NULL UNIQUE,
        ssk INTEGER NOT NULL DEFAULT 0,
        profile TEXT,
        log_bytes INTEGER NOT NULL DEFAULT 0,
        network INTEGER NOT NULL DEFAULT 0,
        profile_bytes INTEGER NOT NULL DEFAULT 0);
    CREATE TABLE IF NOT EXISTS entries (
        id INTEGER PRIMARY KEY,
        uid INTEGER NOT NULL REFERENCES accounts ON DELETE CASCADE,
        digest TEXT NOT NULL,
        entry TEXT NOT NULL,
        network INTEGER NOT NULL DEFAULT 0,
        UNIQUE (uid, digest));
    CREATE INDEX IF NOT EXISTS entries_of_account ON entries (uid);
    CREATE TABLE IF NOT EXISTS networks (
        id INTEGER PRIMARY KEY,
        name TEXT NOT NULL UNIQUE,
        kept_bytes INTEGER NOT NULL DEFAULT 0,
        accounts_left INTEGER,
        counted_at INTEGER);
    CREATE TABLE IF NOT EXISTS reports (
        id INTEGER PRIMARY KEY,
        tm INTEGER NOT NULL,
        is_crash INTEGER NOT NULL,
        uid TEXT NOT NULL,
        text TEXT NOT NULL,
        sender TEXT NOT NULL DEFAULT '',
        bytes INTEGER NOT NULL DEFAULT 0);
)";

/// For a database from before reports were told apart by their sender; all of it or nothing.
constexpr const char* REPORT_SENDERS = R"(
    BEGIN;
    ALTER TABLE reports ADD COLUMN sender TEXT NOT NULL DEFAULT '';
    ALTER TABLE reports ADD COLUMN bytes INTEGER NOT NULL DEFAULT 0;
    UPDATE reports SET bytes = length(CAST(text AS BLOB));
    COMMIT;
)";

/// For a database from before accounts were counted by the network that made them, whose accounts then belong to
/// none; all of it or nothing.
constexpr const char* NETWORKS = R"(
    BEGIN;
    ALTER TABLE accounts ADD COLUMN network INTEGER NOT NULL DEFAULT 0;
    ALTER TABLE entries ADD COLUMN network INTEGER NOT NULL DEFAULT 0;
    COMMIT;
)";

/// For a database from before what a profile takes was kept beside it; all of it or nothing.
constexpr const char* PROFILE_BYTES = R"(
    BEGIN;
    ALTER TABLE accounts ADD COLUMN profile_bytes INTEGER NOT NULL DEFAULT 0;
    UPDATE accounts SET profile_bytes = coalesce(length(CAST(profile AS BLOB)), 0);
    COMMIT;
)";

/// Once every column is there. The accounts of a network by what they hold, and the networks by when their allowance
/// was counted and by what they hold, so that neither the accounts that hold anything, nor the networks that are whole
/// again, nor the one that holds the most take a search.
constexpr const char* INDEXES = R"(
    DROP INDEX IF EXISTS entries_of_network;
    CREATE INDEX IF NOT EXISTS accounts_by_holding ON accounts (network, log_bytes + profile_bytes);
    CREATE INDEX IF NOT EXISTS networks_by_count ON networks (counted_at);
    CREATE INDEX IF NOT EXISTS networks_by_holding ON networks (kept_bytes);
)";

/// For a database from before what an account's log takes was counted; all of it or nothing.
constexpr const char* LOG_BYTES = R"(
    BEGIN;
    ALTER TABLE accounts ADD COLUMN log_bytes INTEGER NOT NULL DEFAULT 0;
    UPDATE accounts SET log_bytes = (SELECT coalesce(sum(length(CAST(entry AS BLOB)) + {}), 0)
                                     FROM entries WHERE entries.uid = accounts.uid);
    COMMIT;
)";

std::string RandomKey()
{
    return SecureRandomHex(16);
}

void MakeOwnerOnly(int descriptor)
{
    if (descriptor >= 0)
    {
        fchmod(descriptor, 0600);
        close(descriptor);
    }
}

/// SQLite makes a database as readable as the umask allows, and its journals as readable as the database, while they
/// hold profiles, action logs and reports. One that cannot be made here is left to SQLite to report. A link in the
/// place of any of them gives way to a real file.
void PrepareFiles(const std::filesystem::path& file)
{
    MakeOwnerOnly(Files::Open(file, O_RDWR | O_CREAT, 0600));
    // Those that a run which was killed left behind.
    for (const char* journal : {"-wal", "-shm", "-journal"})
    {
        const std::filesystem::path path = file.string() + journal;
        const int descriptor = Files::Open(path, O_RDONLY);
        MakeOwnerOnly(descriptor >= 0 || errno != ELOOP ? descriptor : Files::Open(path, O_RDONLY | O_CREAT, 0600));
    }
}

[[noreturn]] void Fail(sqlite3* database)
{
    throw std::runtime_error(fmt::format("Server database: {}", sqlite3_errmsg(database)));
}

/// The connection to the database, which is made when missing.
sqlite3* Open(const std::filesystem::path& file, std::unique_ptr<sqlite3, int (*)(sqlite3*)>& connection)
{
    sqlite3* opened = nullptr;
    const int result = sqlite3_open_v2(file.c_str(), &opened,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW, nullptr);
    connection.reset(opened);
    if (result != SQLITE_OK || sqlite3_busy_timeout(opened, BUSY_TIMEOUT_MS) != SQLITE_OK)
        Fail(opened);
    return opened;
}

std::string First(const std::vector<std::vector<std::string>>& rows)
{
    return rows.empty() ? std::string() : rows.front().front();
}

std::vector<std::string> Column(std::vector<std::vector<std::string>> rows)
{
    std::vector<std::string> column;
    for (std::vector<std::string>& row : rows)
        column.push_back(std::move(row.front()));
    return column;
}

}

Store::Store(const std::filesystem::path& file, StoreLimits limits, std::function<std::int64_t()> freeDiskBytes)
    : folder(file.parent_path()), limits(limits), freeDiskBytes(std::move(freeDiskBytes)),
      database(nullptr, sqlite3_close), reader(nullptr, sqlite3_close)
{
    PrepareFiles(file);
    sqlite3* opened = Open(file, database);
    if (sqlite3_exec(opened, SCHEMA, nullptr, nullptr, nullptr) != SQLITE_OK)
        Fail(opened);
    if (Run("SELECT 1 FROM pragma_table_info('reports') WHERE name = 'sender'").empty() &&
        sqlite3_exec(opened, REPORT_SENDERS, nullptr, nullptr, nullptr) != SQLITE_OK)
        Fail(opened);
    if (Run("SELECT 1 FROM pragma_table_info('accounts') WHERE name = 'log_bytes'").empty() &&
        sqlite3_exec(opened, fmt::format(LOG_BYTES, ENTRY_OVERHEAD_BYTES).c_str(), nullptr, nullptr, nullptr) !=
            SQLITE_OK)
        Fail(opened);
    if (Run("SELECT 1 FROM pragma_table_info('entries') WHERE name = 'network'").empty() &&
        sqlite3_exec(opened, NETWORKS, nullptr, nullptr, nullptr) != SQLITE_OK)
        Fail(opened);
    if (Run("SELECT 1 FROM pragma_table_info('accounts') WHERE name = 'profile_bytes'").empty() &&
        sqlite3_exec(opened, PROFILE_BYTES, nullptr, nullptr, nullptr) != SQLITE_OK)
        Fail(opened);
    if (sqlite3_exec(opened, INDEXES, nullptr, nullptr, nullptr) != SQLITE_OK)
        Fail(opened);

    // Once the database is whole. In WAL mode it reads the last committed state without waiting for a writer.
    sqlite3* reading = Open(file, reader);
    if (sqlite3_exec(reading, "PRAGMA query_only = ON", nullptr, nullptr, nullptr) != SQLITE_OK)
        Fail(reading);
}

bool Store::MayRegister(const std::string& network, const Rate& rate, std::int64_t now)
{
    const std::lock_guard lock(mutex);
    ForgetWholeAllowances(rate, now);
    const std::vector<Row> counted =
        Run("SELECT accounts_left, counted_at FROM networks WHERE name = ? AND accounts_left IS NOT NULL", {network});
    Allowance allowance = counted.empty()
                              ? Allowance::Full(rate, now)
                              : Allowance{std::atoll(counted[0][0].c_str()), std::atoll(counted[0][1].c_str())};
    // A refusal changes nothing that counting again would not find.
    if (!allowance.Take(rate, 1, now))
        return false;
    Run("INSERT INTO networks (name, accounts_left, counted_at) VALUES (?, ?, ?) ON CONFLICT (name) DO UPDATE SET "
        "accounts_left = excluded.accounts_left, counted_at = excluded.counted_at",
        {network, std::to_string(allowance.Left), std::to_string(allowance.CountedAt)});
    return true;
}

void Store::ForgetWholeAllowances(const Rate& rate, std::int64_t now)
{
    if (rate.PerSecond <= 0)
        return;
    // By then an allowance has come back whole, however little was left of it.
    const std::int64_t whole = now - (rate.Saved + rate.PerSecond - 1) / rate.PerSecond;
    for (const Row& row :
         Run("UPDATE networks SET accounts_left = NULL, counted_at = NULL WHERE id IN (SELECT id FROM networks WHERE "
             "counted_at <= CAST(? AS INTEGER) LIMIT CAST(? AS INTEGER)) RETURNING id",
             {std::to_string(whole), std::to_string(FORGOTTEN_AT_ONCE)}))
        Run("DELETE FROM networks WHERE id = ? AND NOT EXISTS (SELECT 1 FROM accounts WHERE network = networks.id)",
            {row[0]});
}

Credentials Store::Register(const std::string& network)
{
    const std::lock_guard lock(mutex);
    std::string id = "0";
    if (!network.empty())
    {
        Run("INSERT INTO networks (name) VALUES (?) ON CONFLICT (name) DO NOTHING", {network});
        id = First(Run("SELECT id FROM networks WHERE name = ?", {network}));
    }
    const Credentials device{RandomKey(), RandomKey()};
    Run("INSERT INTO accounts (muid, mauth_hash, channel, network) VALUES (?, ?, ?, ?)",
        {device.Id, Sha256Hex(device.Key), "ch:" + RandomKey(), id});
    return device;
}

std::optional<Credentials> Store::SignIn(const Credentials& device)
{
    const std::lock_guard lock(mutex);
    const std::string key = RandomKey();
    const std::string uid =
        First(Run("UPDATE accounts SET auth_hash = ? WHERE muid = ? AND mauth_hash = ? RETURNING uid",
                  {Sha256Hex(key), device.Id, Sha256Hex(device.Key)}));
    return uid.empty() ? std::nullopt : std::optional(Credentials{uid, key});
}

bool Store::IsAuthentic(const Credentials& account)
{
    return !Read("SELECT 1 FROM accounts WHERE uid = ? AND auth_hash = ?", {account.Id, Sha256Hex(account.Key)})
                .empty();
}

void Store::Delete(const std::string& uid)
{
    const std::lock_guard lock(mutex);
    Atomically([&] {
        const std::vector<Row> kept =
            Run("SELECT network, log_bytes + profile_bytes FROM accounts WHERE uid = ?", {uid});
        Run("DELETE FROM reports WHERE uid = ?", {uid});
        Run("DELETE FROM accounts WHERE uid = ?", {uid});
        if (kept.empty())
            return true;
        Run("UPDATE networks SET kept_bytes = max(kept_bytes - ?, 0) WHERE id = ?", {kept[0][1], kept[0][0]});
        // A network with no account and its whole allowance is as one never seen.
        Run("DELETE FROM networks WHERE id = ? AND accounts_left IS NULL AND NOT EXISTS (SELECT 1 FROM accounts WHERE "
            "network = networks.id)",
            {kept[0][0]});
        return true;
    });
}

std::vector<std::string> Store::Uids()
{
    return Column(Read("SELECT uid FROM accounts ORDER BY uid"));
}

int Store::SessionKey(const std::string& uid)
{
    return std::atoi(First(Read("SELECT ssk FROM accounts WHERE uid = ?", {uid})).c_str());
}

int Store::StartSession(const std::string& uid)
{
    const std::lock_guard lock(mutex);
    // The key only tells one running copy from another, so counting serves.
    return std::atoi(First(Run("UPDATE accounts SET ssk = ssk + 1 WHERE uid = ? RETURNING ssk", {uid})).c_str());
}

std::string Store::Channel(const std::string& uid)
{
    return First(Read("SELECT channel FROM accounts WHERE uid = ?", {uid}));
}

bool Store::HasChannel(const std::string& channel)
{
    return !Read("SELECT 1 FROM accounts WHERE channel = ?", {channel}).empty();
}

bool Store::AddEntries(const std::string& uid, const std::vector<std::string>& entries)
{
    std::vector<std::string> digests;
    for (const std::string& entry : entries)
        digests.push_back(Sha256Hex(entry));

    const std::lock_guard lock(mutex);
    return Atomically([&] {
        const std::string network = First(Run("SELECT network FROM accounts WHERE uid = ?", {uid}));
        const std::string before = FirstNewEntry();
        std::int64_t added = 0;
        for (std::size_t at = 0; at < entries.size(); ++at)
            if (!Run("INSERT OR IGNORE INTO entries (uid, digest, entry, network) VALUES (?, ?, ?, ?) RETURNING id",
                     {uid, digests[at], entries[at], network})
                     .empty())
                added += static_cast<std::int64_t>(entries[at].size()) + ENTRY_OVERHEAD_BYTES;
        if (added == 0)
            return true;
        const std::int64_t kept =
            std::atoll(First(Run("UPDATE accounts SET log_bytes = log_bytes + ? WHERE uid = ? RETURNING log_bytes",
                                 {std::to_string(added), uid}))
                           .c_str());
        // Past its own bound its own oldest go, which the network keeps no more either.
        const std::int64_t excess = kept - limits.AccountBytes;
        const std::int64_t freed = excess > 0 ? DropOldestEntries(uid, excess, before) : 0;
        return freed >= excess && KeepWithinNetwork(uid, network, added - freed);
    });
}

std::int64_t Store::DropOldestEntries(const std::string& uid, std::int64_t excess, const std::string& before)
{
    std::int64_t freed = 0;
    std::string last = "0";
    while (freed < excess)
    {
        const std::vector<Row> rows =
            Run("SELECT id, length(CAST(entry AS BLOB)) FROM entries WHERE uid = ? AND id > CAST(? AS INTEGER) AND "
                "id < CAST(? AS INTEGER) ORDER BY id LIMIT CAST(? AS INTEGER)",
                {uid, last, before, std::to_string(OLDEST_AT_ONCE)});
        if (rows.empty())
            break;
        for (auto row = rows.begin(); row != rows.end() && freed < excess; ++row)
        {
            last = (*row)[0];
            freed += std::atoll((*row)[1].c_str()) + ENTRY_OVERHEAD_BYTES;
        }
    }
    if (freed == 0)
        return 0;
    Run("DELETE FROM entries WHERE uid = ? AND id <= CAST(? AS INTEGER)", {uid, last});
    Run("UPDATE accounts SET log_bytes = max(log_bytes - ?, 0) WHERE uid = ?", {std::to_string(freed), uid});
    return freed;
}

bool Store::KeepWithinNetwork(const std::string& uid, const std::string& network, std::int64_t added)
{
    const std::vector<Row> kept =
        Run("UPDATE networks SET kept_bytes = max(kept_bytes + ?, 0) WHERE id = ? RETURNING kept_bytes",
            {std::to_string(added), network});
    if (kept.empty() || added <= 0)
        return true;
    const std::int64_t held = std::atoll(kept[0][0].c_str());
    // Past the network's bound no stored entry goes for it: up to twice the bound, the account that holds less than
    // its share is kept, and one that holds more gives way by keeping no more; beyond, none is kept.
    if (held > 2 * limits.NetworkBytes)
        return false;
    if (held > limits.NetworkBytes)
    {
        const std::vector<Row> holding =
            Run("SELECT (SELECT log_bytes + profile_bytes FROM accounts WHERE uid = ?), count(*) FROM accounts WHERE "
                "network = ? AND log_bytes + profile_bytes > 0",
                {uid, network});
        const std::int64_t holders = std::atoll(holding[0][1].c_str());
        if (holders == 0 || std::atoll(holding[0][0].c_str()) > limits.NetworkBytes / holders)
            return false;
    }
    return FitsOnDisk(held);
}

bool Store::FitsOnDisk(std::int64_t held)
{
    const std::optional<std::int64_t> free = FreeDiskBytes();
    // Free space past the floor, less than nothing below it; a disk that cannot be asked, as in `HasRoom`, has room.
    const std::int64_t above = free ? *free - limits.FreeDiskBytes : limits.FreeDiskBytes;
    if (above >= limits.FreeDiskBytes)
        return true;
    // What a network may hold and still grow falls from the most that any holds, at twice the floor, to nothing at
    // the floor: the network that holds the most gives way first, one that holds as much as it with it, and one that
    // holds less never before it.
    const auto most = std::atof(First(Run("SELECT max(kept_bytes) FROM networks")).c_str());
    return static_cast<double>(held) * static_cast<double>(limits.FreeDiskBytes) < most * static_cast<double>(above);
}

std::vector<std::string> Store::Entries(const std::string& uid)
{
    return Column(Read("SELECT entry FROM entries WHERE uid = ? ORDER BY id", {uid}));
}

bool Store::SetProfile(const std::string& uid, const std::string& profile)
{
    const std::lock_guard lock(mutex);
    return Atomically([&] {
        const std::vector<Row> stored = Run("SELECT network, profile_bytes FROM accounts WHERE uid = ?", {uid});
        if (stored.empty())
            return true;
        const auto bytes = static_cast<std::int64_t>(profile.size());
        Run("UPDATE accounts SET profile = ?, profile_bytes = ? WHERE uid = ?", {profile, std::to_string(bytes), uid});
        return KeepWithinNetwork(uid, stored[0][0], bytes - std::atoll(stored[0][1].c_str()));
    });
}

std::string Store::Profile(const std::string& uid)
{
    return First(Read("SELECT profile FROM accounts WHERE uid = ?", {uid}));
}

bool Store::HasRoom() const
{
    // A disk that cannot be asked is left to the writes to find out.
    const std::optional<std::int64_t> free = FreeDiskBytes();
    return !free || *free >= limits.FreeDiskBytes;
}

std::optional<std::int64_t> Store::FreeDiskBytes() const
{
    if (freeDiskBytes)
        return freeDiskBytes();
    struct statvfs disk
    {
    };
    if (statvfs(folder.c_str(), &disk) != 0)
        return std::nullopt;
    return static_cast<std::int64_t>(disk.f_bavail) * static_cast<std::int64_t>(disk.f_frsize);
}

void Store::Together(const std::function<void()>& writes)
{
    const std::lock_guard lock(mutex);
    firstOfTogether = FirstNewEntry();
    try
    {
        Atomically([&] {
            writes();
            return true;
        });
    }
    catch (...)
    {
        firstOfTogether.clear();
        throw;
    }
    firstOfTogether.clear();
}

std::string Store::FirstNewEntry()
{
    return !firstOfTogether.empty() ? firstOfTogether : First(Run("SELECT coalesce(max(id), 0) + 1 FROM entries"));
}

bool Store::Atomically(const std::function<bool()>& writes)
{
    Run("SAVEPOINT atomically");
    try
    {
        if (writes())
        {
            Run("RELEASE atomically");
            return true;
        }
        Run("ROLLBACK TO atomically");
        Run("RELEASE atomically");
        return false;
    }
    catch (...)
    {
        sqlite3_exec(database.get(), "ROLLBACK TO atomically; RELEASE atomically", nullptr, nullptr, nullptr);
        throw;
    }
}

void Store::AddReport(const Report& report, std::int64_t time)
{
    const std::lock_guard lock(mutex);
    Run("INSERT INTO reports (tm, is_crash, uid, text, sender, bytes) VALUES (?, ?, ?, ?, ?, ?)",
        {std::to_string(time), report.IsCrash ? "1" : "0", report.Uid, report.Text, report.Sender,
         std::to_string(report.Text.size())});
    Run(R"(DELETE FROM reports WHERE id IN (
               SELECT id FROM (SELECT id, row_number() OVER newest AS place, sum(bytes) OVER newest AS kept
                               FROM reports WHERE sender = ? WINDOW newest AS (ORDER BY id DESC))
               WHERE place > CAST(? AS INTEGER) OR kept > CAST(? AS INTEGER)))",
        {report.Sender, std::to_string(KEPT_REPORTS_OF_A_SENDER), std::to_string(KEPT_BYTES_OF_A_SENDER)});
    // When all the places are taken, whoever holds the most gives one up.
    while (std::atoi(First(Run("SELECT count(*) FROM reports")).c_str()) > KEPT_REPORTS)
        Run(R"(DELETE FROM reports WHERE id = (
                   SELECT min(id) FROM reports WHERE sender = (
                       SELECT sender FROM reports GROUP BY sender ORDER BY count(*) DESC, min(id) LIMIT 1)))");
}

std::vector<Report> Store::Reports()
{
    std::vector<Report> reports;
    for (const Row& row : Read("SELECT is_crash, uid, text, sender FROM reports ORDER BY id"))
        reports.push_back({row[0] == "1", row[1], row[2], row[3]});
    return reports;
}

std::vector<Store::Row> Store::Run(const char* sql, const Row& values)
{
    return RunOn(database.get(), sql, values);
}

std::vector<Store::Row> Store::Read(const char* sql, const Row& values)
{
    const std::lock_guard lock(readMutex);
    return RunOn(reader.get(), sql, values);
}

std::vector<Store::Row> Store::RunOn(sqlite3* connection, const char* sql, const Row& values)
{
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(connection, sql, -1, &statement, nullptr) != SQLITE_OK)
        Fail(connection);
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> owner(statement, sqlite3_finalize);

    for (int place = 0; const std::string& value : values)
        sqlite3_bind_text64(statement, ++place, value.data(), value.size(), SQLITE_STATIC, SQLITE_UTF8);

    std::vector<Row> rows;
    int result = SQLITE_OK;
    while ((result = sqlite3_step(statement)) == SQLITE_ROW)
    {
        Row& row = rows.emplace_back();
        for (int column = 0; column < sqlite3_column_count(statement); ++column)
        {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
            row.emplace_back(text ? text : "", sqlite3_column_bytes(statement, column));
        }
    }
    if (result != SQLITE_DONE)
        Fail(connection);
    return rows;
}

}
