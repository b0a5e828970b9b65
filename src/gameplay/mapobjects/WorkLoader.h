#pragma once

#include "engine/async/Lifetime.h"
#include "engine/base/Fields.h"

namespace tillwave
{

class Animator;

/// The gauge of a chore that takes one second of standing, done by the player or by staff.
class WorkLoader
{
public:
    /// The object that shows it, with a float "load"; may be empty.
    Ref<Animator> View;

    /// From 0 to 1.
    float Progress() const { return progress; }
    bool IsFull() const { return progress >= 1; }

    void Show();

    void Reset() { SetProgress(0); }

    /// Empties and hides it, and nobody works on it any more.
    void Clear();

    /// One step of the player's work. They begin only a chore that nobody has begun.
    void WorkAsPlayer();
    bool IsPlayerWorking() const { return byPlayer; }

    /// What the player had done is lost.
    void PlayerLeft();

    /// One step of a bot's work; it adds to the player's.
    void WorkAsStaff();

private:
    void SetProgress(float value);

    float progress = 0;
    bool byPlayer = false;
    bool byStaff = false;
};

/// Written in a template as the path of its view.
template <>
struct Codec<WorkLoader>
{
    static void Read(const Json& json, WorkLoader& loader);
};

}
