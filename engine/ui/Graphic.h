#pragma once
// The smallest widgets: a graphic with a colour, an image and a text.
//
// What is drawn is the colour times the tint. The tint belongs to the widget set: buttons show
// their pressed and highlighted states in it, and timed cross-fades run on it, so a fade never
// overwrites the colour a designer or the game chose.
#include <cstdint>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/math/Math.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

class Graphic : public Behaviour, public FadeHandler {
public:
    Color color{1, 1, 1, 1};
    Color tint{1, 1, 1, 1};
    // Whether a pointer can find it (a label over a button lets the button take the press).
    bool raycastTarget = true;

    float alpha() const { return color.a; }
    void SetAlpha(float a) { color.a = a; }
    // Colour times tint.
    Color drawnColor() const {
        return {color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a};
    }

    // Fades the tint to a colour over seconds of game time, or of real time (running while the
    // game is paused); a duration of 0 or less sets it at once. Without useAlpha the tint's alpha
    // stays. A new fade replaces the one running.
    void CrossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha = true);
    // Fades only the tint's alpha.
    void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);
    bool isFading() const { return m_Fade.running; }

    // The UI phase advances running fades by the frame's game or real time; false once done.
    bool AdvanceFade(float gameDelta, float realDelta) override;

    void Reflect(Fields& f) override;

protected:
    void OnDestroying() override;

private:
    struct Fade {
        Color from, to;
        float elapsed = 0, duration = 0; // seconds
        bool realTime = false, useColor = true, useAlpha = true, running = false;
    };
    void StartFade(Color target, float duration, bool ignoreTimeScale, bool useColor, bool useAlpha);
    Fade m_Fade;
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
    float align = 0.5f; // where each line sits across the rectangle: 0 left, 0.5 centred, 1 right
    // Drawn behind the lines, a little larger than them, when not clear: a caption stays readable
    // over whatever the world shows behind it.
    Color backdrop{0, 0, 0, 0};

    // What the 2-D pass made of it when it last laid it out: characters no font of its chain
    // has, and the box the text filled in window pixels (top left origin) in that pass.
    int missingGlyphs = 0;
    Vec2 drawnMin{0, 0}, drawnMax{0, 0};
    uint64_t drawnPass = 0; // the pass's count of frames then; 0 for never drawn

    Text() { raycastTarget = false; }
    void Reflect(Fields& f) override;
    void State(Fields& f) override;
};

} // namespace engine::ui
