/*
 * Keeps the player's list of offers in step with the server's records. `Update` hands each record
 * to `Apply`, which refreshes the listed offer, or removes it and tries to add a new one through
 * `TryAdd` and `CreateOffer`. Kinds of offer come from a registry shared by the process, which has
 * to be filled before the records arrive, since a record of an unknown type creates nothing.
 */
#include "player/offers/UserOffers.h"

#include "engine/base/Process.h"
#include "foundation/GameLogger.h"
#include "player/offers/UserOffer.h"
#include "service/serverobjects/ServerOffer.h"

#include <algorithm>

#include <fmt/core.h>

namespace tillwave
{

namespace
{

struct OfferRegistry
{
    std::vector<UserOfferType> Types;
};

}

std::vector<UserOfferType>& UserOfferType::Enabled()
{
    return Process::Get<OfferRegistry>().Types;
}

// The pointer leads into the registry's vector, so adding a kind may invalidate it.
const UserOfferType* UserOfferType::GetByType(const std::string& typeString)
{
    const auto found = std::ranges::find(Enabled(), typeString, &UserOfferType::TypeString);
    return found != Enabled().end() ? &*found : nullptr;
}

void UserOffers::Update(const OrderedMap<int, RawJson>& offers)
{
    bool changed = false;
    // A copy, because an offer may save itself into the table that is being walked.
    for (const auto& [id, token] : OrderedMap(offers))
    {
        // The try block stands inside the loop, so one unreadable record is logged and the rest
        // are still applied.
        try
        {
            changed |= Apply(id, token);
        }
        catch (const JsonError& error)
        {
            GameLogger::Warning(fmt::format("Offer {} cannot be read: {}", id, error.what()));
        }
    }
    if (changed)
        Updated.Emit();
}

bool UserOffers::Apply(int id, const RawJson& token)
{
    const auto record = FromJson<ServerOffer>(*token);
    const std::shared_ptr<UserOffer> offer = GetById(id);
    // Updating in place keeps the same object, so pointers held elsewhere stay current. A reset
    // takes the path below and builds a new object.
    if (offer && record.Enabled() && !record.NeedReset)
    {
        offer->Update(token);
        return true;
    }

    if (offer)
    {
        // The flag is needed because `RemoveOffer` may leave the offer in the list; it then still
        // counts as unavailable.
        offer->SetRemoved();
        RemoveOffer(*offer);
    }
    const bool added = record.Enabled() && TryAdd(id, token);
    // A removal alone also counts as a change, so listeners hear of it.
    return added || offer;
}

bool UserOffers::TryAdd(int id, const RawJson& token)
{
    const std::shared_ptr<UserOffer> offer = CreateOffer(id, token);
    // The lambda dereferences `offer`, so it may run only after the null check below. If offer 5
    // of some type is listed, a record with id 6 of that type is not added.
    const auto isRival = [&](const auto& other) { return other->Type() == offer->Type() && other->Id != id; };
    if (!offer || !offer->IsAvailable() || std::ranges::any_of(all, isRival))
        return false;
    all.push_back(offer);
    return true;
}

std::shared_ptr<UserOffer> UserOffers::CreateOffer(int id, const RawJson& token)
{
    const UserOfferType* type = UserOfferType::GetByType(FromJson<ServerOffer>(*token).Type);
    if (!type)
        return nullptr;
    const std::shared_ptr<UserOffer> offer = type->Create(id);
    // The record is read before `OnCreate`, so that hook can already use the type and times.
    offer->Update(token);
    offer->OnCreate();
    return offer;
}

void UserOffers::RemoveOffer(const UserOffer& offer)
{
    if (offer.NeedRemoveOnEnd())
        std::erase_if(all, [&](const std::shared_ptr<UserOffer>& listed) { return listed.get() == &offer; });
}

std::shared_ptr<UserOffer> UserOffers::GetById(int id) const
{
    const auto found = std::ranges::find(all, id, &UserOffer::Id);
    return found != all.end() ? *found : nullptr;
}

std::shared_ptr<UserOffer> UserOffers::GetByType(const UserOfferType& type) const
{
    const auto found = std::ranges::find(all, type.TypeString, &UserOffer::Type);
    return found != all.end() ? *found : nullptr;
}

}
