#include "platform/storage/DataFolder.h"

#include "engine/base/Files.h"
#include "engine/base/Log.h"
#include "engine/base/Process.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include <fcntl.h>
#include <fmt/core.h>
#include <sys/file.h>
#include <unistd.h>

namespace tillwave
{

DataFolder::DataFolder(const std::filesystem::path& folder)
{
    const auto unusable = [&](std::string_view reason) {
        return std::runtime_error(fmt::format("cannot write to the data folder {}: {}", folder.string(), reason));
    };

    // The user may name the folder through a link, which is resolved here once: below it, none is followed.
    const std::filesystem::path named = std::filesystem::absolute(folder);
    std::error_code error;
    std::filesystem::create_directories(named, error);
    if (!error)
        path = std::filesystem::canonical(named, error);
    if (!error)
        Files::MakePrivateFolder(path, error);
    if (error)
        throw unusable(error.message());

    // What a folder on a read-only disk holds can still be played; saving fails until the disk can be written.
    const bool isWritable = access(path.c_str(), W_OK) == 0;
    if (!isWritable)
        Log::Warning(fmt::format("The data folder {} cannot be written: {}", path.string(), std::strerror(errno)));

    // The kernel drops this lock however the process ends, so a killed game never leaves a stale one. Without one
    // there, a folder that nobody can write needs none.
    const std::filesystem::path lock = path / "lock";
    lockFile = Files::Open(lock, O_RDONLY | (isWritable ? O_CREAT : 0), 0600);
    if (lockFile < 0 && (isWritable || errno != ENOENT))
        throw unusable(std::strerror(errno));
    if (lockFile >= 0 && flock(lockFile, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK)
    {
        close(lockFile);
        throw std::runtime_error("another copy of the game is using the data folder " + path.string());
    }
}

DataFolder::~DataFolder()
{
    if (lockFile >= 0)
        close(lockFile);
}

DataFolder& DataFolder::Get()
{
    return Process::Get<DataFolder>();
}

std::filesystem::path DataFolder::DefaultPath()
{
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome && std::filesystem::path(dataHome).is_absolute())
        return std::filesystem::path(dataHome) / "tillwave";
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home ? home : ".") / ".local/share/tillwave";
}

std::filesystem::path DataFolder::PathOf(std::string_view relative) const
{
    if (!Files::StaysInside(relative))
        throw std::invalid_argument(fmt::format("\"{}\" is not inside the data folder", relative));
    return path / relative;
}

}
