#pragma once

#include <filesystem>
#include <string_view>

/// What was fixed when the program was built.
namespace tillwave::Build
{

std::string_view Version();
std::filesystem::path SourceFolder();
std::filesystem::path ContentFolder();

}
