#pragma once
// The OpenGL 3.3 core GPU (only what OpenGL ES 3.0 also has). Needs a current context.
#include <filesystem>
#include <memory>
#include <string>

#include "engine/render/Gpu.h"

namespace engine::render {

class GlGpu : public Gpu {
public:
    // Compiles the shaders and makes the meshes; null with the driver's log in error when a
    // shader does not compile or link. Text's fonts are found by language through the system's
    // font configuration; font, when not empty, is a font file put before those.
    static std::unique_ptr<GlGpu> Create(const std::filesystem::path& font, std::string& error);
    // The frame drawn so far, as rows of RGB bytes from the top.
    virtual bool ReadPixels(int width, int height, std::vector<uint8_t>& rgb) = 0;
};

} // namespace engine::render
