/*
 * Fetches pictures over HTTP and decodes them into sprites, keeping them by address in a
 * process-wide map when asked to.
 */
#include "ui/items/LocalFileLoader.h"

#include "engine/base/Process.h"
#include "engine/render/Sprite.h"
#include "platform/net/HttpClient.h"

#include <map>

namespace tillwave::LocalFileLoader
{

namespace
{

struct Downloaded : Lifetime
{
    std::map<std::string, Asset<Sprite>> ByUrl;
};

}

Promise<Asset<Sprite>> GetSprite(const std::string& url, bool useCache)
{
    auto& cache = Process::Get<Downloaded>();
    if (useCache && cache.ByUrl.contains(url))
        return Promise<Asset<Sprite>>::Resolved(cache.ByUrl.at(url));
    return Process::Get<HttpClient>().Get(url).Then(cache, [&cache, url, useCache](const HttpResponse& response) {
        const Asset<Sprite> sprite = response.IsOk() ? Sprite::FromBytes(response.Body, url) : nullptr;
        // Failures are not stored, so a later call for the same address goes to the client again.
        if (sprite && useCache)
            cache.ByUrl[url] = sprite;
        return sprite;
    });
}

}
