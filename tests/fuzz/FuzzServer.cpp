// Requests to the game server: signed or not, with any body, path and query, each is answered and none harms the store.

#include "engine/base/Encoding.h"
#include "engine/base/Json.h"
#include "server/GameApi.h"
#include "support/TestEngine.h"

#include <nlohmann/json.hpp>

namespace
{

using namespace tillwave;

constexpr const char* SALT = "FuzzingSalt01234";

constexpr const char* PATHS[] = {"/api.php",       "/reg_guest.php", "/get_profile.php", "/auth.php",
                                 "/crash_log.php", "/gamelog.php",   "/update_link.php", "/nothing"};

struct Server
{
    TempFolder folder;
    server::Store store{folder.Path() / "server.db"};
    // Its clock stands still, so no rate would come back: every input is read as far as it goes.
    server::GameApi api{store,
                        folder.Path(),
                        SALT,
                        [] { return std::int64_t{1'800'000'000}; },
                        {},
                        {},
                        {.RequestsASecond = 1 << 30, .EntriesASecond = 1 << 30}};
    Json account;

    Server()
    {
        const std::string body = "{}";
        account = ParseJson(
            api.Answer({.Method = "POST", .Path = "/reg_guest.php", .Body = Md5Hex(body + SALT) + body}).Body);
    }
};

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Server* server = new Server;
    if (size < 2)
        return 0;

    // The first byte picks the road: which page, and whether the body is signed, and as whom.
    const std::uint8_t road = data[0];
    std::string body(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (road & 0x10)
    {
        Json command;
        try
        {
            command = ParseJson(body);
        }
        catch (const JsonError&)
        {
        }
        if (command.is_object() && (road & 0x20))
        {
            command["uid"] = server->account.value("muid", "");
            command["auth_key"] = server->account.value("mauth_key", "");
            body = command.dump();
        }
    }
    if (road & 0x08)
        body = Md5Hex(body + SALT) + body;

    const server::HttpReply reply = server->api.Answer(
        {.Method = "POST", .Path = PATHS[road & 0x07], .Query = {{"rnd", "1"}, {"uid", "1"}}, .Body = body});
    if (reply.Status == 0)
        __builtin_trap();
    return 0;
}
