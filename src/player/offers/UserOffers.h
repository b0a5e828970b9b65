#pragma once

#include "engine/async/Signal.h"
#include "engine/base/Fields.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tillwave
{

class UserOffer;

/// A kind of offer that the game can show. The game itself enables none, so the server's offers are passed over.
struct UserOfferType
{
    std::string TypeString;
    std::function<std::shared_ptr<UserOffer>(int id)> Create;

    static std::vector<UserOfferType>& Enabled();
    static const UserOfferType* GetByType(const std::string& typeString);
};

/// The timed offers that the player has now, at most one of each type.
class UserOffers : public Lifetime
{
public:
    Signal<> Updated;

    const std::vector<std::shared_ptr<UserOffer>>& All() const { return all; }

    /// Creates, updates and ends offers after the server's records, which are keyed by offer id.
    void Update(const OrderedMap<int, RawJson>& offers);
    void InvokeUpdate() { Updated.Emit(); }

    /// Null for a record whose type is not enabled.
    static std::shared_ptr<UserOffer> CreateOffer(int id, const RawJson& token);

    /// An offer that asks to outlast its end stays.
    void RemoveOffer(const UserOffer& offer);
    void Free() { all.clear(); }

    std::shared_ptr<UserOffer> GetById(int id) const;
    std::shared_ptr<UserOffer> GetByType(const UserOfferType& type) const;

    template <class T>
    std::vector<std::shared_ptr<T>> GetAllByType() const
    {
        std::vector<std::shared_ptr<T>> found;
        for (const std::shared_ptr<UserOffer>& offer : all)
            if (auto typed = std::dynamic_pointer_cast<T>(offer))
                found.push_back(std::move(typed));
        return found;
    }

    template <class T>
    std::shared_ptr<T> GetByType(bool activeOnly) const
    {
        for (const std::shared_ptr<T>& offer : GetAllByType<T>())
            if (!activeOnly || offer->IsAvailable())
                return offer;
        return nullptr;
    }

    template <class T>
    bool HasOffer() const
    {
        return GetByType<T>(false) != nullptr;
    }

private:
    bool Apply(int id, const RawJson& token);
    bool TryAdd(int id, const RawJson& token);

    std::vector<std::shared_ptr<UserOffer>> all;
};

}
