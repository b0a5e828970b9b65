#pragma once

#include "drive/Driver.h"

#include <map>
#include <optional>

namespace tillwave
{

class MapBase;
class MapObjectBase;
class MapObjectComponentSlots;
class MapObjectWindowZone;

/// Plays as a thrifty person would, with the joystick and taps alone: it stocks, serves, collects, buys, hires, repairs
/// and moves on from shop to shop. It reads the game's state but never changes it, pays nothing and asks for no advert.
class AutoPlayer
{
public:
    explicit AutoPlayer(Driver& driver) : driver(driver) {}
    AutoPlayer(const AutoPlayer&) = delete;
    AutoPlayer& operator=(const AutoPlayer&) = delete;

    /// False when the time runs out first.
    bool PlayUntil(std::function<bool()> goal, float seconds);
    bool PlayUntilStep(int tutorStep, float seconds);
    void Play(float seconds);

private:
    /// Go to an object and stay until something holds.
    struct Errand
    {
        Ref<Object> Place;
        std::function<bool()> IsDone;
        float LongestStay = 3;

        /// Runs each frame of the stay, and takes charge of any window that opens there.
        std::function<void()> Attend;
    };

    /// Something that soft money buys.
    struct Wish
    {
        int Price;

        /// The lowest is saved up for first.
        float Rank;
        Errand Purchase;
    };

    using Choice = std::optional<Errand>;

    /// Notices when it has got nowhere for a few minutes, and sets aside what it was after.
    void WatchProgress();
    bool IsOver() const;
    bool ClearScreen();
    /// Walks on to the errand's place or stays on there, until it is done, fails or the time runs out.
    void GoOn();
    void EndErrand();
    bool WalkTo(const Errand& errand);

    Choice ChooseInShop();
    Choice ChooseInFoyer();

    Choice EmptyHands(bool alsoGoods) const;
    Choice Repair() const;
    Choice CollectTrash() const;
    Choice CollectMoney(std::int64_t atLeast) const;
    Choice Serve() const;
    Choice Stock() const;
    Choice Fetch() const;
    Choice UseDoor(int location);
    bool ShouldLeave() const;

    std::optional<Wish> NextWish();
    void AddBuyPoints(std::vector<Wish>& wishes) const;
    void AddUpgrades(std::vector<Wish>& wishes);
    void PressUpgrade(const MapObjectWindowZone& zone, const std::string& id, bool isFree);

    /// The active objects of a class, less those that lately came to nothing.
    template <class T>
    std::vector<Ref<T>> Available() const;

    MapObjectComponentSlots& Hands() const;

    Driver& driver;
    std::function<bool()> isReached;
    double deadline = 0;

    /// The errand under way, with when it is given up.
    struct Underway
    {
        Errand Task;
        double GiveUpAt = 0;
        std::optional<double> LeaveAt;
    };
    std::optional<Underway> underway;

    Ref<MapBase> map;
    std::map<const Object*, double> avoidUntil;
    double screenBlockedSince = 0;

    /// What the next shop costs, once the foyer has been found too dear.
    int savingsGoal = 0;

    /// Where it would buy what it saves for.
    Ref<Object> aim;

    struct Progress
    {
        int TutorStep = 0;
        int Location = 0;
        int Money = 0;
    };
    Progress progress;
    std::optional<double> stalledSince;
};

}
