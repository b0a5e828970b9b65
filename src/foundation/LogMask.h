#pragma once

#include <string>

/// Keeps secrets out of the text log, which is saved and uploaded. Every line passes through here.
namespace tillwave::LogMask
{

/// Blanks the values of secret members (keys, tokens, receipts, device ids, push channels) in JSON at any depth, in
/// JSON quoted inside JSON and in URL queries, the key of a "/forcechangeuid" message, and every secret that was added.
std::string Apply(std::string text);

/// From now on this value is blanked wherever it appears. One too short to be told from ordinary text is ignored.
void AddSecret(const std::string& value);

/// For an id that a reader of the log should recognise but not learn: asterisks, but for its last four characters.
inline std::string AllButTail(std::string value)
{
    for (std::size_t i = 0; i + 4 < value.size(); ++i)
        value[i] = '*';
    return value;
}

}
