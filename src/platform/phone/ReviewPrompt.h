#pragma once

#include "engine/async/Promise.h"

#include <string>

namespace tillwave
{

/// A prepared flow, good for one launch.
struct ReviewInfo
{
    int Ticket = 0;
};

/// The store's in-app review flow. Whether a launch really shows a dialog is the store's decision.
/// Both operations reject with the store's error code as the message.
class ReviewPrompt
{
public:
    virtual ~ReviewPrompt() = default;

    virtual Promise<ReviewInfo> RequestFlow() = 0;
    virtual Promise<> LaunchFlow(const ReviewInfo& info) = 0;
};

}
