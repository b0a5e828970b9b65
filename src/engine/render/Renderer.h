#pragma once

#include "engine/render/Bitmap.h"

#include <memory>

namespace tillwave
{

class Display;

struct FrameStatistics
{
    int DrawCalls = 0;
    int Triangles = 0;
};

/// Whether the edges of models are smoothed.
enum class Edges
{
    /// Only where a graphics card does the work.
    AsInWindow,
    Smooth
};

/// Draws the stage at the size of `Screen`: the models through the main camera, the drawables, then the overlay. It
/// must not outlive its display, nor be used in more than one run of the engine.
class Renderer
{
public:
    explicit Renderer(Display& display);
    ~Renderer();

    /// Draws a frame and shows it in the window.
    void Draw();

    /// Draws a frame into a picture.
    Bitmap Capture(Edges edges = Edges::AsInWindow);

    /// The same with nothing in it but the camera's background.
    Bitmap CaptureCleared();

    /// Of the last frame.
    const FrameStatistics& Statistics() const;

private:
    class Pipeline;

    void Clear(Edges edges);

    Display& display;
    std::unique_ptr<Pipeline> pipeline;
};

}
