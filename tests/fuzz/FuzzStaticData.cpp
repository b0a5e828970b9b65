// The raw text of downloaded static-data files: either it is taken apart into named files, or it is refused whole.

#include "FuzzGame.h"

#include "service/staticfiles/StaticDataUpdater.h"

#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tillwave;
    TestGame& game = fuzz::Game();
    UpdateStaticDataOperation::Response answer;
    try
    {
        answer.UpdateFromRawResponse(fuzz::Text(data, size));
    }
    catch (const std::runtime_error&)
    {
        answer.Files.clear();
    }
    for (const auto& [name, file] : answer.Files)
        if (name.empty() || name.find_first_of("./\\") != std::string::npos)
            __builtin_trap();
    fuzz::Settle(game);
    return 0;
}
