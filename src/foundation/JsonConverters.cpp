/*
 * Turns JSON flags into bools and counts the live `Hide` objects of the process, which decides
 * whether marked members may be written.
 */
#include "foundation/JsonConverters.h"

#include "engine/base/Process.h"

#include <nlohmann/json.hpp>

namespace tillwave
{
namespace
{

struct Hiding
{
    // A count and not a flag, so the end of an inner `Hide` leaves an outer one in force.
    int Depth = 0;
};

}

void BoolConverter::Read(const Json& json, bool& flag)
{
    flag = json == 1 || json == "1";
}

void BoolConverter::Read(const Json& json, std::optional<bool>& flag)
{
    if (json.is_null())
        flag.reset();
    else
        Read(json, flag.emplace());
}

NoLogsConverter::Hide::Hide()
{
    ++Process::Get<Hiding>().Depth;
}

NoLogsConverter::Hide::~Hide()
{
    --Process::Get<Hiding>().Depth;
}

bool NoLogsConverter::UseForConvert()
{
    const Hiding* hiding = Process::Find<Hiding>();
    return !hiding || hiding->Depth == 0;
}

}
