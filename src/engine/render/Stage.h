#pragma once

#include "engine/async/Signal.h"
#include "engine/base/Process.h"

#include <vector>

namespace tillwave
{

class Camera;
class Drawable;
class DrawList;
class Light;
class ModelRenderer;

/// All that a frame would show: the enabled components, in the order they came. It needs no display.
struct Stage
{
    static Stage& Get() { return Process::Get<Stage>(); }

    std::vector<Camera*> Cameras;
    std::vector<Light*> Lights;
    std::vector<ModelRenderer*> Models;
    std::vector<Drawable*> Drawables;

    /// Raised in each drawn frame, after the world, for what lies over it.
    Signal<DrawList&> Overlay;
};

}
