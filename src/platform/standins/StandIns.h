#pragma once

#include <filesystem>

namespace tillwave
{

/// Provides the desktop's stand-ins for the phone's services. What a phone would keep outside the game (purchases that
/// are paid for, scheduled notifications, its ids) goes into `folder`.
void InstallPhoneStandIns(const std::filesystem::path& folder);

}
