/*
 * Converts between PNG files and plain pixel arrays, and inspects PNG bytes before SDL_image
 * decodes them. Writing encodes into memory first and hands the finished bytes to one file write.
 * Both decoding paths check the header's claimed size first, so an absurd picture is refused
 * before its pixels are allocated; the in-memory path also walks the chunks and closes a file that
 * lost its end. The checks return an empty string when they find nothing wrong and a message
 * naming the picture otherwise. Pixels leave here as tightly packed rows, top row first from the
 * file reader and bottom row first from the in-memory decoder.
 */
#include "engine/render/ImageFile.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>

#include <SDL.h>
#include <SDL_image.h>

#include "engine/platform/FileWrite.h"
#include "engine/render/Gpu.h"
#include "engine/world/World.h"

namespace engine::render {

namespace {

// SDL_image encodes into this, so the bytes reach the disk through one checked write.
struct PngBytes {
    std::vector<uint8_t> bytes;

    // SDL counts in objects, not bytes: size * count bytes are appended, but the return value is
    // count, which tells the encoder that nothing was cut short.
    static size_t Write(SDL_RWops* rw, const void* data, size_t size, size_t count) {
        auto* self = static_cast<PngBytes*>(rw->hidden.unknown.data1);
        const auto* p = static_cast<const uint8_t*>(data);
        self->bytes.insert(self->bytes.end(), p, p + size * count);
        return count;
    }
    static Sint64 Seek(SDL_RWops* rw, Sint64 offset, int whence) {
        // Only asking where the end is makes sense for an encoder that appends.
        auto* self = static_cast<PngBytes*>(rw->hidden.unknown.data1);
        // The position is always the end of what was appended, so "where am I" and "how long is
        // it" have the same answer. Other seeks fail, because Write cannot go back over earlier
        // bytes.
        if (offset == 0 && (whence == RW_SEEK_CUR || whence == RW_SEEK_END))
            return static_cast<Sint64>(self->bytes.size());
        return SDL_SetError("the picture's bytes are written in order");
    }
    static Sint64 Size(SDL_RWops* rw) {
        return static_cast<Sint64>(static_cast<PngBytes*>(rw->hidden.unknown.data1)->bytes.size());
    }
    static size_t Read(SDL_RWops*, void*, size_t, size_t) { return 0; }
    static int Close(SDL_RWops*) { return 0; }
};

} // namespace

bool WritePng(const std::filesystem::path& file, int width, int height, const std::vector<uint8_t>& rgb,
              std::string& error) {
    // The sides are checked before the casts, since a negative int would turn into a huge size_t.
    // Three bytes a pixel with no row padding: a 2x2 picture needs exactly 12.
    if (width < 1 || height < 1 ||
        rgb.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 3) {
        error = file.string() + ": a picture of " + std::to_string(width) + "x" + std::to_string(height) +
                " needs " + std::to_string(width * height * 3) + " bytes";
        return false;
    }
    // SDL only reads the pixels, whatever the pointer's constness says.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgb.data()), width, height, 24,
                                                        width * 3, SDL_PIXELFORMAT_RGB24);
    PngBytes png;
    SDL_RWops* rw = s ? SDL_AllocRW() : nullptr;
    bool ok = false;
    if (rw) {
        // The callbacks find their PngBytes through data1, so it must be set before encoding
        // starts, and png must outlive rw.
        rw->type = SDL_RWOPS_UNKNOWN;
        rw->hidden.unknown.data1 = &png;
        rw->size = PngBytes::Size;
        rw->seek = PngBytes::Seek;
        rw->read = PngBytes::Read;
        rw->write = PngBytes::Write;
        rw->close = PngBytes::Close;
        // The 0 leaves rw open and owned here. SDL_FreeRW then releases only the struct, without
        // calling Close.
        ok = IMG_SavePNG_RW(s, rw, 0) == 0 && !png.bytes.empty();
        SDL_FreeRW(rw);
    }
    // The surface borrows the caller's pixels, so freeing it leaves rgb untouched.
    if (s) SDL_FreeSurface(s);
    if (!ok) {
        error = file.string() + ": cannot be encoded as PNG (" + SDL_GetError() + ")";
        return false;
    }
    // The file is first touched here, so a failed encode leaves whatever was on disk as it was.
    return WriteWholeFile(file, png.bytes.data(), png.bytes.size(), error);
}

