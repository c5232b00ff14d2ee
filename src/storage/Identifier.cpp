#include "storage/Identifier.h"

#include <openssl/rand.h>

#include <array>
#include <random>

#if defined(__linux__)
#include <sys/random.h>
#endif

namespace Zentro {
namespace {

// The kernel's generator answers at once; OpenSSL's takes milliseconds to set itself
// up on first use, which a player would wait for on the first frame.
bool KernelRandom(std::array<unsigned char, 16>& bytes) {
#if defined(__linux__)
    return getrandom(bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size());
#else
    (void)bytes;
    return false;
#endif
}

std::array<unsigned char, 16> RandomBytes() {
    std::array<unsigned char, 16> bytes{};
    if (KernelRandom(bytes)) return bytes;
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
        // OpenSSL could not seed itself; the kernel's source is the next best.
        std::random_device device;
        for (auto& byte : bytes) byte = static_cast<unsigned char>(device());
    }
    return bytes;
}

}  // namespace

std::string NewUuidV4() {
    auto bytes = RandomBytes();
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);  // version 4
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    text.reserve(36);
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) text.push_back('-');
        text.push_back(kHex[bytes[i] >> 4]);
        text.push_back(kHex[bytes[i] & 0x0F]);
    }
    return text;
}

std::string NewIdentifier(int64_t unixMilliseconds) { return std::to_string(unixMilliseconds) + NewUuidV4(); }

}  // namespace Zentro
