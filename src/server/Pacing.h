// How often the game server lets a player see an interstitial, and a network make an account or ask for work.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace tillwave::server
{

/// Seconds. The client shows an interstitial whenever its ad point is open, so the server keeps it shut in between.
struct AdvertPacing
{
    /// After the player signs in or comes back to the game, which greets them with an advert of its own.
    std::int64_t FirstInterstitial = 60;
    /// After the last one shown.
    std::int64_t BetweenInterstitials = 90;
};

/// What one account has been told of its interstitial.
struct Interstitial
{
    std::int64_t SessionStart = 0;
    std::optional<std::int64_t> LastShown;
    /// Whether the last ad points sent said that it may be shown.
    std::optional<bool> WasOpen;
    std::int64_t LastAsked = 0;
};

/// The interstitials of the accounts that ask, kept in memory: a restart of the server is a new session, and so is a
/// request after the account has asked nothing for longer than either pause. Safe on any thread.
class Interstitials
{
public:
    explicit Interstitials(const AdvertPacing& pacing)
        : idle(std::max(pacing.FirstInterstitial, pacing.BetweenInterstitials))
    {
    }

    /// Runs `use` on the account's interstitial, which starts a session now when none is kept, and returns what it
    /// returns.
    template <class F>
    decltype(auto) With(const std::string& uid, std::int64_t now, F&& use)
    {
        const std::lock_guard lock(mutex);
        // Those idle past the pause are forgotten, so the table stays as small as the accounts that play.
        if (interstitials.size() >= forgetIdleAt)
        {
            std::erase_if(interstitials, [&](const auto& entry) { return IsIdle(entry.second, now); });
            forgetIdleAt = std::max(FORGET_IDLE_AT, 2 * interstitials.size());
        }
        const auto [place, isNew] = interstitials.try_emplace(uid);
        Interstitial& interstitial = place->second;
        if (isNew || IsIdle(interstitial, now))
            interstitial = {.SessionStart = now};
        interstitial.LastAsked = now;
        return use(interstitial);
    }

    void Forget(const std::string& uid)
    {
        const std::lock_guard lock(mutex);
        interstitials.erase(uid);
    }

    std::size_t Size()
    {
        const std::lock_guard lock(mutex);
        return interstitials.size();
    }

private:
    static constexpr std::size_t FORGET_IDLE_AT = 1024;

    bool IsIdle(const Interstitial& interstitial, std::int64_t now) const
    {
        return now - interstitial.LastAsked > idle;
    }

    const std::int64_t idle;
    std::mutex mutex;
    std::map<std::string, Interstitial> interstitials;
    std::size_t forgetIdleAt = FORGET_IDLE_AT;
};

/// Anyone may make a guest account, so one network makes only so many: a household's devices need a few in all, and
/// a script would fill the disk. What is not used now can be used later, up to an hour's worth at once.
struct RegistrationPacing
{
    int PerNetworkAnHour = 60;
};

/// What one network may ask of the server, far above what a household's devices playing the game send: each sends a
/// request every few seconds and uploads its action log ten entries at a time, and one back from days offline sends
/// its thousands of entries in uploads back to back. Past it, requests get status 429, which the game takes as a
/// server out of reach: it keeps what it has not sent, and sends it later.
struct NetworkPacing
{
    int RequestsASecond = 50;
    /// Of the action log's, as uploads and batches carry them.
    int EntriesASecond = 200;
    /// What a quiet network saves up, to be used at once.
    int SavedSeconds = 20;
    /// One address may spend this part of its network's allowances, 1 in 4, so that one that floods leaves the others
    /// of its network the rest: a /24 is shared by the customers of an ISP block and by whole carrier pools.
    int AddressPart = 4;
};

/// What comes back of an allowance: `PerSecond` each second, up to `Saved`, of which one costs `Cost`. Counted in
/// integers, so that it comes back exactly on time.
struct Rate
{
    std::int64_t PerSecond = 1;
    std::int64_t Saved = 1;
    std::int64_t Cost = 1;
};

/// What one network has left of its allowance, as counted at a time; a network never seen has all of it.
struct Allowance
{
    std::int64_t Left = 0;
    std::int64_t CountedAt = 0;

    static Allowance Full(const Rate& rate, std::int64_t now) { return {rate.Saved, now}; }

    /// Adds what came back since it was counted, and takes `count` if that many are left.
    bool Take(const Rate& rate, std::int64_t count, std::int64_t now)
    {
        if (!Has(rate, count, now))
            return false;
        Left -= count * rate.Cost;
        return true;
    }

    /// Adds what came back since it was counted, and says whether `count` are left.
    bool Has(const Rate& rate, std::int64_t count, std::int64_t now)
    {
        Left = Counted(rate, now);
        CountedAt = now;
        return Left >= count * rate.Cost;
    }

    /// Whether it is as a network's that was never seen, so that it need not be remembered.
    bool IsFull(const Rate& rate, std::int64_t now) const { return Counted(rate, now) == rate.Saved; }

private:
    std::int64_t Counted(const Rate& rate, std::int64_t now) const
    {
        if (rate.PerSecond <= 0)
            return std::min(rate.Saved, Left);
        // Bounded before it is multiplied, so that no quiet stretch is long enough to overflow.
        const std::int64_t seconds = std::clamp<std::int64_t>(now - CountedAt, 0, rate.Saved / rate.PerSecond + 1);
        return std::min(rate.Saved, Left + seconds * rate.PerSecond);
    }
};

/// The allowances of many networks at one rate, and of each of their addresses a part of it, kept in memory. Safe on
/// any thread.
class Allowances
{
public:
    /// An address spends `part` times as much of its own allowance as of its network's.
    explicit Allowances(const Rate& rate, std::int64_t part = 1)
        : networkRate(rate), addressRate{rate.PerSecond, rate.Saved, rate.Cost * std::max<std::int64_t>(part, 1)}
    {
    }

    /// Whether the address and its network may spend `count` now; if so, they are counted against both.
    bool Take(const std::string& network, const std::string& address, std::int64_t count, std::int64_t now)
    {
        const std::lock_guard lock(mutex);
        Allowance& ofNetwork = networks.Of(network, networkRate, now);
        Allowance& ofAddress = addresses.Of(address, addressRate, now);
        if (!ofNetwork.Has(networkRate, count, now) || !ofAddress.Has(addressRate, count, now))
            return false;
        ofNetwork.Take(networkRate, count, now);
        ofAddress.Take(addressRate, count, now);
        return true;
    }

private:
    struct Table
    {
        static constexpr std::size_t FORGET_FULL_AT = 1024;

        Allowance& Of(const std::string& key, const Rate& rate, std::int64_t now)
        {
            // Those that are full again are as never seen, so the table stays as small as the peers that are busy.
            if (allowances.size() >= forgetFullAt)
            {
                std::erase_if(allowances, [&](const auto& entry) { return entry.second.IsFull(rate, now); });
                forgetFullAt = std::max(FORGET_FULL_AT, 2 * allowances.size());
            }
            return allowances.try_emplace(key, Allowance::Full(rate, now)).first->second;
        }

        std::map<std::string, Allowance> allowances;
        std::size_t forgetFullAt = FORGET_FULL_AT;
    };

    const Rate networkRate;
    const Rate addressRate;
    std::mutex mutex;
    Table networks;
    Table addresses;
};

}
