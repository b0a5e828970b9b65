#include "engine/audio/AudioSource.h"

#include "engine/Engine.h"

#include <algorithm>
#include <array>
#include <map>

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>

namespace tillwave
{
namespace
{

class Speakers final : public AudioOutput, public Lifetime
{
public:
    Speakers()
    {
        Mix_AllocateChannels(CHANNEL_COUNT);
        Engine::Get().PauseChanged.Add(this, [](bool paused) { paused ? Mix_Pause(-1) : Mix_Resume(-1); });
    }

    ~Speakers() override
    {
        Mix_HaltChannel(-1);
        sounds.clear();
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    void Start(const AudioSource& source, const Asset<AudioClip>& clip, float volume, bool loop) override
    {
        const int channel = Mix_GroupAvailable(-1);
        if (channel < 0)
            return;
        players[static_cast<std::size_t>(channel)] = &source;
        Mix_Volume(channel, RoundToInt(Clamp01(volume) * MIX_MAX_VOLUME));
        Mix_PlayChannel(channel, ChunkOf(*clip), loop ? -1 : 0);
    }

    void Stop(const AudioSource& source) override
    {
        for (std::size_t channel = 0; channel < players.size(); ++channel)
            if (players[channel] == &source)
                Mix_HaltChannel(static_cast<int>(channel));
    }

private:
    static constexpr int CHANNEL_COUNT = 24;

    struct Sound
    {
        std::vector<Sint16> Samples;
        std::unique_ptr<Mix_Chunk, decltype(&Mix_FreeChunk)> Chunk{nullptr, &Mix_FreeChunk};
    };

    /// Kept by key, since clips are unloaded and loaded again with every change of location.
    Mix_Chunk* ChunkOf(const AudioClip& clip)
    {
        Sound& sound = sounds[clip.Key()];
        if (sound.Chunk)
            return sound.Chunk.get();

        const std::vector<float> samples = clip.Synthesize();
        sound.Samples.resize(samples.size());
        std::ranges::transform(samples, sound.Samples.begin(), [](float sample) {
            return static_cast<Sint16>(std::clamp(sample, -1.0f, 1.0f) * SDL_MAX_SINT16);
        });
        const auto byteCount = static_cast<Uint32>(sound.Samples.size() * sizeof(Sint16));
        sound.Chunk.reset(Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(sound.Samples.data()), byteCount));
        return sound.Chunk.get();
    }

    std::map<std::string, Sound> sounds;
    std::array<const AudioSource*, CHANNEL_COUNT> players{};
};

/// ALSA writes each failed step of its search for a sound card to standard error, eight lines on a machine without
/// one. Having no card is not an error here, and SDL's own message says why there is no sound. SDL loads the library
/// itself; this copy stays loaded, so that SDL's is the same one and keeps the quiet handler.
void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

void QuietenAlsa()
{
    void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_NODELETE);
    if (!alsa)
        return;
    if (void* setter = dlsym(alsa, "snd_lib_error_set_handler"))
        reinterpret_cast<int (*)(decltype(&IgnoreAlsaError))>(setter)(IgnoreAlsaError);
}

}

void AudioOutput::OpenDevice()
{
    constexpr int BUFFER_SAMPLES = 1024;
    QuietenAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0)
    {
        // Allowing no changes makes SDL convert our one format to whatever the device wants.
        if (Mix_OpenAudioDevice(AudioClip::SAMPLE_RATE, AUDIO_S16SYS, 1, BUFFER_SAMPLES, nullptr, 0) == 0)
        {
            Process::Provide<AudioOutput>(std::make_shared<Speakers>());
            return;
        }
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    Log::Info(std::string("[Audio] Playing without sound: ") + SDL_GetError());
}

void AudioSource::PlayLoop(const Asset<AudioClip>& clip, float volume)
{
    Stop();
    Process::Get<AudioOutput>().Start(*this, clip, volume, true);
}

void AudioSource::PlayOneShot(const Asset<AudioClip>& clip, float volume)
{
    Process::Get<AudioOutput>().Start(*this, clip, volume, false);
}

void AudioSource::Stop()
{
    if (AudioOutput* output = Process::Find<AudioOutput>())
        output->Stop(*this);
}

}
