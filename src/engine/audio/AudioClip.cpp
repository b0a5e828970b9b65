/*
 * Turns a score read from JSON into one channel of samples. Reading fills the clip's fields, turns
 * note text into notes counted in steps, and rejects times and lengths that the later arithmetic
 * cannot take. Synthesis renders each voice's notes as tones or filtered noise, shapes them with
 * the envelope and adds them to a buffer as long as the clip; echoes of that buffer then go on
 * top. Places in the score are beats until swing and tempo turn them into seconds, which in turn
 * become sample positions.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <random>

namespace tillwave
{
namespace
{

constexpr float SAMPLE_TIME = 1.0f / AudioClip::SAMPLE_RATE;
constexpr float LONGEST_CLIP = 600;
// Both the clip's length and the mix count with this, so that the last echo has room before the
// end.
constexpr int ECHO_COUNT = 3;

std::size_t SamplesIn(float seconds)
{
    return static_cast<std::size_t>(std::lround(seconds * AudioClip::SAMPLE_RATE));
}

/// What a level is multiplied by at each sample so as to fall to 1/e in `seconds`.
float FallPerSample(float seconds)
{
    return std::exp(-SAMPLE_TIME / seconds);
}

/// "C4", "F#5" or "Bb3"; "x" is a hit of a noise voice.
int ParsePitch(const std::string& name)
{
    if (name == "x")
        return 0;
    // A letter's place in this text is its semitone above C, with spaces for the black keys: F is
    // found at 5. "F#5" is thus 12 * (5 + 1) + 5 + 1 = 78, and "Bb3" is 12 * (3 + 1) + 11 - 1 =
    // 58. An empty name looks for "?", which is not there, and ends in the error.
    const std::size_t semitone = std::string_view("C D EF G A B").find(name.empty() ? '?' : name[0]);
    const int accidental = name.size() < 2 ? 0 : (name[1] == '#') - (name[1] == 'b');
    if (semitone != std::string_view::npos)
        if (const std::optional<int> octave = Strings::Parse<int>(name.substr(accidental == 0 ? 1 : 2)))
            return 12 * (*octave + 1) + static_cast<int>(semitone) + accidental;
    throw JsonError("\"" + name + "\" is not a note");
}

void AddTone(std::vector<float>& samples, const AudioClip::Voice& voice, int pitch)
{
    const float bendFall = FallPerSample(voice.BendTime);
    for (const AudioClip::Partial& partial : voice.Partials)
    {
        // Pitch 69 is 440 hertz, and every 12 above it double that.
        const float frequency = 440 * std::exp2(static_cast<float>(pitch - 69) / 12) * partial.Ratio;
        const float fall = FallPerSample(partial.Decay.value_or(voice.Decay));
        float level = partial.Gain;
        // The share by which the frequency is off at first: a bend of 12 gives 2 - 1 = 1, so the
        // note begins an octave high.
        float bend = std::exp2(voice.Bend / 12) - 1;
        float phase = 0;
        for (float& sample : samples)
        {
            // Stopping short of silence also keeps clear of the slow, denormal numbers.
            if (level < 1e-5f)
                break;
            sample += level * std::sin(2 * PI * phase);
            phase += frequency * (1 + bend) * SAMPLE_TIME;
            // The phase is in turns, so dropping whole ones leaves the sine unchanged and keeps
            // the float precise in long notes.
            phase -= std::floor(phase);
            level *= fall;
            bend = std::abs(bend) > 1e-6f ? bend * bendFall : 0;
        }
    }
}

void AddNoise(std::vector<float>& samples, const AudioClip::Voice& voice)
{
    const float upper = 1 - FallPerSample(1 / (2 * PI * voice.Noise->To));
    const float lower = 1 - FallPerSample(1 / (2 * PI * voice.Noise->From));
    const float fall = FallPerSample(voice.Decay);

    // Its own generator: the same every time, and the game's randomness does not depend on there being a speaker.
    std::minstd_rand random;
    float belowUpper = 0;
    float belowLower = 0;
    float level = 2;
    for (float& sample : samples)
    {
        const float white = static_cast<float>(random() % 2001) / 1000 - 1;
        // Two one-pole low-pass filters in a row. What passes the first but not the second lies
        // between `From` and `To`, hence the difference taken below.
        belowUpper += (white - belowUpper) * upper;
        belowLower += (belowUpper - belowLower) * lower;
        sample += (belowUpper - belowLower) * level;
        level = level > 1e-5f ? level * fall : 0;
    }
}

std::vector<float> PlayNote(const AudioClip::Voice& voice, int pitch, float heldSeconds)
{
    std::vector<float> samples(SamplesIn(heldSeconds + voice.Release));
    if (voice.Noise)
        AddNoise(samples, voice);
    else
        AddTone(samples, voice, pitch);

    for (std::size_t i = 0; i < samples.size(); ++i)
    {
        const float time = static_cast<float>(i) * SAMPLE_TIME;
        // This stays 1 while the note is held, then falls to 0 over the release. Being squared
        // below, it leaves a quarter of the level halfway through.
        const float left = Clamp01(1 - (time - heldSeconds) / voice.Release);
        samples[i] *= voice.Volume * Clamp01(time / voice.Attack) * left * left;
    }
    return samples;
}

/// What passes the end goes on at the start.
void MixInto(std::vector<float>& mix, std::size_t start, const std::vector<float>& samples, float gain)
{
    // The mix must not be empty here. The check after reading a clip ensures that, since a length
    // above one sample time rounds to at least one sample.
    std::size_t at = start % mix.size();
    for (const float sample : samples)
    {
        mix[at] += sample * gain;
        at = at + 1 == mix.size() ? 0 : at + 1;
    }
}

}

void AudioClip::Partial::Describe(Fields<Partial>& fields)
{
    fields.Add("ratio", &Partial::Ratio);
    fields.Add("gain", &Partial::Gain);
    fields.Add("decay", &Partial::Decay);
}

void AudioClip::Noise::Describe(Fields<Noise>& fields)
{
    fields.Add("from", &Noise::From);
    fields.Add("to", &Noise::To);
}

void AudioClip::Echo::Describe(Fields<Echo>& fields)
{
    fields.Add("delay", &Echo::Delay);
    fields.Add("gain", &Echo::Gain);
}

void AudioClip::Voice::Describe(Fields<Voice>& fields)
{
    fields.Add("name", &Voice::Name);
    fields.Set<std::vector<std::string>>("notes", &Voice::ReadNotes);
    fields.Add("start", &Voice::Start);
    fields.Add("step", &Voice::Step);
    fields.Add("repeat", &Voice::Repeat);
    fields.Add("volume", &Voice::Volume);
    fields.Add("partials", &Voice::Partials);
    fields.Add("noise", &Voice::Noise);
    fields.Add("attack", &Voice::Attack);
    fields.Add("decay", &Voice::Decay);
    fields.Add("release", &Voice::Release);
    fields.Add("bend", &Voice::Bend);
    fields.Add("bendTime", &Voice::BendTime);
    fields.AfterRead([](const Voice& voice) {
        if (voice.Start < 0 || std::min({voice.Step, voice.Attack, voice.Decay, voice.Release, voice.BendTime}) <= 0)
            throw JsonError("times must be above 0");
    });
}

// Each word takes one step, except "|", which takes none. "C4+E4 - | . G4" gives C4 and E4 at step
// 0 with length 2, a rest at step 2, G4 at step 3, and a `StepCount` of 4.
void AudioClip::Voice::ReadNotes(const std::vector<std::string>& lines)
{
    std::size_t firstSounding = 0;
    for (const std::string& word : Strings::Split(Strings::Join(lines, " "), ' '))
    {
        if (word.empty() || word == "|")
            continue;
        if (word == "-")
        {
            for (Note& note : std::span(Notes).subspan(firstSounding))
                ++note.Length;
        }
        else
        {
            // A rest moves this to the end too, so a "-" after it lengthens nothing.
            firstSounding = Notes.size();
            if (word != ".")
                for (const std::string& name : Strings::Split(word, '+'))
                    Notes.push_back({ParsePitch(name), StepCount});
        }
        ++StepCount;
    }
}

void AudioClip::Describe(Fields<AudioClip>& fields)
{
    fields.Add("tempo", &AudioClip::tempo);
    fields.Add("swing", &AudioClip::swing);
    fields.Add("loop", &AudioClip::loop);
    fields.Add("echo", &AudioClip::echo);
    fields.Add("voices", &AudioClip::voices);
    fields.AfterRead([](const AudioClip& clip) {
        // The tempo is tested first because the length divides by it. The negated range also
        // refuses a length that is not a number.
        if (clip.tempo <= 0 || !(clip.Length() > SAMPLE_TIME && clip.Length() < LONGEST_CLIP))
            throw JsonError("it has no length that can be played");
    });
}

Asset<AudioClip> AudioClip::Load(const std::string& key)
{
    const std::string file = key + ".json";
    if (!Content::Find(file))
        return nullptr;
    auto clip = std::make_shared<AudioClip>(Content::ReadRecord<AudioClip>(file));
    clip->key = key;
    return clip;
}

// Swing delays the middle of a beat most and whole beats not at all. With a swing of 0.5 and a
// tempo of 120, beat 1.5 becomes 1.5 + 0.5 * 0.5 = 1.75, which is 0.875 seconds.
float AudioClip::SecondsAt(float beat) const
{
    const float withinBeat = beat - std::floor(beat);
    return (beat + swing * std::min(withinBeat, 1 - withinBeat)) * 60 / tempo;
}

float AudioClip::Length() const
{
    if (loop)
        return SecondsAt(*loop);
    // Without a loop, the clip lasts until the voice that ends last has faded, plus all echo
    // delays, even when the echo's gain is 0.
    float length = 0;
    for (const Voice& voice : voices)
    {
        const float lastBeat = voice.Start + static_cast<float>(voice.StepCount * voice.Repeat) * voice.Step;
        length = std::max(length, SecondsAt(lastBeat) + voice.Release);
    }
    return length + ECHO_COUNT * echo.Delay * 60 / tempo;
}

std::vector<float> AudioClip::Synthesize() const
{
    std::vector<float> dry(SamplesIn(Length()));
    for (const Voice& voice : voices)
    {
        // A tune has few different notes, so each is worked out once.
        std::map<std::pair<int, int>, std::vector<float>> played;
        for (int round = 0; round < voice.Repeat; ++round)
            for (const Note& note : voice.Notes)
            {
                std::vector<float>& samples = played[{note.Pitch, note.Length}];
                // The lookup has just added an empty entry if this pitch and length are new to the
                // voice.
                if (samples.empty())
                    samples = PlayNote(voice, note.Pitch, static_cast<float>(note.Length) * voice.Step * 60 / tempo);
                const float beat = voice.Start + static_cast<float>(round * voice.StepCount + note.Start) * voice.Step;
                MixInto(dry, SamplesIn(SecondsAt(beat)), samples, 1);
            }
    }

    std::vector<float> mix = dry;
    // Each echo is taken from the dry sound, not from the growing mix, so echoes are not echoed
    // again. A gain of 0.5 gives copies at 0.5, 0.25 and 0.125.
    for (float nth = 1; nth <= ECHO_COUNT && echo.Gain > 0; ++nth)
        MixInto(mix, SamplesIn(nth * echo.Delay * 60 / tempo), dry, std::pow(echo.Gain, nth));
    return mix;
}

}
