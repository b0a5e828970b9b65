/*
 * Reuses the key and certificate kept in a folder while they still serve the host, and otherwise
 * writes a new self-signed pair. `Obtain` asks `IsUsable` first; on a no, it generates a key, has
 * `SelfSigned` build and sign the document, and writes both through `Create`. The OpenSSL objects
 * sit in owning pointers, so they are freed also when `Require` throws.
 */
#include "server/Certificate.h"

#include "engine/base/Files.h"

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509v3.h>

#include <arpa/inet.h>
#include <fcntl.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>

namespace tillwave::server
{
namespace
{

constexpr long DAY_SECONDS = 24 * 60 * 60;
constexpr long VALID_DAYS = 3650;

template <auto Free>
struct FreeWith
{
    void operator()(auto* object) const { Free(object); }
};

using Stream = std::unique_ptr<BIO, FreeWith<BIO_free>>;
using Key = std::unique_ptr<EVP_PKEY, FreeWith<EVP_PKEY_free>>;
using Document = std::unique_ptr<X509, FreeWith<X509_free>>;

void Require(bool done, const std::string& what)
{
    if (!done)
        throw std::runtime_error("Cannot " + what);
}

bool IsAddress(const std::string& host)
{
    in6_addr address{};
    return inet_pton(AF_INET, host.c_str(), &address) == 1 || inet_pton(AF_INET6, host.c_str(), &address) == 1;
}

/// Of a file of the server's own folder, none when it is missing or a link.
Stream ReadKept(const std::filesystem::path& path, std::optional<std::string>& text)
{
    text = Files::ReadKept(path);
    return Stream(text ? BIO_new_mem_buf(text->data(), static_cast<int>(text->size())) : nullptr);
}

bool IsUsable(const Certificate& certificate, const std::string& host)
{
    std::optional<std::string> text;
    std::optional<std::string> keyText;
    // The memory streams read from the texts without copying them, so the texts are declared first
    // and outlive them.
    const Stream file = ReadKept(certificate.File, text);
    const Stream keyFile = ReadKept(certificate.KeyFile, keyText);
    if (!file || !keyFile)
        return false;

    const Document document(PEM_read_bio_X509(file.get(), nullptr, nullptr, nullptr));
    const Key key(PEM_read_bio_PrivateKey(keyFile.get(), nullptr, nullptr, nullptr));
    // Also turns down a key and certificate that are each readable but don't belong together, as
    // when writing stopped between the two files.
    if (!document || !key || X509_check_private_key(document.get(), key.get()) != 1)
        return false;
    // OpenSSL answers 0 when a time can't be read, and both comparisons count that as unusable.
    if (X509_cmp_current_time(X509_get0_notBefore(document.get())) >= 0 ||
        X509_cmp_current_time(X509_get0_notAfter(document.get())) <= 0)
        return false;
    return IsAddress(host) ? X509_check_ip_asc(document.get(), host.c_str(), 0) == 1
                           : X509_check_host(document.get(), host.data(), host.size(), 0, nullptr) == 1;
}

void Extend(X509& document, int kind, const std::string& value)
{
    const std::unique_ptr<X509_EXTENSION, FreeWith<X509_EXTENSION_free>> extension(
        X509V3_EXT_conf_nid(nullptr, nullptr, kind, value.c_str()));
    Require(extension && X509_add_ext(&document, extension.get(), -1) == 1, "make a certificate for " + value);
}

Document SelfSigned(EVP_PKEY& key, const std::string& host)
{
    std::uint32_t serial = 0;
    RAND_bytes(reinterpret_cast<unsigned char*>(&serial), sizeof serial);

    Document document(X509_new());
    X509_set_version(document.get(), X509_VERSION_3);
    // Widened before 1 is added, so the serial is never 0, and a draw of 4294967295 becomes
    // 4294967296 instead of wrapping.
    ASN1_INTEGER_set_uint64(X509_get_serialNumber(document.get()), std::uint64_t{serial} + 1);
    // Starts a day back, so that a client whose clock runs behind doesn't find it not yet valid.
    X509_gmtime_adj(X509_getm_notBefore(document.get()), -DAY_SECONDS);
    X509_gmtime_adj(X509_getm_notAfter(document.get()), VALID_DAYS * DAY_SECONDS);
    X509_set_pubkey(document.get(), &key);

    X509_NAME* name = X509_get_subject_name(document.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("Tillwave server"), -1,
                               -1, 0);
    X509_set_issuer_name(document.get(), name);

    Extend(*document, NID_basic_constraints, "critical,CA:FALSE");
    // An IP address has to be entered as `IP:`, because `X509_check_ip_asc` in `IsUsable` doesn't
    // look at DNS names; otherwise each call of `Obtain` would make a new certificate.
    Extend(*document, NID_subject_alt_name,
           std::string("DNS:localhost,IP:127.0.0.1,IP:::1,") + (IsAddress(host) ? "IP:" : "DNS:") + host);
    Require(X509_sign(document.get(), &key, EVP_sha256()) > 0, "sign the certificate");
    return document;
}

Stream Create(const std::filesystem::path& file, mode_t mode)
{
    // Removing first lets `O_EXCL` succeed and gives the file the mode asked for, where an
    // existing file would keep its old one.
    std::filesystem::remove(file);
    const int descriptor = Files::Open(file, O_WRONLY | O_CREAT | O_EXCL, mode);
    Require(descriptor >= 0, "write " + file.string());
    return Stream(BIO_new_fd(descriptor, BIO_CLOSE));
}

}

Certificate Certificate::Obtain(const std::filesystem::path& folder, const std::string& host)
{
    const Certificate certificate{folder / "certificate.pem", folder / "key.pem"};
    if (IsUsable(certificate, host))
        return certificate;
    // The failed checks may leave entries in this thread's OpenSSL error queue, which later calls
    // could take for their own failures.
    ERR_clear_error();

    const Key key(EVP_EC_gen("P-256"));
    Require(key != nullptr, "make a key");
    const Document document = SelfSigned(*key, host);

    std::filesystem::create_directories(folder);
    // No cipher is given, so the key lies unencrypted and mode 0600 keeps it to its owner. The
    // temporary stream closes its descriptor at the end of the statement.
    Require(PEM_write_bio_PrivateKey(Create(certificate.KeyFile, 0600).get(), key.get(), nullptr, nullptr, 0, nullptr,
                                     nullptr) == 1,
            "write " + certificate.KeyFile.string());
    Require(PEM_write_bio_X509(Create(certificate.File, 0644).get(), document.get()) == 1,
            "write " + certificate.File.string());
    return certificate;
}

}
