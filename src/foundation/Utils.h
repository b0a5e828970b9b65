#pragma once

#include "engine/async/Promise.h"
#include "engine/async/Signal.h"
#include "engine/async/Tween.h"
#include "engine/base/Fields.h"
#include "foundation/Collections.h"
#include "foundation/JsonConverters.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tillwave
{
class Animator;
class Component;
class Object;
enum class SystemLanguage;
}

/// The helpers that every part of the game calls. A promise ignores a second settling and a tween has `ToPromise`,
/// so neither needs one.
namespace tillwave::Utils
{

// Waiting

/// Resolves after that much scaled time; at once for 0.
Promise<> Wait(float seconds);

/// Resolves in the `count`-th frame from now; at once for 0 or less.
Promise<> NextFrame(int count = 1);

/// Calls `action` once a frame, from the next one on.
Subscription ForEachFrame(Owner owner, Action action, Log::Origin origin = Log::Origin::current());

/// Plays the state; resolves when it has run to its end or been left, or the animator is gone.
Promise<> PlayAnimation(Animator& animator, const std::string& stateName);

// Texts, digests and versions

std::string Localize(const std::string& key, const std::vector<std::string>& parameters = {});

/// MD5, in lower-case hex.
std::string Hash(std::string_view text);

/// For a value in a URL's query.
std::string Escape(std::string_view text);

/// "1.2" is 1,002,000. A fault is logged and gives what was read before it.
int ConvertVersion(std::string_view version);

/// "1.2" is 1,002. Nothing for a text that is not a version, or whose number does not fit.
std::optional<int> GetIntVersion(std::string_view version);

/// Two capital letters; "EN" for a language without a code.
std::string To2LetterISOCode(SystemLanguage language);

/// Formats a Unix time in the device's time zone, with the directives of `strftime`.
std::string LocalTimeText(std::int64_t unixSeconds, const char* format);

/// Whether the disk has room. A refusal is logged and may tell the player, once in a run.
bool CheckAvailableSpace(std::int64_t neededBytes, bool showNotice);
bool CheckAvailableSpace(std::string_view text, bool showNotice);

/// Maps a step's own progress, from 0 to 1, onto its slice of the whole.
float GetPercent(float progress, float min, float max);

/// The value as JSON, with null for every member that has the `NoLogsConverter`.
template <class T>
RawJson ToJTokenForLogs(const T& value)
{
    const NoLogsConverter::Hide hidden;
    return ToJson(value);
}

// The look of an object and everything below it

void SetAlpha(Object& object, float alpha);

/// The normal look, or the grey one; with `alpha` that is see-through as well.
void SetEnabled(Object& object, bool value, bool alpha = false, bool includeInactive = false);

void ShowFloatingText(Object& parent, const std::string& text, bool fadeIn = false);
void ForceRebuildLayoutOnNextFrame(Object& rect);

/// Fades the object's canvas group, which is added when missing.
Tween DOFade(Object& rect, float endAlpha, float duration, std::optional<float> startAlpha = {});

}
