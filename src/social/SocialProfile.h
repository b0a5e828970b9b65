#pragma once

#include <memory>
#include <string>
#include <vector>

namespace tillwave
{

/// A person as a social network describes them.
struct SocialProfile
{
    std::string Uid;
    std::string FirstName;
    std::string LastName;

    /// The address of a picture.
    std::string Avatar;
    std::string Email;
    std::string Currency = "USD";

    std::string ToString() const
    {
        return Uid + "; fn:" + FirstName + "; ln:" + LastName + "; avatar:" + Avatar + "; email:" + Email;
    }
};

/// Null stands for a record that could not be read.
using SocialProfilePtr = std::shared_ptr<SocialProfile>;
using SocialProfiles = std::vector<SocialProfilePtr>;

}
