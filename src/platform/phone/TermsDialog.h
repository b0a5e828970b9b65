#pragma once

#include <functional>
#include <string>

namespace tillwave
{

struct TermsRequest
{
    std::string TermsUrl;
    std::string PolicyUrl;
    /// The dialog opens the links itself and reports that it did.
    std::function<void()> OnTermsOpened;
    std::function<void()> OnPolicyOpened;
    std::function<void(bool accepted)> OnClosed;
};

/// The terms-of-service dialog: two links, and the choice to accept or refuse.
class TermsDialog
{
public:
    virtual ~TermsDialog() = default;

    virtual void Show(TermsRequest request) = 0;
};

}
