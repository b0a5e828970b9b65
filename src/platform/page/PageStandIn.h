#pragma once

#include "platform/page/HostingPage.h"
#include "platform/signin/SignInStandIns.h"

#include <string>
#include <vector>

namespace tillwave
{

/// Plays the page of one network: it knows a few people, takes payments without
/// charging anything, and has an advert ready.
class PageStandIn : public HostingPage, public Lifetime
{
public:
    struct PageCall
    {
        std::string Function;
        std::vector<RawJson> Arguments;
    };

    explicit PageStandIn(std::string networkCode) : network(std::move(networkCode)) {}

    void Call(const std::string& function, const std::vector<RawJson>& arguments) override;

    /// Runs one of the game's callbacks, in the next frame.
    void Send(const std::string& name, const RawJson& data, bool needResponse = false);

    Outcome Answering = Outcome::Normal;
    StandInPeople People;

    /// Everything the game has called, oldest first.
    std::vector<PageCall> Calls;

private:
    void AnswerVk(const PageCall& call);
    void AnswerOk(const PageCall& call);
    void AnswerFacebook(const PageCall& call);
    void AnswerMm(const PageCall& call);

    /// The call's id is its last argument.
    void SendResult(const PageCall& call, Json result);
    void SendVerdict(const std::string& name);
    bool Succeeds() const { return Answering == Outcome::Normal; }

    std::string network;
};

}
