/*
 * Checks that StringCompression writes Base64 of a raw deflate stream and refuses other input.
 * Streams for the refusal cases are built by calling zlib directly, while Python's own modules act
 * as a second implementation in both directions. The texts in kTexts are shared by the round
 * trips. The Python tests are skipped where python3 cannot import zlib.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "storage/Base64.h"
#include "storage/StringCompression.h"

namespace {

using Zentro::StringCompression;

// Tests refer to entries 3 and 4 by index, so new texts belong at the end.
const std::string kTexts[] = {
    "",
    "a",
    "Привет, мир! 世界 🎲 ünïcödé",
    R"({"float":{"UserProgress.speed":0.5},"int":{"UserProgress.coins":120},"string":{"k":"v"}})",
    std::string(5000, 'x') + std::string(300, 'y'),
};

// Compresses in one call. The sign and size of windowBits choose the wrapping: -15 gives a raw
// stream, 15 a zlib header and checksum, and 15 + 16 a gzip wrapping.
std::string Deflate(std::string_view text, int windowBits) {
    z_stream z{};
    EXPECT_EQ(deflateInit2(&z, Z_BEST_SPEED, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY), Z_OK);
    // Z_FINISH reports Z_STREAM_END only if the whole output fits, so the buffer is sized for the
    // worst case with some spare room and cut to the written length afterwards.
    std::string out(deflateBound(&z, text.size()) + 32, '\0');
    // zlib's input pointer is not const by default, but deflate only reads from it, so casting the
    // const away is fine.
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    z.avail_in = static_cast<uInt>(text.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

TEST(StringCompressionTest, DecompressInvertsCompress) {
    for (const auto& text : kTexts) {
        std::string packed = StringCompression::Compress(text);
        EXPECT_EQ(packed.find_first_not_of(
                      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
                  std::string::npos);
        EXPECT_EQ(packed.size() % 4, 0u);
        EXPECT_EQ(StringCompression::Decompress(packed), text);
    }
    // 5300 bytes of two repeated letters must shrink to at most 196 Base64 characters, or 147
    // bytes, which shows that the text is really compressed and not just encoded.
    EXPECT_LT(StringCompression::Compress(kTexts[4]).size(), 200u);
}

TEST(StringCompressionTest, RefusesWhatIsNotBase64OfOneRawDeflateStream) {
    std::string raw = Deflate("hello hello hello", -15);
    struct Case {
        const char* what;
        std::string text;
    };
    // Each case breaks one rule. In the last one the stream itself is valid, but 0xC3 opens a
    // two-byte UTF-8 sequence and 0x28 cannot continue it, so the unpacked text has to be checked
    // too.
    const Case cases[] = {
        {"not Base64", "@@@@"},
        {"Base64 without filling", "QQ"},
        {"data after filling", "QQ==QQ=="},
        {"gzip stream", Zentro::base64::Encode(Deflate("hello hello hello", 15 + 16))},
        {"zlib stream", Zentro::base64::Encode(Deflate("hello hello hello", 15))},
        {"truncated stream", Zentro::base64::Encode(raw.substr(0, raw.size() - 2))},
        {"data after the stream", Zentro::base64::Encode(raw + "xx")},
        {"bytes that are not UTF-8", Zentro::base64::Encode(Deflate("\xC3\x28 broken", -15))},
    };
    for (const auto& c : cases) {
        EXPECT_ANY_THROW(StringCompression::Decompress(c.text)) << c.what;
    }
    // The same raw stream is accepted unchanged, so the refusals above come from what was altered.
    EXPECT_EQ(StringCompression::Decompress(Zentro::base64::Encode(raw)), "hello hello hello");
}

TEST(StringCompressionTest, Base64MatchesTheStandardAlphabetAndFilling) {
    // The bytes FB FF split into the six-bit values 62, 63 and 60, which are "+", "/" and "8".
    // This tells the standard alphabet from the URL variant.
    const std::pair<const char*, const char*> vectors[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"\xfb\xff", "+/8="},
    };
    for (const auto& [bytes, text] : vectors) {
        EXPECT_EQ(Zentro::base64::Encode(bytes), text);
        EXPECT_EQ(Zentro::base64::Decode(text), bytes);
    }
    // Line breaks inside the text are skipped, even between groups of four.
    EXPECT_EQ(Zentro::base64::Decode("Zm9v\r\nYg=="), "foob");
}

class PythonZlibTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip leaves SetUp here, but GoogleTest still calls TearDown, which then finds folder_
        // empty.
        if (std::system("python3 -c \"import zlib\" >/dev/null 2>&1") != 0) GTEST_SKIP() << "python3 is not available";
        folder_ = std::filesystem::temp_directory_path() /
                  ("storage_zlib_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                   std::to_string(reinterpret_cast<uintptr_t>(this)));
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    // Runs a Python program on the bytes of `input` (a file path in argv[1]) and
    // returns what it printed.
    std::string RunPython(const std::string& program, const std::string& input) {
        auto inputPath = folder_ / "input";
        auto programPath = folder_ / "program.py";
        // Both streams are temporaries that close at the end of their statement, so the files are
        // complete before Python starts. Binary mode keeps the input bytes unchanged.
        std::ofstream(inputPath, std::ios::binary) << input;
        std::ofstream(programPath) << program;
        std::string command = "python3 " + programPath.string() + " " + inputPath.string();
        FILE* pipe = popen(command.c_str(), "r");
        EXPECT_NE(pipe, nullptr);
        std::string output;
        char buffer[4096];
        size_t count = 0;
        while (pipe && (count = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, count);
        if (pipe) {
            // pclose returns the exit status, so a Python program that ends with an error fails
            // the test even if it printed something.
            EXPECT_EQ(pclose(pipe), 0) << output;
        }
        return output;
    }

    std::filesystem::path folder_;
};

TEST_F(PythonZlibTest, PythonInflatesWhatCompressWrites) {
    // validate=True makes Python reject characters outside the Base64 alphabet instead of dropping
    // them, and -15 makes it expect a stream without a header.
    const std::string program =
        "import base64, sys, zlib\n"
        "data = base64.b64decode(open(sys.argv[1], 'rb').read(), validate=True)\n"
        "sys.stdout.buffer.write(zlib.decompress(data, -15))\n";
    for (const auto& text : kTexts) {
        EXPECT_EQ(RunPython(program, StringCompression::Compress(text)), text);
    }
}

TEST_F(PythonZlibTest, DecompressReadsWhatPythonDeflates) {
    const std::string program =
        "import base64, sys, zlib\n"
        "c = zlib.compressobj(9, zlib.DEFLATED, -15)\n"
        "data = c.compress(open(sys.argv[1], 'rb').read()) + c.flush()\n"
        "sys.stdout.write(base64.b64encode(data).decode('ascii'))\n";
    for (const auto& text : kTexts) {
        EXPECT_EQ(StringCompression::Decompress(RunPython(program, text)), text);
    }
}

TEST_F(PythonZlibTest, PythonGzipIsRefused) {
    const std::string program =
        "import base64, gzip, sys\n"
        "sys.stdout.write(base64.b64encode(gzip.compress(open(sys.argv[1], 'rb').read())).decode('ascii'))\n";
    // The content is a text that round-trips elsewhere, so only the gzip wrapping can cause the
    // refusal.
    EXPECT_ANY_THROW(StringCompression::Decompress(RunPython(program, kTexts[3])));
}

}  // namespace
