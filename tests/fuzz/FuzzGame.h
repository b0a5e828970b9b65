// What the fuzz targets share: one game, started at the first input and fed every input after it.
#pragma once

#include "support/game/TestGame.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tillwave::fuzz
{

/// The running game, started when there is none. The launch variables count only when it starts.
TestGame& Game(const std::string& launchVars = "null");

/// Lets the game take in what it was just given. Errors that it logs are expected and dropped.
void Settle(TestGame& game);

inline std::string_view Text(const std::uint8_t* data, std::size_t size)
{
    return {reinterpret_cast<const char*>(data), size};
}

}
