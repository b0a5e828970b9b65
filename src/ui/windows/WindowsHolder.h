#pragma once

#include <string>

/// The table of the windows that can be opened, by class name.
namespace tillwave::WindowsHolder
{

/// The key of the class's template. Throws for a class without a row.
std::string PathOf(const std::string& className);

/// Gives a class a row for this run.
void Add(std::string className, std::string path);

}
