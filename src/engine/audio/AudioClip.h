#pragma once

#include "engine/assets/Assets.h"

#include <optional>
#include <string>
#include <vector>

namespace tillwave
{

/// A sound or a piece of music, written in JSON as notes and instruments. See docs/content.md.
class AudioClip
{
public:
    static constexpr int SAMPLE_RATE = 44100;

    /// One sine of an instrument's tone.
    struct Partial
    {
        /// Its frequency as a multiple of the note's.
        float Ratio = 1;
        float Gain = 1;

        /// The voice's when left out.
        std::optional<float> Decay;

        static void Describe(Fields<Partial>& fields);
    };

    /// The band, in hertz, of a voice that plays noise instead of a tone.
    struct Noise
    {
        float From = 20;
        float To = 20000;

        static void Describe(Fields<Noise>& fields);
    };

    struct Note
    {
        /// Middle C is 60.
        int Pitch = 0;

        /// In steps of its voice.
        int Start = 0;
        int Length = 1;
    };

    /// An instrument and what it plays. Its place and step are beats; its envelope is seconds.
    struct Voice
    {
        std::string Name;
        std::vector<Note> Notes;
        int StepCount = 0;
        float Start = 0;
        float Step = 1;
        int Repeat = 1;

        float Volume = 0.2f;
        std::vector<Partial> Partials{Partial{}};
        std::optional<AudioClip::Noise> Noise;
        float Attack = 0.002f;

        /// The time in which it fades to about a third.
        float Decay = 10;
        float Release = 0.03f;

        /// Each note starts so many semitones off, and glides home in about `BendTime`.
        float Bend = 0;
        float BendTime = 0.02f;

        static void Describe(Fields<Voice>& fields);
        void ReadNotes(const std::vector<std::string>& lines);
    };

    struct Echo
    {
        /// Beats.
        float Delay = 0;
        float Gain = 0;

        static void Describe(Fields<Echo>& fields);
    };

    static Asset<AudioClip> Load(const std::string& key);
    static void Describe(Fields<AudioClip>& fields);

    const std::string& Key() const { return key; }

    /// In seconds; known without synthesising.
    float Length() const;

    /// One channel, within -1..1 unless the score is too loud.
    std::vector<float> Synthesize() const;

private:
    float SecondsAt(float beat) const;

    std::string key;

    /// Beats a minute, so that without it a beat is a second.
    float tempo = 60;

    /// How late, in half beats, the second half of each beat begins.
    float swing = 0;

    /// The beats after which it starts over; what still rings then is heard at the start.
    std::optional<float> loop;
    Echo echo;
    std::vector<Voice> voices;
};

}
