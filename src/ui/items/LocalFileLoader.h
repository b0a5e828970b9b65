#pragma once

#include "engine/assets/Assets.h"
#include "engine/async/Promise.h"

namespace tillwave
{
class Sprite;
}

namespace tillwave::LocalFileLoader
{

/// Downloads a picture from an http(s) address; null when there is none. With `useCache` it is kept for the run.
Promise<Asset<Sprite>> GetSprite(const std::string& url, bool useCache);

}
