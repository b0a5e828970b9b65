#pragma once

namespace tillwave
{

/// The steering that the player's figure reads each frame. Both axes run from -1 to 1, along the world's X and Z.
class IPlayerController
{
public:
    virtual ~IPlayerController() = default;

    virtual float Horizontal() const = 0;
    virtual float Vertical() const = 0;
};

}
