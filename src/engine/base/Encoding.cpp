/*
 * Wraps OpenSSL and zlib behind functions that take bytes and return strings, and does URL
 * escaping by hand. Digests and random bytes share one hex writer, and both gzip directions share
 * the stream setup and window setting. Failures of the libraries to start or deliver throw, while
 * unusable compressed input yields an empty optional.
 */
#include "engine/base/Encoding.h"

#include <cctype>
#include <charconv>
#include <span>
#include <stdexcept>
#include <vector>

#include <fmt/core.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#define ZLIB_CONST
#include <zlib.h>

namespace tillwave
{
namespace
{

// Adding 16 makes zlib write and expect a gzip header and trailer instead of its own format.
constexpr int GZIP_WINDOW_BITS = MAX_WBITS + 16;

std::string Hex(std::span<const unsigned char> bytes)
{
    static constexpr char DIGITS[] = "0123456789abcdef";
    std::string text;
    for (const unsigned char byte : bytes)
        text += {DIGITS[byte >> 4], DIGITS[byte & 15]};
    return text;
}

std::string DigestHex(const EVP_MD* kind, std::string_view bytes)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned size = 0;
    if (!EVP_Digest(bytes.data(), bytes.size(), digest, &size, kind, nullptr))
        throw std::runtime_error("The digest is not available");
    return Hex({digest, size});
}

// The stream only points at `bytes`, which must outlive its use.
z_stream StreamOver(std::string_view bytes)
{
    z_stream stream{};
    stream.next_in = reinterpret_cast<const Bytef*>(bytes.data());
    stream.avail_in = static_cast<uInt>(bytes.size());
    return stream;
}

}

std::string Md5Hex(std::string_view bytes)
{
    return DigestHex(EVP_md5(), bytes);
}

std::string Sha256Hex(std::string_view bytes)
{
    return DigestHex(EVP_sha256(), bytes);
}

std::string SecureRandomHex(std::size_t byteCount)
{
    std::vector<unsigned char> bytes(byteCount);
    if (RAND_bytes(bytes.data(), static_cast<int>(byteCount)) != 1)
        throw std::runtime_error("The system gives no random bytes");
    return Hex(bytes);
}

std::string Gzip(std::string_view bytes)
{
    z_stream stream = StreamOver(bytes);
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, GZIP_WINDOW_BITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::bad_alloc();

    // `deflateBound` gives the most the result can take, so a single `deflate` call finishes it.
    // The string is then cut to what was written.
    std::string packed(deflateBound(&stream, bytes.size()), '\0');
    stream.next_out = reinterpret_cast<Bytef*>(packed.data());
    stream.avail_out = static_cast<uInt>(packed.size());
    deflate(&stream, Z_FINISH);
    packed.resize(stream.total_out);
    deflateEnd(&stream);
    return packed;
}

std::optional<std::string> Gunzip(std::string_view bytes, std::size_t maxSize)
{
    z_stream stream = StreamOver(bytes);
    if (inflateInit2(&stream, GZIP_WINDOW_BITS) != Z_OK)
        throw std::bad_alloc();

    std::string plain;
    char buffer[16384];
    int status = Z_OK;
    // The size is checked after each buffer, so `plain` passes `maxSize` by at most one buffer
    // before the loop gives up, however much the input would unpack to.
    while (status == Z_OK && plain.size() <= maxSize)
    {
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof buffer;
        status = inflate(&stream, Z_NO_FLUSH);
        plain.append(buffer, sizeof buffer - stream.avail_out);
    }
    inflateEnd(&stream);
    // Input that is cut short never reaches the stream's end, so it is refused here along with
    // damaged input.
    if (status != Z_STREAM_END || plain.size() > maxSize)
        return std::nullopt;
    return plain;
}

std::string Base64(std::string_view bytes)
{
    // Every 3 bytes begun take 4 characters, so 4 bytes give 8. `EVP_EncodeBlock` also writes a
    // closing zero, which lands on the string's own terminator.
    std::string text((bytes.size() + 2) / 3 * 4, '\0');
    EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), reinterpret_cast<const unsigned char*>(bytes.data()),
                    static_cast<int>(bytes.size()));
    return text;
}

std::string UrlEscape(std::string_view text, std::string_view keep)
{
    constexpr std::string_view MARKS = "-._~";
    std::string escaped;
    for (const char letter : text)
    {
        const auto byte = static_cast<unsigned char>(letter);
        // The test against 128 keeps the locale from counting other bytes as letters. Each byte of
        // a UTF-8 character is escaped by itself, so "é" becomes "%C3%A9".
        if ((byte < 128 && std::isalnum(byte)) || MARKS.find(letter) != MARKS.npos || keep.find(letter) != keep.npos)
            escaped += letter;
        else
            escaped += fmt::format("%{:02X}", byte);
    }
    return escaped;
}

std::string UrlUnescape(std::string_view text)
{
    std::string plain;
    for (std::size_t at = 0; at < text.size(); ++at)
    {
        unsigned char byte = 0;
        const char* digits = text.data() + at + 1;
        // Both digits must exist and be hexadecimal, or the "%" stays as it is: "%41+b" gives "A
        // b", while "%4" and "%zz" are unchanged.
        if (text[at] == '%' && at + 2 < text.size() && std::from_chars(digits, digits + 2, byte, 16).ptr == digits + 2)
        {
            plain += static_cast<char>(byte);
            at += 2;
        }
        else
            plain += text[at] == '+' ? ' ' : text[at];
    }
    return plain;
}

}
