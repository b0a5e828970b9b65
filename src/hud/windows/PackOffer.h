#pragma once

#include "engine/async/Signal.h"
#include "player/Pack.h"

#include <memory>
#include <optional>
#include <string>

namespace tillwave
{

class ButtonText;
class UserBankItem;

/// A pack as it is on sale right now, in its own window or in a row of the bank.
class PackOffer
{
public:
    /// The size of the packs that suit the player: one more than the highest shop that is fully built, and the last
    /// shop's once every shop is.
    static int Level();

    /// The pack has been offered to the current player, who has not bought it.
    static bool IsOpen(Pack pack);

    /// Nothing, and a log line, when the bank lacks the pack or some of its items.
    static std::optional<PackOffer> Of(Pack pack);

    /// The pack's gems, or its cash in whole thousands.
    std::string CountText() const;

    /// Makes `button` show the price and start the purchase. `onBought` runs once the pack is granted.
    void SellWith(ButtonText& button, Action onBought) const;

private:
    PackOffer(Pack pack, std::shared_ptr<UserBankItem> position) : pack(pack), position(std::move(position)) {}

    Pack pack;
    std::shared_ptr<UserBankItem> position;
};

}
