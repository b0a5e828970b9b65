/*
 * Steps an engine in frames of a fixed length, so waits are counted in frames and not in real
 * time. Errors logged on the way gather in a list that the destructor expects to be empty. The
 * temporary folder and the file size limit are undone by destructors.
 */
#include "support/TestEngine.h"

#include "engine/async/Threads.h"
#include "engine/base/Encoding.h"
#include "engine/base/Files.h"
#include "engine/render/ModelRenderer.h"

#include <gmock/gmock.h>

#include <cerrno>
#include <csignal>
#include <system_error>

namespace tillwave
{
namespace
{

constexpr int FRAME_RATE = 60;

EngineOptions OnVirtualClock(EngineOptions options)
{
    if (!options.Calendar)
        options.Calendar = VirtualCalendar{TestEngine::START_TIME};
    return options;
}

}

std::pair<Vec3, Vec3> ExtentOf(const ModelRenderer& drawing)
{
    // Starts inside out, so the first piece sets both ends; a model without pieces gives back the
    // infinities.
    Vec3 min(INFINITY), max(-INFINITY);
    for (const Model::Piece& piece : drawing.GetModel()->Pieces)
    {
        min = glm::min(min, piece.Min);
        max = glm::max(max, piece.Max);
    }
    return {min, max};
}

TempFolder::TempFolder() : path(std::filesystem::temp_directory_path() / ("tillwave-" + SecureRandomHex(8)))
{
    std::filesystem::create_directories(path);
}

TempFolder::~TempFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

FullDisk::FullDisk(std::uint64_t room)
{
    // Past the limit the kernel would end the process with a signal, where a full disk only fails the write.
    signalBefore = std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &before);
    // Only the soft limit drops. The hard limit stays, since an unprivileged process could not
    // raise it again afterwards.
    const rlimit none{room, before.rlim_max};
    if (setrlimit(RLIMIT_FSIZE, &none) != 0)
        throw std::system_error(errno, std::generic_category(), "Cannot limit the size of files");
}

FullDisk::~FullDisk()
{
    // The limit is lifted before the signal gets its old handling back, so no write in between can
    // raise it.
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, signalBefore);
}

TestEngine::TestEngine(EngineOptions options) : Engine(OnVirtualClock(std::move(options)))
{
    Content::Mount(extraContent.Path());
    Logged.Add(listening, [this](const LogLine& line) {
        if (line.Level == LogLevel::Error)
            errors.push_back(line.Text);
    });
}

TestEngine::~TestEngine()
{
    EXPECT_THAT(errors, testing::IsEmpty());
}

void TestEngine::Frames(int count)
{
    for (int frame = 0; frame < count; ++frame)
    {
        // Background jobs finish before the step, so which frame sees their results does not
        // depend on thread timing.
        Background::WaitUntilIdle();
        Step(1.0f / FRAME_RATE);
    }
}

void TestEngine::Wait(float seconds)
{
    Frames(RoundToInt(seconds * FRAME_RATE));
}

bool TestEngine::WaitUntil(const std::function<bool()>& condition, float limit)
{
    // The condition is checked before the first frame and after the last: 10 seconds allow 600
    // frames and 601 checks, and a limit of 0 checks once.
    for (int left = RoundToInt(limit * FRAME_RATE); !condition(); --left)
    {
        if (left <= 0)
            return false;
        Frames();
    }
    return true;
}

Object& TestEngine::Spawn(std::string_view json, Object* parent)
{
    return Template::Parse(json)->Instantiate(parent);
}

void TestEngine::AddContent(const std::string& file, std::string_view text)
{
    Files::Replace(extraContent.Path() / file, text);
}

std::vector<std::string> TestEngine::TakeErrors()
{
    return std::exchange(errors, {});
}

}
