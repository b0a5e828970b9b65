#include "platform/standins/StandIn.h"

#include "engine/async/Schedule.h"
#include "engine/async/Threads.h"
#include "engine/base/Encoding.h"

namespace tillwave
{

void StandIn::Later(Action answer, float seconds)
{
    Schedule::After(this, seconds, std::move(answer), Clock::Real);
}

void StandIn::Answer(Outcome outcome, std::function<void(bool)> answer)
{
    // `Fail` and `Cancel` both arrive as false; a caller that must tell them apart captures the
    // outcome itself.
    if (outcome != Outcome::Silent)
        Later([answer = std::move(answer), outcome] { answer(outcome == Outcome::Normal); });
}

void StandIn::LaterOffThread(Action answer, float seconds)
{
    Later([answer = std::move(answer)] { Background::Run(answer); }, seconds);
}

std::string StandIn::InstallationId(const std::filesystem::path& folder, std::string_view purpose)
{
    // Moving the folder changes the id.
    return Md5Hex((folder / purpose).string());
}

}
