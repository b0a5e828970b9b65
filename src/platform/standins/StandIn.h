#pragma once

#include "engine/async/Signal.h"

#include <filesystem>
#include <string>

namespace tillwave
{

/// How a stand-in answers one kind of request. Tests choose the other ones; a request that cannot be cancelled fails.
enum class Outcome
{
    Normal,
    Fail,
    Cancel,
    Silent
};

/// The base of the desktop's stand-ins for the phone's services.
class StandIn : public Lifetime
{
protected:
    static constexpr float ANSWER_TIME = 0.1f;

    /// A real service never answers inside the call.
    void Later(Action answer, float seconds = ANSWER_TIME);

    /// `Later`, with whether the request went well; never for `Outcome::Silent`.
    void Answer(Outcome outcome, std::function<void(bool succeeded)> answer);

    /// `Later`, on another thread: `answer` must hold all it needs by value.
    void LaterOffThread(Action answer, float seconds = ANSWER_TIME);

    /// Hex digits that stay the same for one installation.
    static std::string InstallationId(const std::filesystem::path& folder, std::string_view purpose);
};

}
