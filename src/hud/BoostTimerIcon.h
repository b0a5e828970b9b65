#pragma once

#include "ui/buttons/BasicButton.h"

#include <cstdint>

namespace tillwave
{

class Image;
struct Item;
class MapObjectBoostPremiumVisitor;
class Label;

/// Counts down a boost of the current location, and hides while it is not running.
class BoostTimerIcon : public Component
{
public:
    static void Describe(Fields<BoostTimerIcon>& fields);

    virtual const Item* Boost() const = 0;

    /// In seconds.
    virtual std::int64_t GetTimeLeft() const;
    virtual void OnTimer();

protected:
    /// The time left at which the ring is full.
    virtual int FullTime() const;

private:
    void OnCreated() override;

    Ref<Image> fill;
    Ref<Label> timerText;
};

struct BoostCleanerIcon : BoostTimerIcon
{
    const Item* Boost() const override;
};

struct BoostSpeedupIcon : BoostTimerIcon
{
    const Item* Boost() const override;
};

struct BoostPlumberIcon : BoostTimerIcon
{
    const Item* Boost() const override;
};

struct BoostRobotIcon : BoostTimerIcon
{
    const Item* Boost() const override;
};

struct BoostSnackEmployeeIcon : BoostTimerIcon
{
    const Item* Boost() const override;
};

struct BoostClimateEmployeeIcon : BoostTimerIcon
{
    const Item* Boost() const override;
};

struct BoostPremiumVisitorButton : BasicButton
{
    void Subscribe(Action onClick) { SetOnClick(std::move(onClick)); }
};

/// Counts down the offer of the premium visitor who is in the shop; a press opens it.
class BoostPremiumVisitorIcon : public BoostTimerIcon
{
public:
    static void Describe(Fields<BoostPremiumVisitorIcon>& fields);

    void StartTimer(MapObjectBoostPremiumVisitor& visitorOffer);

    const Item* Boost() const override;
    std::int64_t GetTimeLeft() const override;
    void OnTimer() override;

private:
    int FullTime() const override;

    Ref<BoostPremiumVisitorButton> button;
    Ref<MapObjectBoostPremiumVisitor> offer;
};

}
