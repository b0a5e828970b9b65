#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <variant>

namespace tillwave
{

/// Small values by key, kept between runs. They reach the disk with `Save`, which the game also calls when it pauses
/// or quits. A key that holds the other type of value reads as missing. Secrets belong in `ProtectedStorage`.
class Preferences
{
public:
    /// In memory only.
    Preferences() = default;

    /// A file that is missing or damaged gives an empty store.
    explicit Preferences(std::filesystem::path file);

    static Preferences& Get();

    bool HasKey(const std::string& key) const { return values.contains(key); }
    int GetInt(const std::string& key, int fallback = 0) const;
    std::int64_t GetLong(const std::string& key, std::int64_t fallback = 0) const;
    std::string GetString(const std::string& key, const std::string& fallback = {}) const;

    void SetInt(const std::string& key, std::int64_t value) { Set(key, value); }
    void SetString(const std::string& key, std::string value) { Set(key, std::move(value)); }

    void DeleteKey(const std::string& key);
    void DeleteKeysStartingWith(const std::string& prefix);
    void DeleteAll() { DeleteKeysStartingWith({}); }

    /// Costs nothing when nothing has changed. A failure is logged, and the next call tries again.
    void Save();

    /// The same on the background thread, for what changes all through play.
    void SaveLater();

private:
    using Value = std::variant<std::int64_t, std::string>;

    void Load();
    bool NeedsSaving() const { return (changed || *failing) && !file.empty(); }
    void Set(const std::string& key, Value value);

    std::filesystem::path file;
    std::map<std::string, Value> values;
    bool changed = false;
    /// Shared with the background thread.
    std::shared_ptr<std::atomic<bool>> failing = std::make_shared<std::atomic<bool>>(false);
};

}
