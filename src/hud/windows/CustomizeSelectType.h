#pragma once

namespace tillwave
{

/// How the player pays for a skin.
enum class CustomizeSelectType
{
    Free,
    Money2,
    Advert
};

}
