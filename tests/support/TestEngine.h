#pragma once

#include "engine/Engine.h"
#include "engine/scene/Template.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <sys/resource.h>

namespace tillwave
{

class ModelRenderer;

/// The box round everything that the renderer draws, in its object's space.
std::pair<Vec3, Vec3> ExtentOf(const ModelRenderer& drawing);

/// A folder that is removed with everything in it when the test ends.
class TempFolder
{
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return path; }

private:
    std::filesystem::path path;
};

/// Until it goes, no file of this process, nor of a program that it starts meanwhile, can grow past `room` bytes: each
/// write beyond fails as on a full disk. Reading and making empty files still work.
class FullDisk
{
public:
    explicit FullDisk(std::uint64_t room = 0);
    ~FullDisk();
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

private:
    rlimit before{};
    void (*signalBefore)(int) = nullptr;
};

/// An engine without the game, on a virtual clock of 60 frames a second. The test fails if it logs an error that
/// was not taken with `TakeErrors`.
class TestEngine : public Engine
{
public:
    static constexpr std::int64_t START_TIME = 1'750'000'000;

    explicit TestEngine(EngineOptions options = {});
    ~TestEngine();

    void Frames(int count = 1);
    void Wait(float seconds);

    /// Runs frames until `condition` holds; false when it still does not after `limit` seconds.
    bool WaitUntil(const std::function<bool()>& condition, float limit = 10);

    /// Instantiates a template given as JSON text.
    Object& Spawn(std::string_view json, Object* parent = nullptr);

    /// Adds a content file, such as "Things/Door.json", for this test alone.
    void AddContent(const std::string& file, std::string_view text);

    /// The texts of the errors logged since the last call.
    std::vector<std::string> TakeErrors();

private:
    TempFolder extraContent;
    std::vector<std::string> errors;
    Lifetime listening;
};

}
