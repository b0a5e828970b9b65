#pragma once

#include "engine/async/Signal.h"
#include "engine/base/Json.h"
#include "engine/render/Bitmap.h"

#include <functional>
#include <string>
#include <vector>

namespace tillwave
{

/// The social network's page that the web build runs in. One is provided only when a page has launched the game.
class HostingPage
{
public:
    virtual ~HostingPage() = default;

    /// Calls a function of the page's script. Whatever it has to say comes later, as a message.
    virtual void Call(const std::string& function, const std::vector<RawJson>& arguments) = 0;

    /// The page's messages to the game, as JSON text, on the main thread.
    Signal<const std::string&> Message;

    /// Gives the picture that the game shows on the page; set by whoever draws it.
    std::function<Bitmap()> CaptureScreen;
};

}
