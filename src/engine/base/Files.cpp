#include "engine/base/Files.h"

#include "engine/base/Log.h"

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tillwave::Files
{
namespace
{

class Descriptor
{
public:
    explicit Descriptor(int number) : number(number) {}
    Descriptor(Descriptor&& other) noexcept : number(std::exchange(other.number, -1)) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    Descriptor& operator=(Descriptor&& other) noexcept
    {
        std::swap(number, other.number);
        return *this;
    }

    ~Descriptor()
    {
        if (number >= 0)
            ::close(number);
    }

    int Number() const { return number; }

private:
    int number;
};

bool IsLink(int folder, const char* name)
{
    struct stat facts;
    return ::fstatat(folder, name, &facts, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(facts.st_mode);
}

/// Turns the failure of an open that met a link into ELOOP, and logs the link.
void NoteLink(int folder, const std::filesystem::path& name, const std::filesystem::path& whole)
{
    const int failure = errno;
    if (failure != ELOOP && (failure != ENOTDIR || !IsLink(folder, name.c_str())))
        return;
    Log::Warning("[Files] A link stands at " + whole.string() + " or on the way to it, and is not followed");
    errno = ELOOP;
}

/// The folder that holds `path`, reached without following a link, and made on the way when asked; -1 and `errno` when
/// it cannot be.
Descriptor OpenParent(const std::filesystem::path& path, bool makes)
{
    const std::filesystem::path parent = path.parent_path();
    Descriptor folder(::open(parent.is_absolute() ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
    for (const std::filesystem::path& part : parent.relative_path())
    {
        if (folder.Number() < 0)
            break;
        if (part.empty() || part == ".")
            continue;
        const auto open = [&] {
            return ::openat(folder.Number(), part.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        };
        int next = open();
        if (next < 0 && errno == ENOENT && makes &&
            (::mkdirat(folder.Number(), part.c_str(), 0777) == 0 || errno == EEXIST))
            next = open();
        if (next < 0)
            NoteLink(folder.Number(), part, path);
        folder = Descriptor(next);
    }
    return folder;
}

/// The name that `path` ends in, as "a" for "a/" too.
std::filesystem::path Trimmed(const std::filesystem::path& path)
{
    return path.has_filename() ? path : path.parent_path();
}

std::optional<std::string> ReadAll(const Descriptor& file)
{
    struct stat facts;
    if (file.Number() < 0 || ::fstat(file.Number(), &facts) != 0)
        return std::nullopt;

    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(facts.st_size));
    char buffer[16384];
    while (const ssize_t count = ::read(file.Number(), buffer, sizeof buffer))
    {
        if (count > 0)
            bytes.append(buffer, static_cast<std::size_t>(count));
        else if (errno != EINTR)
            return std::nullopt;
    }
    return bytes;
}

/// Into a file of `folder` that is made here, so that nothing that stood in its place, a link say, is written through.
bool WriteNew(int folder, const std::string& name, std::string_view bytes, Access access)
{
    const bool isPrivate = access == Access::OwnerOnly;
    if (::unlinkat(folder, name.c_str(), 0) != 0 && errno != ENOENT)
        return false;
    const Descriptor file(
        ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, isPrivate ? 0600 : 0666));
    // Exactly the owner's, whatever the umask.
    if (file.Number() < 0 || (isPrivate && ::fchmod(file.Number(), 0600) != 0))
        return false;
    while (!bytes.empty())
    {
        const ssize_t written = ::write(file.Number(), bytes.data(), bytes.size());
        if (written < 0 && errno != EINTR)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(std::max<ssize_t>(written, 0)));
    }
    // Else a power cut after the rename could leave the new name on a file whose bytes never reached the disk.
    return ::fsync(file.Number()) == 0;
}

/// Makes the folder's list of names, a rename in it say, last over a power cut.
bool SyncFolder(int folder)
{
    const Descriptor listing(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return listing.Number() >= 0 && ::fsync(listing.Number()) == 0;
}

[[noreturn]] void FailToWrite(const std::filesystem::path& path)
{
    throw std::system_error(errno, std::generic_category(), "Cannot write " + path.string());
}

}

std::optional<std::string> Read(const std::filesystem::path& path)
{
    return ReadAll(Descriptor(::open(path.c_str(), O_RDONLY | O_CLOEXEC)));
}

std::optional<std::string> ReadKept(const std::filesystem::path& path)
{
    return ReadAll(Descriptor(Open(path, O_RDONLY)));
}

void Replace(const std::filesystem::path& path, std::string_view bytes, Access access)
{
    const Descriptor folder = OpenParent(path, true);
    if (folder.Number() < 0)
        FailToWrite(path);

    const std::string name = path.filename();
    const std::string temporary = name + ".tmp";
    if (IsLink(folder.Number(), name.c_str()))
        Log::Warning("[Files] " + path.string() + " is a link, which a real file replaces");
    if (WriteNew(folder.Number(), temporary, bytes, access) &&
        ::renameat(folder.Number(), temporary.c_str(), folder.Number(), name.c_str()) == 0)
    {
        // The new file stands already, and only its lasting is in doubt: that is not worth failing the write for.
        if (!SyncFolder(folder.Number()))
            Log::Warning("[Files] The folder of " + path.string() + " cannot be flushed to the disk");
        return;
    }
    const int failure = errno;
    ::unlinkat(folder.Number(), temporary.c_str(), 0);
    errno = failure;
    FailToWrite(path);
}

int Open(const std::filesystem::path& path, int flags, unsigned mode)
{
    const std::filesystem::path name = Trimmed(path).filename();
    const Descriptor folder = OpenParent(Trimmed(path), (flags & O_CREAT) != 0);
    if (folder.Number() < 0)
        return -1;
    const auto open = [&] { return ::openat(folder.Number(), name.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, mode); };
    int file = open();
    if (file < 0 && errno == ELOOP && (flags & O_CREAT) && IsLink(folder.Number(), name.c_str()))
    {
        Log::Warning("[Files] " + path.string() + " is a link, which a real file replaces");
        if (::unlinkat(folder.Number(), name.c_str(), 0) == 0)
            file = open();
    }
    if (file < 0)
        NoteLink(folder.Number(), name, path);
    return file;
}

void MakePrivateFolder(const std::filesystem::path& folder, std::error_code& error)
{
    const std::filesystem::path path = Trimmed(folder);
    const std::filesystem::path name = path.filename();
    const Descriptor parent = OpenParent(path, true);
    if (parent.Number() >= 0 && IsLink(parent.Number(), name.c_str()))
    {
        Log::Warning("[Files] " + path.string() + " is a link, which a real folder replaces");
        ::unlinkat(parent.Number(), name.c_str(), 0);
    }
    struct stat facts;
    if (parent.Number() < 0 || (::mkdirat(parent.Number(), name.c_str(), 0777) != 0 && errno != EEXIST) ||
        ::fstatat(parent.Number(), name.c_str(), &facts, AT_SYMLINK_NOFOLLOW) != 0)
    {
        error.assign(errno, std::generic_category());
        return;
    }
    if (!S_ISDIR(facts.st_mode))
    {
        error = std::make_error_code(std::errc::not_a_directory);
        return;
    }
    error.clear();
    // Only the others' bits go: the owner's, and any special bits that the user set, stay. A folder that cannot be
    // changed is left as it is.
    const mode_t wanted = facts.st_mode & 07700;
    if ((facts.st_mode & 07777) != wanted)
        ::fchmodat(parent.Number(), name.c_str(), wanted, AT_SYMLINK_NOFOLLOW);
}

bool StaysInside(std::string_view relative)
{
    if (relative.empty() || relative.find('\0') != std::string_view::npos)
        return false;
    const std::filesystem::path path(relative);
    return path.is_relative() && std::find(path.begin(), path.end(), "..") == path.end();
}

}
