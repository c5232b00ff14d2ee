/*
 * Compress deflates the text and encodes the result as Base64; Decompress undoes the two steps in
 * reverse order and then checks the text. Both use the same raw window setting, which has to match
 * for one to read the other's output. Small owner types hold the zlib state for the length of a
 * call.
 */
#include "storage/StringCompression.h"

#include <zlib.h>

#include <memory>

#include "storage/Base64.h"
#include "storage/Utf8.h"

namespace Zentro {
namespace {

// Negative window bits select a raw stream without header or checksum.
constexpr int kRawWindowBits = -15;
constexpr int kMemoryLevel = 8;
constexpr size_t kChunk = 16 * 1024;

// Ties deflateEnd to the scope, so the zlib state is freed also when Deflate throws.
struct DeflateStream {
    z_stream stream{};
    DeflateStream() {
        if (deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, kRawWindowBits, kMemoryLevel, Z_DEFAULT_STRATEGY) != Z_OK) {
            throw StringCompression::Error("cannot start the compressor");
        }
    }
    ~DeflateStream() { deflateEnd(&stream); }
};

struct InflateStream {
    z_stream stream{};
    InflateStream() {
        if (inflateInit2(&stream, kRawWindowBits) != Z_OK) throw StringCompression::Error("cannot start the decompressor");
    }
    ~InflateStream() { inflateEnd(&stream); }
};

// zlib's input pointer is non-const by default, though the library does not write through it; the
// cast is for input buffers.
unsigned char* Bytes(std::string_view text) {
    return reinterpret_cast<unsigned char*>(const_cast<char*>(text.data()));
}

std::string Deflate(std::string_view input) {
    DeflateStream deflater;
    z_stream& z = deflater.stream;
    // deflateBound gives an upper limit for the compressed size, which lets a single Z_FINISH call
    // complete the stream. The unused tail is cut off afterwards.
    std::string output(deflateBound(&z, static_cast<uLong>(input.size())), '\0');
    z.next_in = Bytes(input);
    z.avail_in = static_cast<uInt>(input.size());
    z.next_out = reinterpret_cast<unsigned char*>(output.data());
    z.avail_out = static_cast<uInt>(output.size());
    if (deflate(&z, Z_FINISH) != Z_STREAM_END) throw StringCompression::Error("compression did not finish");
    output.resize(z.total_out);
    return output;
}

std::string Inflate(std::string_view input) {
    InflateStream inflater;
    z_stream& z = inflater.stream;
    z.next_in = Bytes(input);
    z.avail_in = static_cast<uInt>(input.size());
    std::string output;
    char chunk[kChunk];
    int status = Z_OK;
    while (status != Z_STREAM_END) {
        z.next_out = reinterpret_cast<unsigned char*>(chunk);
        z.avail_out = sizeof chunk;
        status = inflate(&z, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END) {
            throw StringCompression::Error(std::string("not a raw DEFLATE stream: ") + (z.msg ? z.msg : "incomplete data"));
        }
        // avail_out is the room left in the chunk: with 6384 of 16384 bytes left, 10000 are
        // appended.
        output.append(chunk, sizeof chunk - z.avail_out);
        // Room left over with no input means that zlib is waiting for more data. A full chunk may
        // still have output pending, so the loop goes round again; if nothing was pending, inflate
        // reports Z_BUF_ERROR and the check above throws.
        if (status == Z_OK && z.avail_in == 0 && z.avail_out != 0) {
            throw StringCompression::Error("the DEFLATE stream ends before its last block");
        }
    }
    if (z.avail_in != 0) throw StringCompression::Error("data after the end of the DEFLATE stream");
    return output;
}

}  // namespace

std::string StringCompression::Compress(std::string_view uncompressedString) {
    return base64::Encode(Deflate(uncompressedString));
}

std::string StringCompression::Decompress(std::string_view compressedString) {
    std::string text = Inflate(base64::Decode(compressedString));
    if (!utf8::IsValid(text)) throw Error("the decompressed bytes are not UTF-8");
    return text;
}

}  // namespace Zentro
