#pragma once

#include "engine/base/Json.h"

namespace tillwave
{

/// What a finished advert reports, for the command that tells the server of it.
struct AdOptions
{
    /// The ad point that was asked for.
    int Adp_id = 0;

    /// The server point of the partner entry that served it.
    int PartnerAdp_id = 0;

    /// When a web page last started an advert.
    int Stm = 0;
    int Tp = 1;

    /// An object, or null when the partner gave none.
    RawJson AdvertParams;

    static AdOptions Of(int advertId, int partnerPointId, RawJson advertParams);
};

}