bool ReadPng(const std::filesystem::path& file, int& width, int& height, std::vector<uint8_t>& rgb,
             std::string& error) {
    // A file that cannot be opened passes this check with no message; IMG_Load then fails and
    // supplies the error.
    if (std::string problem = PngSizeProblem(file); !problem.empty()) {
        error = std::move(problem);
        return false;
    }
    SDL_Surface* loaded = IMG_Load(file.string().c_str());
    if (!loaded) {
        error = file.string() + ": " + SDL_GetError();
        return false;
    }
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB24, 0);
    SDL_FreeSurface(loaded);
    if (!s) {
        error = file.string() + ": " + SDL_GetError();
        return false;
    }
    width = s->w;
    height = s->h;
    rgb.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    // Copied row by row because SDL may pad its rows: 5 pixels take 15 bytes, but the pitch may be
    // 16.
    for (int y = 0; y < height; ++y)
        std::memcpy(rgb.data() + static_cast<size_t>(y) * static_cast<size_t>(width) * 3,
                    static_cast<const uint8_t*>(s->pixels) +
                        static_cast<size_t>(y) * static_cast<size_t>(s->pitch),
                    static_cast<size_t>(width) * 3);
    SDL_FreeSurface(s);
    return true;
}

namespace {
constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr size_t kHeaderEnd = 8 + 8 + 8; // signature, IHDR length and name, width and height

// Each byte is widened before its shift, so a high first byte cannot run into the sign bit of an
// int. 00 00 02 80 gives 2 * 256 + 128 = 640.
uint32_t BigEndian(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}
} // namespace

std::string PngSizeProblem(const uint8_t* bytes, size_t size, const std::string& name) {
    // The size test must come first: it is what lets the comparisons here and the reads up to byte
    // 23 stay inside the buffer.
    if (size < kHeaderEnd || std::memcmp(bytes, kSignature, 8) != 0 || std::memcmp(bytes + 12, "IHDR", 4) != 0)
        return name + ": not a PNG picture (" + std::to_string(size) +
               " bytes without the PNG signature and IHDR header)";
    const uint32_t width = BigEndian(bytes + 16), height = BigEndian(bytes + 20);
    if (width == 0 || height == 0 || width > kMaxPictureSide || height > kMaxPictureSide)
        return name + ": the picture claims " + std::to_string(width) + "x" + std::to_string(height) +
               " pixels; each side must be 1 to " + std::to_string(kMaxPictureSide);
    return {};
}

std::string PngSizeProblem(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return {};
    uint8_t head[kHeaderEnd] = {};
    in.read(reinterpret_cast<char*>(head), sizeof head);
    // A file shorter than the header passes on the count really read, so it is refused as too
    // short instead of being judged on the zeros in head.
    return PngSizeProblem(head, static_cast<size_t>(in.gcount()), file.string());
}

int LoadContentTexture(World& world, Gpu& gpu, const std::filesystem::path& file) {
    if (std::string problem = PngSizeProblem(file); !problem.empty()) {
        world.ReportContentError(problem);
        return gpu.PlaceholderTexture();
    }
    return gpu.LoadTexture(file);
}

std::string PngTrailerProblem(const uint8_t* bytes, size_t size, const std::string& name) {
    // Bytes that are not a PNG give no message here; PngSizeProblem is the check that reports
    // them.
    if (size < 8 || std::memcmp(bytes, kSignature, 8) != 0) return {};
    size_t at = 8;
    while (at + 12 <= size) {
        const uint8_t* c = bytes + at;
        const uint64_t length = BigEndian(c);
        // The loop condition keeps size - at - 12 from going below zero. The 12 bytes are a
        // chunk's length, name and checksum, which its length field does not count.
        if (length > size - at - 12) break;
        if (std::memcmp(c + 4, "IEND", 4) == 0) return {};
        // An IHDR chunk of 13 data bytes at 8 puts the next chunk at 8 + 12 + 13 = 33.
        at += 12 + static_cast<size_t>(length);
    }
    return name + ": ends at byte " + std::to_string(size) +
           " without its closing IEND chunk; the file may have been cut short";
}

