#include "engine/base/Files.h"

#include <algorithm>
#include <cerrno>
#include <system_error>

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
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    ~Descriptor()
    {
        if (number >= 0)
            ::close(number);
    }

    int Number() const { return number; }

private:
    int number;
};

bool WriteAll(const std::filesystem::path& path, std::string_view bytes, Access access)
{
    const bool isPrivate = access == Access::OwnerOnly;
    const Descriptor file(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, isPrivate ? 0600 : 0666));
    // A temporary file that a killed run left behind keeps its old mode unless told.
    if (file.Number() < 0 || (isPrivate && ::fchmod(file.Number(), 0600) != 0))
        return false;
    while (!bytes.empty())
    {
        const ssize_t written = ::write(file.Number(), bytes.data(), bytes.size());
        if (written < 0 && errno != EINTR)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(std::max<ssize_t>(written, 0)));
    }
    return true;
}

}

std::optional<std::string> Read(const std::filesystem::path& path)
{
    const Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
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

void Replace(const std::filesystem::path& path, std::string_view bytes, Access access)
{
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path());

    const std::filesystem::path temporary = path.string() + ".tmp";
    if (WriteAll(temporary, bytes, access) && ::rename(temporary.c_str(), path.c_str()) == 0)
        return;
    const int failure = errno;
    ::unlink(temporary.c_str());
    throw std::system_error(failure, std::generic_category(), "Cannot write " + path.string());
}

void MakePrivateFolder(const std::filesystem::path& folder, std::error_code& error)
{
    std::filesystem::create_directories(folder, error);
    if (error)
        return;
    std::error_code unchangeable;
    // Only the others' bits go: the owner's, and any special bits that the user set, stay.
    std::filesystem::permissions(folder, std::filesystem::perms::group_all | std::filesystem::perms::others_all,
                                 std::filesystem::perm_options::remove, unchangeable);
}

bool StaysInside(std::string_view relative)
{
    if (relative.empty() || relative.find('\0') != std::string_view::npos)
        return false;
    const std::filesystem::path path(relative);
    return path.is_relative() && std::find(path.begin(), path.end(), "..") == path.end();
}

}
