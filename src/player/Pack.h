#pragma once

#include <array>

namespace tillwave
{

/// What is bought once, for real money, and kept for good.
enum class Pack
{
    NoAds,
    Vip,
    Cleaner,
    Plumber,
    Robot,
    SnackEmployee,
    ClimateEmployee
};

inline constexpr std::array ALL_PACKS{Pack::NoAds, Pack::Vip,           Pack::Cleaner,        Pack::Plumber,
                                      Pack::Robot, Pack::SnackEmployee, Pack::ClimateEmployee};

}
