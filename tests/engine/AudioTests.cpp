/*
 * Tests sound clips that are computed from notes, and the output that plays them. The clip tests
 * synthesize samples and measure their pitch, loudness and silence with the helpers below, so they
 * need no sound device. The output tests choose SDL's audio driver through the environment and
 * check that the game goes on when there is none.
 */
#include "engine/audio/AudioSource.h"
#include "support/TestEngine.h"

#include <algorithm>
#include <cstdlib>

#include <gmock/gmock.h>

namespace tillwave
{
namespace
{

using testing::ElementsAre;
using testing::HasSubstr;

float Peak(std::span<const float> samples)
{
    // The maximum is sought by magnitude but comes back with its sign, hence the outer abs. The
    // span must not be empty.
    return std::abs(std::ranges::max(samples, {}, [](float sample) { return std::abs(sample); }));
}

std::span<const float> Between(const std::vector<float>& samples, float from, float to)
{
    // Times are in seconds and must lie within the clip, as subspan does not check its bounds.
    return std::span(samples).subspan(static_cast<std::size_t>(from * AudioClip::SAMPLE_RATE),
                                      static_cast<std::size_t>((to - from) * AudioClip::SAMPLE_RATE));
}

float Frequency(std::span<const float> samples)
{
    // A wave rises through zero once a cycle, so rises divided by seconds give the pitch. Over
    // half a second, one rise more or less shifts the result by 2, which the tolerances allow for.
    int rises = 0;
    for (std::size_t i = 1; i < samples.size(); ++i)
        rises += samples[i - 1] < 0 && samples[i] >= 0;
    return static_cast<float>(rises) * AudioClip::SAMPLE_RATE / static_cast<float>(samples.size());
}

TEST(AudioClip, PlaysItsNotesAtTheirPitchAndTime)
{
    TestEngine engine;
    // At tempo 120 a beat lasts half a second. A4 is held over two beats, the dot is a rest, and
    // C#6 fills the last beat from 1.5 to 2; the release adds 0.05.
    engine.AddContent("tune.json", R"({"tempo": 120, "voices": [{"notes": ["A4 - . C#6"], "release": 0.05}]})");
    const Asset<AudioClip> clip = Assets::Load<AudioClip>("tune");
    const std::vector<float> samples = clip->Synthesize();

    EXPECT_NEAR(clip->Length(), 2.05, 0.001);
    EXPECT_NEAR(Frequency(Between(samples, 0, 1)), 440, 2);
    // Listens from 1.1 on, when the release of A4 has died away.
    EXPECT_EQ(Peak(Between(samples, 1.1f, 1.49f)), 0);
    EXPECT_NEAR(Frequency(Between(samples, 1.5f, 2)), 1109, 4);
}

TEST(AudioClip, NamesTheNoteItCannotRead)
{
    TestEngine engine;
    engine.AddContent("tune.json", R"({"voices": [{"notes": ["A4 H2"]}]})");
    EXPECT_EQ(Assets::Load<AudioClip>("tune"), nullptr);
    EXPECT_THAT(engine.TakeErrors(), ElementsAre(testing::AllOf(HasSubstr("tune.json"), HasSubstr("H2"))));
}

TEST(AudioClip, EverySoundOfTheGameIsAudibleLeavesHeadroomAndEndsWithoutAClick)
{
    TestEngine engine;
    const std::vector<std::string> keys = Content::List("sound", ".json");
    // Without this, an empty list would pass with nothing checked.
    ASSERT_FALSE(keys.empty());
    for (const std::string& key : keys)
    {
        SCOPED_TRACE(key);
        const std::vector<float> samples = Assets::Load<AudioClip>(key)->Synthesize();
        EXPECT_GT(Peak(samples), 0.15f);
        EXPECT_LT(Peak(samples), key.starts_with("sound/sfx/") ? 0.8f : 0.5f);
        // Ending close to where it begins also lets a clip repeat without a jump.
        EXPECT_NEAR(samples.back(), samples.front(), 0.02f);
    }
}

TEST(AudioOutput, PlaysWithADeviceAndGoesOnWithoutOne)
{
    for (const char* driver : {"dummy", "no-such-driver"})
    {
        // Has to be set before the device is opened, which is when SDL picks its driver.
        setenv("SDL_AUDIODRIVER", driver, 1);
        TestEngine engine;
        AudioOutput::OpenDevice();
        EXPECT_EQ(Process::Find<AudioOutput>() != nullptr, driver == std::string("dummy"));

        // None of this may fail without an output, nor when the engine ends paused with a loop
        // still playing.
        AudioSource& source = Object::Create("Speaker").Add<AudioSource>();
        for (int i = 0; i < 100; ++i)
            source.PlayOneShot(Assets::Load<AudioClip>("sound/sfx/bm_tap0"));
        source.PlayLoop(Assets::Load<AudioClip>("sound/sfx/mc_purchase"));
        engine.SetPaused(true);
    }
    // The variable belongs to the whole process and would reach later tests.
    unsetenv("SDL_AUDIODRIVER");
}

TEST(AudioOutput, SearchesForASoundCardQuietly)
{
    // Without a card, as on this machine, the search fails at each step; with one there is nothing to say anyway.
    setenv("SDL_AUDIODRIVER", "alsa", 1);
    TestEngine engine;
    testing::internal::CaptureStderr();
    AudioOutput::OpenDevice();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    unsetenv("SDL_AUDIODRIVER");
}

}
}
