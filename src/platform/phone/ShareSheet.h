#pragma once

#include <functional>
#include <string>

namespace tillwave
{

enum class ShareResult
{
    Unknown,
    Shared,
    NotShared
};

struct ShareRequest
{
    std::string Subject;
    std::string Text;
    std::string ImagePng = {}; // the file's bytes; empty for none
    std::string ImageFileName = {};
};

/// The phone's share sheet.
class ShareSheet
{
public:
    virtual ~ShareSheet() = default;

    virtual void Open(const ShareRequest& request, std::function<void(ShareResult)> done) = 0;
};

}
