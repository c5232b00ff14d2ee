#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace Zentro {

// A text in a compact printable form: standard Base64 of the raw DEFLATE stream (no
// zlib or gzip header) of its UTF-8 bytes. Failures reach the caller as exceptions.
class StringCompression {
public:
    class Error : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    StringCompression() = delete;

    static std::string Compress(std::string_view uncompressedString);
    // Throws for text that is not Base64, bytes that are not one complete raw DEFLATE
    // stream, or a result that is not UTF-8.
    static std::string Decompress(std::string_view compressedString);
};

}  // namespace Zentro
