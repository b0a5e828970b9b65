#include "engine/base/Build.h"

namespace tillwave::Build
{

std::string_view Version()
{
    return TILLWAVE_VERSION;
}

std::filesystem::path SourceFolder()
{
    return TILLWAVE_SOURCE_DIR;
}

std::filesystem::path ContentFolder()
{
    return SourceFolder() / "content";
}

}
