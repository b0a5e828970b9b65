/*
 * Keeps a list of keys and counts as locked while that list is not empty. The same key may be in
 * it several times, and each Lock then needs its own Unlock. A second list holds keys set aside,
 * which do not lock until RestoreLocks brings them back.
 */
#include "core/Locker.h"

#include <algorithm>
#include <utility>

#include <fmt/core.h>

namespace tillwave
{
namespace
{

const RegisterComponents<Locker> registered;

bool RemoveFirst(std::vector<std::string>& keys, const std::string& key)
{
    const auto found = std::ranges::find(keys, key);
    if (found == keys.end())
        return false;
    keys.erase(found);
    return true;
}

}

void Locker::Lock(const std::string& key)
{
    keys.push_back(key);
    Apply();
    LogChange("Lock", key);
}

void Locker::LockMany(const std::vector<std::string>& more)
{
    if (more.empty())
        return;
    keys.insert(keys.end(), more.begin(), more.end());
    Apply();
    Log::Debug(fmt::format("MultyLock {} {}", Strings::Join(keys, ","), keys.size()));
}

// Looks in both lists, since a key set aside would otherwise be there twice after RestoreLocks.
void Locker::LockOnce(const std::string& key)
{
    if (!IsLockedByKey(key) && std::ranges::count(keysAside, key) == 0)
        Lock(key);
}

// Removes one occurrence, from the active keys if possible. A key released while set aside
// therefore does not return with RestoreLocks.
void Locker::Unlock(const std::string& key)
{
    if (!RemoveFirst(keys, key))
        RemoveFirst(keysAside, key);
    Apply();
    LogChange("Unlock", key);
}

void Locker::UnlockAll(const std::string& key)
{
    std::erase(keys, key);
    std::erase(keysAside, key);
    Apply();
    LogChange("UnlockAll", key);
}

void Locker::ClearAllLocks()
{
    keys.clear();
    keysAside.clear();
    Apply();
}

void Locker::SetLocksAside()
{
    keysAside.insert(keysAside.end(), keys.begin(), keys.end());
    keys.clear();
    Apply();
}

void Locker::RestoreLocks()
{
    // Adds to the locks taken in the meantime and leaves the second list empty.
    LockMany(std::exchange(keysAside, {}));
}

bool Locker::IsLockedByKey(const std::string& key) const
{
    return !key.empty() && std::ranges::count(keys, key) > 0;
}

void Locker::LogChange(std::string_view operation, const std::string& key) const
{
    if (ENABLE_LOG)
        Log::Debug(fmt::format("{} {} {}", operation, key, keys.size()));
}

// Acts only when the list turns empty or stops being so: going from one key to two changes
// nothing. The component is switched before `locked` is set, so observers find it in its new
// state.
void Locker::Apply()
{
    const bool isHeld = !keys.empty();
    if (isHeld == locked.Value())
        return;
    SetActive(isHeld);
    locked.Set(isHeld);
}

}
