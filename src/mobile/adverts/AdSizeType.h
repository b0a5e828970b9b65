#pragma once

/// The banner's size and place.
namespace tillwave
{

/// The numbers are those of the server setting "ad_banner_type".
enum class AdSizeType
{
    Standard,
    SmartBanner,
    AnchoredAdaptive
};

enum class AdPosition
{
    Top,
    Bottom,
    TopLeft,
    TopRight,
    BottomLeft,
    BottomRight,
    Center
};

}
