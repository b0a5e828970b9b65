#pragma once

#include "platform/signin/SignInSdks.h"
#include "platform/standins/StandIn.h"

#include <string>
#include <vector>

/// The sign-in SDKs for a desktop. Each starts signed out, and signs a made-up person in without asking.
namespace tillwave
{

struct StandInPerson
{
    int Id = 0;
    std::string FirstName;
    std::string LastName;
    bool PlaysTheGame = false;

    std::string Picture() const { return "https://people.tillwave.example/" + std::to_string(Id) + ".png"; }
};

/// The people of a made-up social network, and what its APIs say about them.
struct StandInPeople
{
    StandInPerson Player{100, "Ann", "Lee", true};
    std::vector<StandInPerson> Friends{{101, "Bo", "Marsh", true}, {102, "Cleo", "Park"}, {103, "Dev", "Rao"}};

    std::vector<StandInPerson> PlayingFriends() const;

    /// For ids joined by commas. An id that is no friend's is the player's.
    std::vector<StandInPerson> WithIds(const std::string& ids) const;

    /// The "response" to a method of the VK API.
    RawJson AnswerVk(const std::string& method, const std::string& userIds) const;
    RawJson AnswerGraph(const std::string& path) const;
};

/// What the four stand-ins have in common. Tests reach it with `Process::Get`.
struct SignInStandIn
{
    Outcome Answering = Outcome::Normal;
    StandInPeople People;

    /// The API calls and the shared links, oldest first.
    std::vector<std::string> Requests;

    /// Provides all four SDKs.
    static void Install();
};

}
