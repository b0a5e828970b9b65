/*
 * Takes the array under "data" in a Graph API answer and reads each element as a profile,
 * unreadable ones becoming null.
 */
#include "social/GraphApi.h"

#include <nlohmann/json.hpp>

namespace tillwave
{

Promise<SocialProfiles> GraphApi::ReadFriends(const RawJson& answer)
{
    const Json& users = SocialJson::Member(*answer, "data");
    if (!users.is_array())
        return Promise<SocialProfiles>::Rejected();
    return Promise<SocialProfiles>::Resolved(SocialJson::ReadProfiles(users, SocialJson::ReadGraphProfile));
}

}
