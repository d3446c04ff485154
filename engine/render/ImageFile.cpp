#include "engine/render/ImageFile.h"

#include <cstring>
#include <fstream>
#include <iterator>

#include <SDL.h>
#include <SDL_image.h>

#include "engine/platform/FileWrite.h"

namespace engine::render {

namespace {

// SDL_image encodes into this, so the bytes reach the disk through one checked write.
struct PngBytes {
    std::vector<uint8_t> bytes;

    static size_t Write(SDL_RWops* rw, const void* data, size_t size, size_t count) {
        auto* self = static_cast<PngBytes*>(rw->hidden.unknown.data1);
        const auto* p = static_cast<const uint8_t*>(data);
        self->bytes.insert(self->bytes.end(), p, p + size * count);
        return count;
    }
    static Sint64 Seek(SDL_RWops* rw, Sint64 offset, int whence) {
        // Only asking where the end is makes sense for an encoder that appends.
        auto* self = static_cast<PngBytes*>(rw->hidden.unknown.data1);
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
        rw->type = SDL_RWOPS_UNKNOWN;
        rw->hidden.unknown.data1 = &png;
        rw->size = PngBytes::Size;
        rw->seek = PngBytes::Seek;
        rw->read = PngBytes::Read;
        rw->write = PngBytes::Write;
        rw->close = PngBytes::Close;
        ok = IMG_SavePNG_RW(s, rw, 0) == 0 && !png.bytes.empty();
        SDL_FreeRW(rw);
    }
    if (s) SDL_FreeSurface(s);
    if (!ok) {
        error = file.string() + ": cannot be encoded as PNG (" + SDL_GetError() + ")";
        return false;
    }
    return WriteWholeFile(file, png.bytes.data(), png.bytes.size(), error);
}

bool ReadPng(const std::filesystem::path& file, int& width, int& height, std::vector<uint8_t>& rgb,
             std::string& error) {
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
    for (int y = 0; y < height; ++y)
        std::memcpy(rgb.data() + static_cast<size_t>(y) * static_cast<size_t>(width) * 3,
                    static_cast<const uint8_t*>(s->pixels) +
                        static_cast<size_t>(y) * static_cast<size_t>(s->pitch),
                    static_cast<size_t>(width) * 3);
    SDL_FreeSurface(s);
    return true;
}

std::string PngTrailerProblem(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (bytes.size() < 8 || std::memcmp(bytes.data(), kSignature, 8) != 0) return {};
    size_t at = 8;
    while (at + 12 <= bytes.size()) {
        const uint8_t* c = bytes.data() + at;
        const uint64_t length = (uint64_t(c[0]) << 24) | (uint64_t(c[1]) << 16) | (uint64_t(c[2]) << 8) | c[3];
        if (length > bytes.size() - at - 12) break;
        if (std::memcmp(c + 4, "IEND", 4) == 0) return {};
        at += 12 + static_cast<size_t>(length);
    }
    return file.string() + ": ends at byte " + std::to_string(bytes.size()) +
           " without its closing IEND chunk; the file may have been cut short";
}

} // namespace engine::render
