/*
 * Writes and reads RGB pictures through SDL surfaces and SDL_image. Both directions use the same
 * layout, width * 3 bytes a row with no padding, so a picture that was read can be passed straight
 * back for writing. A failure returns false with the file's path and a reason in error.
 */
#include "engine/render/ImageFile.h"

#include <cstring>

#include <SDL.h>
#include <SDL_image.h>

namespace engine::render {

bool WritePng(const std::filesystem::path& file, int width, int height, const std::vector<uint8_t>& rgb,
              std::string& error) {
    // The buffer must match the size exactly, since SDL will read height rows of width * 3 bytes
    // from it; a 4x2 picture needs 24.
    if (width < 1 || height < 1 ||
        rgb.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 3) {
        error = file.string() + ": a picture of " + std::to_string(width) + "x" + std::to_string(height) +
                " needs " + std::to_string(width * height * 3) + " bytes";
        return false;
    }
    // SDL only reads the pixels, whatever the pointer's constness says.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgb.data()), width, height, 24,
                                                        width * 3, SDL_PIXELFORMAT_RGB24);
    const bool ok = s && IMG_SavePNG(s, file.string().c_str()) == 0;
    if (!ok) error = file.string() + ": " + SDL_GetError();
    if (s) SDL_FreeSurface(s);
    return ok;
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
    // The outputs are first touched here, so a failed read leaves them as they were.
    width = s->w;
    height = s->h;
    rgb.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    // Rows are copied one by one because SDL may pad them: pitch can exceed width * 3, while rgb
    // is packed.
    for (int y = 0; y < height; ++y)
        std::memcpy(rgb.data() + static_cast<size_t>(y) * static_cast<size_t>(width) * 3,
                    static_cast<const uint8_t*>(s->pixels) +
                        static_cast<size_t>(y) * static_cast<size_t>(s->pitch),
                    static_cast<size_t>(width) * 3);
    SDL_FreeSurface(s);
    return true;
}

} // namespace engine::render
