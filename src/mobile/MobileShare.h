#pragma once

#include "engine/async/Signal.h"
#include "platform/phone/ShareSheet.h"

namespace tillwave
{

/// Sharing a text, with a picture if wanted. The base is for platforms that cannot.
class MobileShare : public Lifetime
{
public:
    using Callback = std::function<void(ShareResult)>;

    virtual ~MobileShare() = default;

    void Init();
    void Free();
    bool IsFocus() const { return focus; }

    /// `callback` may be empty.
    virtual void ShareText(const ShareRequest& request, Callback callback);

private:
    Lifetime listening;
    bool focus = false;
};

class MobileAndroidShare : public MobileShare
{
public:
    /// Dropped, without a callback, while a share sheet is open.
    void ShareText(const ShareRequest& request, Callback callback) override;

private:
    bool processing = false;
};

}
