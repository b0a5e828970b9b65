#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/scene/Component.h"

namespace tillwave
{

class AudioSource;

/// Where sounds go. This base is silence, and never has a clip synthesised.
class AudioOutput
{
public:
    virtual ~AudioOutput() = default;

    /// Makes the system's speakers the output. Having none is not an error.
    static void OpenDevice();

    virtual void Start(const AudioSource& /*source*/, const Asset<AudioClip>& /*clip*/, float /*volume*/, bool /*loop*/)
    {
    }

    /// Ends all that `source` has started.
    virtual void Stop(const AudioSource& /*source*/) {}
};

/// Plays clips, which sound the same wherever its object is. They stop when it is disabled.
class AudioSource final : public Component
{
public:
    /// In place of whatever it plays.
    void PlayLoop(const Asset<AudioClip>& clip, float volume = 1);

    /// Over whatever it plays.
    void PlayOneShot(const Asset<AudioClip>& clip, float volume = 1);
    void Stop();

private:
    void OnDisabled() override { Stop(); }
};

}
