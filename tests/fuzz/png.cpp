// Pictures as the renderer loads them (Textures/*.png, Sprites/*.png): the size check, the
// decoder and the conversion to the upload format.
#include "engine/render/ImageFile.h"
#include "fuzz/support/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Init();
    engine::render::Picture picture;
    std::string error, warning;
    if (!engine::render::DecodePicture(data, size, "picture.png", picture, error, warning)) {
        fuzz::Refused(error);
        return 0;
    }
    // The upload trusts these: a side the size check allows and one RGBA quad per pixel.
    if (picture.width <= 0 || picture.height <= 0 || picture.width > int(engine::render::kMaxPictureSide) ||
        picture.height > int(engine::render::kMaxPictureSide))
        fuzz::Fail("an accepted picture of a side out of range");
    if (picture.rgba.size() != size_t(picture.width) * size_t(picture.height) * 4)
        fuzz::Fail("an accepted picture whose pixels do not fill it");
    return 0;
}
