// The server's SQLite database: accounts, the log entries they sent, uploaded reports, and what each network keeps
// and may still make.
#pragma once

#include "server/FairMutex.h"
#include "server/Pacing.h"

#include <cstdint>
#include <filesystem>
#include <functional>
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

/// What the store keeps, in bytes.
struct StoreLimits
{
    /// The entries of one account, counted as in `AddEntries`.
    std::int64_t AccountBytes = 32 << 20;
    /// The entries and profiles of all the accounts that one network made.
    std::int64_t NetworkBytes = 256 << 20;
    /// Below this much free space on its disk, the store takes no uploads, and below twice this much the networks that
    /// hold the most give way first.
    std::int64_t FreeDiskBytes = 512 << 20;
};

/// Keys are random, are handed out once and are kept only as hashes. Database failures throw. Safe on any thread:
/// writes take turns, and reads, which have a connection of their own, wait for no write.
class Store
{
public:
    /// What the data folder's disk has free is asked of the system unless `freeDiskBytes` says it.
    explicit Store(const std::filesystem::path& file, StoreLimits limits = {},
                   std::function<std::int64_t()> freeDiskBytes = {});

    /// Whether the network may make one more account now; if so, that one is counted. Kept with the accounts, so that
    /// a restart of the server gives no network more.
    bool MayRegister(const std::string& network, const Rate& rate, std::int64_t now);
    /// Makes an account of the network, and returns the id and key of its device. Accounts without a network are
    /// bounded only one by one.
    Credentials Register(const std::string& network = "");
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

    /// Stores all of the batch, or nothing and says false; an entry that the account has sent before is skipped. An
    /// entry counts its length and what its row costs besides. Past the bound of the account its oldest entries go
    /// (one of them that comes again is stored again), and past the bound of its network as in `KeepWithinNetwork`.
    /// An account's entries give way to no one else's uploads, nor to those of the same batch.
    bool AddEntries(const std::string& uid, const std::vector<std::string>& entries);
    std::vector<std::string> Entries(const std::string& uid);

    /// The profile counts towards its network's bound, as in `KeepWithinNetwork`; false, keeping the stored one,
    /// when it does not fit.
    bool SetProfile(const std::string& uid, const std::string& profile);
    std::string Profile(const std::string& uid);

    /// Whether the disk has room for uploads: more free than its floor.
    bool HasRoom() const;
    /// Runs the writes as one transaction, all of them or none; what they read on the way does not see them.
    void Together(const std::function<void()>& writes);

    /// Anyone may send a report, so only the latest ones are kept, and a sender that sends many loses its own oldest
    /// first: one sender never pushes out the reports of others.
    void AddReport(const Report& report, std::int64_t time);
    std::vector<Report> Reports();

private:
    using Row = std::vector<std::string>;
    using Connection = std::unique_ptr<sqlite3, int (*)(sqlite3*)>;

    /// On the writers' connection, whose lock the caller holds.
    std::vector<Row> Run(const char* sql, const Row& values = {});
    /// On the readers' connection.
    std::vector<Row> Read(const char* sql, const Row& values = {});
    static std::vector<Row> RunOn(sqlite3* connection, const char* sql, const Row& values);
    /// A savepoint around the writes, which are undone when they throw or return false.
    bool Atomically(const std::function<bool()>& writes);
    /// At least `excess` bytes of the account's entries, oldest first, of those before the id `before`; says how
    /// many went, which is less when there were not enough.
    std::int64_t DropOldestEntries(const std::string& uid, std::int64_t excess, const std::string& before);
    /// Adds what the account has just grown by, counted already as its own, to what its network keeps, and says whether
    /// it fits: within the network's bound, or past it while the network holds no more than twice its bound and the
    /// account no more than its share, the bound divided among the network's accounts that hold anything; and on the
    /// disk, as in `FitsOnDisk`. No stored entry gives way to what others hold.
    bool KeepWithinNetwork(const std::string& uid, const std::string& network, std::int64_t added);
    /// Whether a network that holds this much, with what it has just grown by, may grow while the disk nears its floor:
    /// with less than twice the floor free, the more a network holds, the sooner it gives way.
    bool FitsOnDisk(std::int64_t held);
    /// None when the disk cannot be asked.
    std::optional<std::int64_t> FreeDiskBytes() const;
    /// The id that the next entry will have, or had at the start of the transaction of `Together`.
    std::string FirstNewEntry();
    /// A network whose allowance of accounts is whole again is as one never seen, and holding no account, it goes.
    void ForgetWholeAllowances(const Rate& rate, std::int64_t now);

    const std::filesystem::path folder;
    const StoreLimits limits;
    const std::function<std::int64_t()> freeDiskBytes;
    Connection database;
    Connection reader;
    /// Held through a transaction of `Together`, whose calls take it again; taken in turn.
    FairMutex mutex;
    /// An upload gives way to none of its batch.
    std::string firstOfTogether;
    std::mutex readMutex;
};

}
