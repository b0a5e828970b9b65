/*
 * Gives items their texts, icons and links to other items and drops, reads the player's count of
 * them, and builds the item table. Links are stored as codes or ids and looked up in
 * `Game::Static()` at each call. Identity is by address, so the table hands out pointers to its
 * own rows, and its constructor adds a placeholder that resembles the soft money without being
 * equal to it.
 */
#include "player/static/Item.h"

#include "core/Game.h"
#include "foundation/GameTime.h"
#include "player/UserData.h"
#include "player/UserItems.h"
#include "player/static/StaticData.h"

#include <stdexcept>

#include <fmt/core.h>

namespace tillwave
{

std::string Item::Name() const
{
    return Game::Localize(fmt::format("item_{}", Id));
}

std::string Item::Description() const
{
    return Game::Localize(fmt::format("item_desc_{}", Id));
}

std::string Item::ToString() const
{
    return fmt::format("Item {} [{}]", ModelId, Id);
}

std::string Item::IconPath() const
{
    return "img/icons/" + (IconReplace.empty() ? ModelId : IconReplace);
}

const Drop* Item::Drop() const
{
    return DropId > 0 ? Game::Static().Drops[DropId] : nullptr;
}

const Item* Item::TimeItem() const
{
    return HasTimeItem() ? Game::Static().Items[TimeItemId] : nullptr;
}

const Item* Item::CorrespondingEternalBoost() const
{
    // Also null while there is no static data, so this can be asked before the tables are in
    // place.
    return EternalBoostName.empty() || !Game::HasStatic() ? nullptr : Game::Static().Items[EternalBoostName];
}

const Item* Item::CorrespondingBoost() const
{
    if (!IsEternalBoostAdd())
        return nullptr;
    const std::vector<const Item*>& items = Game::Static().Items.All();
    // The link is stored only on the boost, so it is followed backwards: the first item whose
    // eternal form is this one wins.
    const auto boost = std::ranges::find(items, this, &Item::CorrespondingEternalBoost);
    return boost != items.end() ? *boost : nullptr;
}

bool Item::IsMoney1() const
{
    // The placeholder shares the id and code of the soft money but not its address, so it does not
    // pass.
    return this == Game::Static().Items.Money1();
}

bool Item::IsTimerActive() const
{
    // The count is an end time, and the second it names still counts as active. Without an
    // inventory the count is 0, which lies in the past.
    return UserAmount() >= GameTime::Now();
}

int Item::UserAmount() const
{
    return Game::HasUser() && Game::User().HasParts() ? Game::User().Items().GetCount(this) : 0;
}

const Reactive<int>& Item::UserReactive() const
{
    // There is no fallback here as in `UserAmount`: the user and the inventory must exist before
    // this is called.
    return *Game::User().Items().GetReactiveProperty(this);
}

void Item::Describe(Fields<Item>& fields)
{
    fields.Inherit<StaticCollectionItemCode>();
    fields.Add("spawn_time", &Item::SpawnTime);
    fields.Add("life_time", &Item::LifeTime);
    fields.Add("reg_spawn_time", &Item::RegSpawnTime);
    fields.Add("type", &Item::Type);
    fields.Add("val", &Item::Value);
    fields.Add("min_level", &Item::NeedLevel);
    fields.Add("icon", &Item::IconReplace);
    fields.Add("time_item", &Item::TimeItemId);
    fields.Add("eternal_boost", &Item::EternalBoostName);
    fields.Add("drop", &Item::DropId);
}

Items::Items(const StaticRows<Item>& rows) : StaticCollectionCode(rows)
{
    const Item* money = Get(Item::MONEY1, false);
    if (!money)
        throw std::runtime_error(fmt::format("The static table \"items\" has no \"{}\"", Item::MONEY1));

    // Only the id and the code are copied; the other fields keep their defaults.
    const auto placeholder = std::make_shared<Item>();
    placeholder->Id = money->Id;
    placeholder->ModelId = money->ModelId;
    SetUnknownItem(placeholder);
}

std::vector<const Item*> Items::GetAllByType(std::string_view type) const
{
    return Where([&](const Item& item) { return item.Type == type; });
}

const Item* Items::WellKnown(std::string_view code) const
{
    // The map keeps views, not copies, of the codes, so a code must outlive the table, as the
    // constants in `Item` do. A null entry counts as not looked up yet and is tried again.
    const Item*& item = wellKnown[code];
    if (!item)
        item = Get(code);
    return item;
}

}
