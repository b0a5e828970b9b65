// The certificate that a server makes for itself. Clients trust it by being given its file.
#pragma once

#include <filesystem>
#include <string>

namespace tillwave::server
{

struct Certificate
{
    std::filesystem::path File;
    std::filesystem::path KeyFile;

    /// The one kept in the folder; a new one when that is missing, damaged, expired or not made out to the host.
    /// It also holds for the loopback names.
    static Certificate Obtain(const std::filesystem::path& folder, const std::string& host);
};

}
