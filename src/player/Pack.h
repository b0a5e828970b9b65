#pragma once

#include <array>
#include <string_view>
#include <vector>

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

inline std::vector<std::string_view> EnumNames(Pack)
{
    return {"NoAds", "Vip", "Cleaner", "Plumber", "Robot", "SnackEmployee", "ClimateEmployee"};
}

inline constexpr std::array ALL_PACKS{Pack::NoAds, Pack::Vip,           Pack::Cleaner,        Pack::Plumber,
                                      Pack::Robot, Pack::SnackEmployee, Pack::ClimateEmployee};

}
