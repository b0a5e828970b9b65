// The commands that ran on the device and that the server has not acknowledged yet, oldest first, with their file.
#pragma once

#include "engine/base/Json.h"

#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace tillwave
{

/// After days offline there are thousands of entries. They are therefore kept as text, parsed only when their batch
/// leaves, and put together for the file on the background thread.
class ActionLog
{
public:
    static constexpr const char* LOG_FILE_NAME = "logs";

    /// A missing or damaged file gives an empty log.
    void Load();
    void Save();
    /// Deletes the entries and the file, and takes no entry any more.
    void Clear();

    std::size_t Size() const { return entries.size(); }
    void Add(const Json& entry);

    /// Up to `count` of the oldest entries. Those that the file brought back unreadable are dropped here.
    std::vector<RawJson> Oldest(std::size_t count);
    void RemoveOldest(std::size_t count);

private:
    std::deque<std::shared_ptr<const std::string>> entries;
    bool takesEntries = true;
    bool wasSavedEmpty = false;
};

}
