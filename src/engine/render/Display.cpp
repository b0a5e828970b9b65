/*
 * Opens SDL's video system, a window and an OpenGL ES 3.0 context, and closes them again. The
 * constructor does all the work in a fixed order: choose the video driver, start SDL, set the
 * context's attributes, create the window, then the context. Only then can the graphics driver be
 * asked about itself, since that needs a current context.
 */
#include "engine/render/Display.h"

#include "engine/base/Strings.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include <GLES3/gl3.h>
#include <SDL.h>
#include <dlfcn.h>
#include <link.h>

namespace tillwave
{
namespace
{

/// Leaves room for the title bar.
constexpr float DESKTOP_SHARE = 0.92f;

// The smaller ratio of room to size decides, and the 1 in the list keeps a window from being
// enlarged. With 1366x768 usable, 540x960 has ratios 2.33 and 0.736, so it becomes 397x706.
glm::ivec2 FitToDesktop(glm::ivec2 size)
{
    SDL_Rect desktop{};
    if (SDL_GetDisplayUsableBounds(0, &desktop) != 0)
        return size;
    const Vec2 room = Vec2(desktop.w, desktop.h) * DESKTOP_SHARE / Vec2(size);
    return Vec2(size) * std::min({1.0f, room.x, room.y});
}

bool IsDisplayNamed()
{
    // A driver named by hand counts too, as it may need neither of the display variables.
    return SDL_getenv("DISPLAY") || SDL_getenv("WAYLAND_DISPLAY") || SDL_getenv("SDL_VIDEODRIVER");
}

/// SDL falls back on a driver that shows nothing when it finds no display server.
bool ShowsWindows()
{
    // SDL names its driver only once video is initialised, so this must follow
    // `SDL_InitSubSystem`.
    const std::string_view driver = SDL_GetCurrentVideoDriver();
    return (driver != "offscreen" && driver != "dummy") || SDL_getenv("SDL_VIDEODRIVER");
}

/// Mesa's drivers do not free their tables when they are unloaded, so each new display would leak a set.
void KeepDriversLoaded()
{
    std::vector<std::string> libraries;
    dl_iterate_phdr(
        [](dl_phdr_info* library, std::size_t, void* names) {
            static_cast<std::vector<std::string>*>(names)->emplace_back(library->dlpi_name);
            return 0;
        },
        &libraries);
    // `RTLD_NOLOAD` only finds what is already loaded, and `RTLD_NODELETE` then keeps it in memory
    // for the life of the process.
    for (const std::string& library : libraries)
        if (library.ends_with("_dri.so") || Strings::Contains(library, "libEGL"))
            dlopen(library.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
}

GraphicsDevice AskDriver()
{
    GraphicsDevice device{reinterpret_cast<const char*>(glGetString(GL_RENDERER))};
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &device.MaxTextureSize);
    device.IsSoftware = Strings::Contains(device.Name, "llvmpipe") || Strings::Contains(device.Name, "softpipe");
    return device;
}

}

Display::Display(const DisplayOptions& options)
{
    // The destructor does not run when a constructor throws, so this cleans up first. `reason` is
    // already a copy of SDL's message, which `Close` therefore cannot change.
    const auto fail = [&](const std::string& what, const std::string& reason) {
        Close();
        throw std::runtime_error(what + ": " + reason);
    };

    if (options.Offscreen)
    {
        // The override priority beats an `SDL_VIDEODRIVER` set in the environment.
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    }
    else if (!IsDisplayNamed())
        throw std::runtime_error("Cannot open the display: neither DISPLAY nor WAYLAND_DISPLAY is set");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        fail("Cannot open the display", SDL_GetError());
    if (!options.Offscreen && !ShowsWindows())
        fail("Cannot open the display", "no display server is running");

    // The attributes must be set before the window is created, because they choose its pixel
    // format.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    for (const SDL_GLattr channel : {SDL_GL_RED_SIZE, SDL_GL_GREEN_SIZE, SDL_GL_BLUE_SIZE})
        SDL_GL_SetAttribute(channel, 8);

    const glm::ivec2 size = options.Offscreen ? options.Size : FitToDesktop(options.Size);
    window = SDL_CreateWindow(options.Title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.x, size.y,
                              SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window)
        fail("Cannot open a window", SDL_GetError());
    context = SDL_GL_CreateContext(window);
    if (!context)
        fail("Cannot use OpenGL ES 3", SDL_GetError());

    // `Present` does not wait for the screen's refresh.
    SDL_GL_SetSwapInterval(0);
    KeepDriversLoaded();
    device = AskDriver();
}

Display::~Display()
{
    Close();
}

glm::ivec2 Display::Size() const
{
    glm::ivec2 size(0);
    SDL_GL_GetDrawableSize(window, &size.x, &size.y);
    return size;
}

void Display::Present()
{
    SDL_GL_SwapWindow(window);
}

void Display::Close()
{
    // Either may still be null when the constructor fails halfway. The context goes before the
    // window it was made for.
    if (context)
        SDL_GL_DeleteContext(context);
    if (window)
        SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}
