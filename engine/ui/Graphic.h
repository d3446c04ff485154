#pragma once
// The smallest widgets: a graphic with a colour, an image and a text.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/math/Math.h"

namespace engine::ui {

class Graphic : public Behaviour {
public:
    Color color{1, 1, 1, 1};

    float alpha() const { return color.a; }
    void SetAlpha(float a) { color.a = a; }

    void Reflect(Fields& f) override;
};

class Image : public Graphic {
public:
    std::string sprite;   // sprite name, a PNG under content/Sprites/; empty for a plain rectangle
    float fillAmount = 1; // [0, 1], filled from the left

    // The GPU's texture for the sprite, worked out by the 2-D pass when the sprite changes.
    int spriteTexture = -1;
    std::string spriteLoaded;
    uint32_t spriteGpu = 0; // the serial of the GPU the texture is from

    void Reflect(Fields& f) override;
};

class Text : public Graphic {
public:
    std::string text;
    int fontSize = 24;

    void Reflect(Fields& f) override;
};

} // namespace engine::ui
