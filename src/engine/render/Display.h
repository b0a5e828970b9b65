#pragma once

#include "engine/base/Math.h"

#include <memory>
#include <string>

struct SDL_Window;

namespace tillwave
{

struct DisplayOptions
{
    std::string Title;
    glm::ivec2 Size{540, 960};

    /// Draws without a window, and needs no display server.
    bool Offscreen = false;
};

/// What the graphics driver says of itself.
struct GraphicsDevice
{
    std::string Name;
    int MaxTextureSize = 0;
    bool IsSoftware = false;
};

/// A resizable window, or an unseen surface, with a current OpenGL ES 3 context. Its events are left to the owner.
class Display
{
public:
    /// A window is shrunk, keeping its shape, to fit the desktop. Throws `std::runtime_error` with the reason.
    explicit Display(const DisplayOptions& options);
    ~Display();
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    SDL_Window* Window() const { return window; }

    /// In pixels, of which a point of the window may hold several.
    glm::ivec2 Size() const;
    const GraphicsDevice& Device() const { return device; }

    void Present();

private:
    void Close();

    SDL_Window* window = nullptr;
    void* context = nullptr;
    GraphicsDevice device;
};

}
