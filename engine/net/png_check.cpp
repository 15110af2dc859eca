/*
 * Decides whether a block of bytes is a complete PNG of one expected size, without keeping any
 * pixels. It walks the chunks in order, takes the row layout from the header, and feeds all image
 * data through one zlib stream whose output is counted and thrown away. The count must then match
 * what the header implies. checkPng only loads the file and passes its bytes on.
 */
#include <zlib.h>

#include <cstdint>
#include <cstring>

#include "engine/core/files.h"
#include "engine/net/http.h"

namespace qm::net {

namespace {

// PNG stores numbers high byte first: 00 00 01 00 reads as 256. The casts come before the shifts
// because a byte of 0x80 or more shifted by 24 would not fit a signed int.
uint32_t be32(const unsigned char* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

// Bytes per pixel for a colour type and bit depth; 0 when the pair is not a valid PNG one.
double bytesPerPixel(int colourType, int depth) {
    int channels = 0;
    switch (colourType) {
        case 0:
            channels = 1;
            break;
        case 2:
            channels = 3;
            break;
        case 3:
            channels = 1;
            break;
        case 4:
            channels = 2;
            break;
        case 6:
            channels = 4;
            break;
        default:
            return 0;
    }
    if (depth != 1 && depth != 2 && depth != 4 && depth != 8 && depth != 16) return 0;
    // The result may be a fraction: one channel at depth 1 gives 0.125, four channels at depth 8
    // give 4.
    return channels * depth / 8.0;
}

}  // namespace

bool checkPngData(const std::string& data, int w, int h, std::string& why) {
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    const auto* p = reinterpret_cast<const unsigned char*>(data.data());
    const size_t n = data.size();
    if (n < 8 || std::memcmp(p, kSignature, 8) != 0) {
        why = "not a PNG";
        return false;
    }
    size_t at = 8;
    bool sawHeader = false, sawEnd = false;
    uint64_t rowBytes = 0, expected = 0, inflated = 0;
    bool interlaced = false;
    z_stream z{};
    bool zOpen = false, zDone = false;
    unsigned char sink[16384];
    auto fail = [&](const char* message) {
        if (zOpen) inflateEnd(&z);
        why = message;
        return false;
    };
    // Twelve bytes is the smallest chunk: length, type and CRC, four each. This condition also
    // keeps the subtraction in the next test from wrapping below zero.
    while (at + 12 <= n) {
        const uint32_t len = be32(p + at);
        if (len > n - at - 12) return fail("a chunk runs past the end of the file");
        const unsigned char* type = p + at + 4;
        const unsigned char* body = p + at + 8;
        // The CRC covers the type and the body but not the length, hence len + 4 bytes from
        // `type`.
        if (uint32_t(crc32(0, type, len + 4)) != be32(body + len))
            return fail("a chunk is damaged");
        const bool isHeader = std::memcmp(type, "IHDR", 4) == 0;
        if (!sawHeader && !isHeader) return fail("the header is not first");
        if (isHeader) {
            if (sawHeader || len != 13) return fail("a bad header");
            sawHeader = true;
            const uint32_t pw = be32(body), ph = be32(body + 4);
            // Compared as 64-bit values, so a huge stored width cannot turn negative and a
            // negative `w` or `h` never matches.
            if (int64_t(pw) != w || int64_t(ph) != h) return fail("not the expected size");
            const double bpp = bytesPerPixel(body[9], body[8]);
            if (bpp == 0 || body[10] != 0 || body[11] != 0 || body[12] > 1)
                return fail("a bad header");
            interlaced = body[12] == 1;
            // The leading 1 is the filter byte of each row, and bits are rounded up to whole
            // bytes. Ten pixels at one bit each give 1 + 2 = 3; 100 pixels at four bytes give 401,
            // so 50 such rows expect 20050.
            rowBytes = 1 + uint64_t((pw * bpp * 8 + 7) / 8);
            expected = rowBytes * ph;
            if (inflateInit(&z) != Z_OK) return fail("out of memory");
            zOpen = true;
        } else if (std::memcmp(type, "IDAT", 4) == 0) {
            // One zlib stream may be split over several IDAT chunks, so `z` keeps its state
            // between them; once the stream has ended, a further IDAT is an error.
            if (zDone) return fail("image data after its end");
            z.next_in = const_cast<unsigned char*>(body);
            z.avail_in = len;
            while (z.avail_in > 0 && !zDone) {
                z.next_out = sink;
                z.avail_out = sizeof sink;
                const int rc = inflate(&z, Z_NO_FLUSH);
                inflated += sizeof sink - z.avail_out;
                if (rc == Z_STREAM_END)
                    zDone = true;
                else if (rc != Z_OK && rc != Z_BUF_ERROR)
                    return fail("the image data is damaged");
                else if (rc == Z_BUF_ERROR && z.avail_out != 0)
                    break;
                // Tested after every block of at most 16384 bytes, so a small file that expands
                // enormously is stopped early.
                if (!interlaced && inflated > expected) return fail("too much image data");
            }
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            sawEnd = true;
            at += 12 + len;
            break;
        }
        at += 12 + len;
    }
    // The stream is released here, so the checks below set `why` directly: fail would end it a
    // second time.
    if (zOpen) inflateEnd(&z);
    if (!sawHeader) {
        why = "no header";
        return false;
    }
    if (!sawEnd || !zDone) {
        why = "the picture is cut short";
        return false;
    }
    // An interlaced picture's passes add filter bytes; its size was checked by the header.
    if (!interlaced && inflated != expected) {
        why = "the image data does not fill the picture";
        return false;
    }
    return true;
}

bool checkPng(const std::string& path, int w, int h, std::string& why) {
    std::string data;
    if (!Files::readWholeFile(path, data)) {
        why = "cannot read the file";
        return false;
    }
    return checkPngData(data, w, h, why);
}

}  // namespace qm::net
