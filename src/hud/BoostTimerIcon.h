#pragma once

#include "player/static/Item.h"
#include "ui/controls/BasicButton.h"

#include <cstdint>

namespace tillwave
{

class Image;
class MapObjectBoostPremiumVisitor;
class Label;

/// Counts down a boost of the current location, and hides while it is not running.
class BoostTimerIcon : public Component
{
public:
    static void Describe(Fields<BoostTimerIcon>& fields);

    const Item* Boost() const;

    /// In seconds.
    virtual std::int64_t GetTimeLeft() const;
    virtual void OnTimer();

protected:
    explicit BoostTimerIcon(std::string_view boostCode) : boostCode(boostCode) {}

    /// The time left at which the ring is full.
    virtual int FullTime() const;

private:
    void OnCreated() override;

    std::string_view boostCode;
    Ref<Image> fill;
    Ref<Label> timerText;
};

struct BoostCleanerIcon : BoostTimerIcon
{
    BoostCleanerIcon() : BoostTimerIcon(Item::BOOST_CLEANER) {}
};

struct BoostSpeedupIcon : BoostTimerIcon
{
    BoostSpeedupIcon() : BoostTimerIcon(Item::BOOST_SPEED) {}
};

struct BoostPlumberIcon : BoostTimerIcon
{
    BoostPlumberIcon() : BoostTimerIcon(Item::BOOST_PLUMBER) {}
};

struct BoostRobotIcon : BoostTimerIcon
{
    BoostRobotIcon() : BoostTimerIcon(Item::BOOST_ROBOT) {}
};

struct BoostSnackEmployeeIcon : BoostTimerIcon
{
    BoostSnackEmployeeIcon() : BoostTimerIcon(Item::BOOST_SNACK_EMPLOYEE) {}
};

struct BoostClimateEmployeeIcon : BoostTimerIcon
{
    BoostClimateEmployeeIcon() : BoostTimerIcon(Item::BOOST_CLIMATE_EMPLOYEE) {}
};

struct BoostPremiumVisitorButton : BasicButton
{
    void Subscribe(Action onClick) { SetOnClick(this, std::move(onClick)); }
};

/// Counts down the offer of the premium visitor who is in the shop; a press opens it.
class BoostPremiumVisitorIcon : public BoostTimerIcon
{
public:
    BoostPremiumVisitorIcon() : BoostTimerIcon(Item::BOOST_PREMIUM_VISITOR) {}

    static void Describe(Fields<BoostPremiumVisitorIcon>& fields);

    void StartTimer(MapObjectBoostPremiumVisitor& visitorOffer);

    std::int64_t GetTimeLeft() const override;
    void OnTimer() override;

private:
    int FullTime() const override;

    Ref<BoostPremiumVisitorButton> button;
    Ref<MapObjectBoostPremiumVisitor> offer;
};

}