std::string PngTrailerProblem(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return PngTrailerProblem(bytes.data(), bytes.size(), file.string());
}

namespace {
// The PNG decoder does not stop at the end of the bytes it is given: a chunk that claims more
// than is left keeps it reading nothing for ever. So each chunk must fit in the file.
std::string PngChunkProblem(const uint8_t* bytes, size_t size, const std::string& name) {
    // Starts just past the signature without checking it, so PngSizeProblem must have accepted the
    // bytes first.
    size_t at = 8;
    bool pixels = false;
    while (at < size) {
        if (size - at < 8)
            return name + ": ends at byte " + std::to_string(size) + " inside the header of a chunk";
        const uint32_t length = BigEndian(bytes + at);
        // Added in 64 bits, because a claimed length near the 32-bit limit would wrap to a small
        // number and pass.
        if (uint64_t(length) + 12 > size - at) {
            const std::string type(reinterpret_cast<const char*>(bytes + at + 4), 4);
            return name + ": the chunk at byte " + std::to_string(at) + " claims " + std::to_string(length) +
                   " bytes, past the end of the file (" + std::to_string(size) + " bytes)";
        }
        // Whatever follows the end chunk is ignored.
        if (std::memcmp(bytes + at + 4, "IEND", 4) == 0) break;
        pixels |= std::memcmp(bytes + at + 4, "IDAT", 4) == 0;
        at += 12 + size_t(length);
    }
    if (!pixels) return name + ": has no image data (no IDAT chunk)";
    return {};
}

// A complete end chunk with no data: zero length, name and checksum.
constexpr uint8_t kEnd[12] = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
} // namespace

// Refusals set error and leave out untouched. A warning can accompany success: a file cut exactly
// between two chunks, with image data before the cut, still goes to the decoder.
bool DecodePicture(const uint8_t* bytes, size_t size, const std::string& name, Picture& out, std::string& error,
                   std::string& warning) {
    // Only PNG has a header we can trust to say its size; other formats are not content here.
    if (std::string problem = PngSizeProblem(bytes, size, name); !problem.empty()) {
        error = problem;
        return false;
    }
    if (std::string problem = PngChunkProblem(bytes, size, name); !problem.empty()) {
        error = problem;
        return false;
    }
    warning = PngTrailerProblem(bytes, size, name);
    // The decoder reads on past the last chunk when there is no end chunk, so a file cut
    // short gets the end it lost.
    std::vector<uint8_t> whole;
    if (!warning.empty()) {
        whole.assign(bytes, bytes + size);
        whole.insert(whole.end(), std::begin(kEnd), std::end(kEnd));
        // SDL reads straight from this memory, so whole is declared outside the block to live
        // until decoding is done.
        bytes = whole.data();
        size = whole.size();
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes, static_cast<int>(std::min<size_t>(size, INT32_MAX)));
    // The 1 makes SDL_image close rw, whether or not the decoding succeeds.
    SDL_Surface* loaded = rw ? IMG_Load_RW(rw, 1) : nullptr;
    SDL_Surface* rgba = loaded ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    if (loaded) SDL_FreeSurface(loaded);
    if (!rgba) {
        error = name + ": cannot be read as an image (" + IMG_GetError() + ")";
        return false;
    }
    out.width = rgba->w;
    out.height = rgba->h;
    out.rgba.resize(size_t(rgba->w) * size_t(rgba->h) * 4);
    // Rows are stored upside down: with a height of 3, source row 0 lands in row 2 and row 2 in
    // row 0. The source offset uses the pitch, the target the packed width.
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(&out.rgba[size_t(rgba->h - 1 - y) * size_t(rgba->w) * 4],
                    static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * size_t(rgba->pitch),
                    size_t(rgba->w) * 4);
    SDL_FreeSurface(rgba);
    return true;
}

} // namespace engine::render
