#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tillwave
{

enum class SystemLanguage
{
    Afrikaans,
    Arabic,
    Basque,
    Belarusian,
    Bulgarian,
    Catalan,
    Chinese,
    Czech,
    Danish,
    Dutch,
    English,
    Estonian,
    Faroese,
    Finnish,
    French,
    German,
    Greek,
    Hebrew,
    Hungarian,
    Icelandic,
    Indonesian,
    Italian,
    Japanese,
    Korean,
    Latvian,
    Lithuanian,
    Norwegian,
    Polish,
    Portuguese,
    Romanian,
    Russian,
    SerboCroatian,
    Slovak,
    Slovenian,
    Spanish,
    Swedish,
    Thai,
    Turkish,
    Ukrainian,
    Vietnamese,
    ChineseSimplified,
    ChineseTraditional,
    Unknown
};

std::string_view NameOf(SystemLanguage language);

/// The language of a locale name such as "pt_BR.UTF-8".
SystemLanguage LanguageOfLocale(std::string_view locale);

/// What the device says about itself. Sizes are megabytes.
struct DeviceFacts
{
    static constexpr const char* ANDROID = "Android";
    static constexpr const char* IOS = "iOS";
    static constexpr const char* WINDOWS_STORE = "WindowsStore";

    std::string Platform = ANDROID;
    std::string OperatingSystem = "Linux";
    std::string OperatingSystemFamily = "Linux";
    std::string DeviceModel = "Desktop";
    std::string DeviceName = "desktop";
    std::string ProcessorType = "unknown";
    int ProcessorCount = 1;
    int SystemMemorySize = 0;
    int MaxTextureSize = 0;
    int GraphicsDeviceID = 0;
    std::string GraphicsDeviceName = "none";
    int GraphicsMemorySize = 0;
    std::string InstallerName;
    SystemLanguage Language = SystemLanguage::English;

    /// From 0 to 1; -1 without a battery.
    float BatteryLevel = -1;
};

/// The phone that the game runs on. This base has fixed facts and only notes what it is asked to do, which suits a run
/// without a window.
class Device
{
public:
    virtual ~Device() = default;

    static Device& Get();

    /// Whole megabytes that are free where the game keeps its data.
    std::int64_t FreeMegabytes() const;

    /// A short pulse. A desktop has no motor, so it is only counted.
    void Vibrate() { ++Vibrations; }

    /// Opens an http or https address in the browser. Anything else is logged and refused.
    bool OpenUrl(const std::string& url);

    DeviceFacts Facts;

    /// A desktop can always reach the server built into the game.
    bool IsInternetReachable = true;

    /// Stands in for the disk's own figure when set.
    std::optional<std::int64_t> PretendedFreeMegabytes;

    int Vibrations = 0;
    std::vector<std::string> OpenedUrls;

private:
    virtual bool Browse(const std::string& /*url*/) { return true; }
};

/// The computer at hand: its real facts, and the user's browser.
class DesktopDevice final : public Device
{
public:
    DesktopDevice();

private:
    bool Browse(const std::string& url) override;
};

}
