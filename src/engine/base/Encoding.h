#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

/// Digests and byte encodings. Safe on any thread.
namespace tillwave
{

/// Digests are lower-case hex.
std::string Md5Hex(std::string_view bytes);
std::string Sha256Hex(std::string_view bytes);
std::string SecureRandomHex(std::size_t byteCount);

std::string Gzip(std::string_view bytes);

/// Nothing for damaged input, or when the result would be longer than `maxSize`.
std::optional<std::string> Gunzip(std::string_view bytes, std::size_t maxSize);

std::string Base64(std::string_view bytes);

/// Percent-escapes all but letters, digits, "-._~" and the characters of `keep`.
std::string UrlEscape(std::string_view text, std::string_view keep = {});
std::string UrlUnescape(std::string_view text);

}
