/*
 * Finds the source and content folders from where the running executable lies, so the working
 * directory does not matter.
 */
#include "engine/base/Build.h"

namespace tillwave::Build
{

std::string_view Version()
{
    return TILLWAVE_VERSION;
}

std::filesystem::path SourceFolder()
{
    return std::filesystem::canonical(std::filesystem::read_symlink("/proc/self/exe").parent_path() /
                                      TILLWAVE_SOURCE_FROM_PROGRAMS);
}

std::filesystem::path ContentFolder()
{
    return SourceFolder() / "content";
}

}
