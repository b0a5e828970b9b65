#pragma once

#include "engine/async/Reactive.h"
#include "engine/scene/Component.h"

#include <string>
#include <string_view>
#include <vector>

namespace tillwave
{

/// The overlay that swallows the player's input while anybody holds a key. Its object is authored inactive.
class Locker final : public Component
{
public:
    /// A key taken twice must be released twice.
    void Lock(const std::string& key);
    void LockMany(const std::vector<std::string>& more);
    void LockOnce(const std::string& key);

    void Unlock(const std::string& key);
    void UnlockAll(const std::string& key);
    void ClearAllLocks();

    /// Frees the screen for an error window until `RestoreLocks`. A key released meanwhile does not come back.
    void SetLocksAside();
    void RestoreLocks();

    bool IsLockedByKey(const std::string& key) const;
    std::vector<std::string> GetAllLocks() const { return keys; }
    const Reactive<bool>& IsLocked() const { return locked; }

    /// Whether taking and releasing a single key is logged.
    bool ENABLE_LOG = true;

private:
    void Apply();
    void LogChange(std::string_view operation, const std::string& key) const;

    std::vector<std::string> keys;
    std::vector<std::string> keysAside;
    Reactive<bool> locked;
};

}
