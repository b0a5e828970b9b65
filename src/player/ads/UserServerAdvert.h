#pragma once

#include "engine/async/Promise.h"
#include "engine/base/Fields.h"

namespace tillwave
{

/// An advert that the server asks to have shown.
struct UserServerAdvert
{
    /// The ad point.
    int Id = 0;
    int OfferId = 0;

    /// Resolves when the advert is over, or at once when there is none to show.
    Promise<> Show() const;

    static void Describe(Fields<UserServerAdvert>& fields);
};

}
