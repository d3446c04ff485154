#pragma once
// What the renderer asks of the graphics card, as few calls as a frame needs. The OpenGL one
// lives behind the window; tests and benchmarks use a recording one, so the CPU side of a frame
// runs headless.
#include <array>
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

#include "engine/font/Typesetter.h"
#include "engine/math/Math.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Meshes.h"

namespace engine {
class World;
}

namespace engine::render {

inline constexpr int kMaxLightsPerObject = 8;

// A light as the shader sees it, in world space.
struct GpuLight {
    Vec4 positionRange;  // xyz position, w range (0 for directional)
    Vec4 directionType;  // xyz direction the light shines along, w type (0 point, 1 spot, 2 directional)
    Vec4 colorIntensity; // linear colour times intensity
    Vec4
        spotCos; // x cosine of the outer half-angle, y of the inner one, z 1 if it casts this frame's shadows
};

struct FrameUniforms {
    int width = 0, height = 0; // pixels
    Mat4 viewProjection{1};
    Vec3 cameraPosition{0, 0, 0};
    Color background{0, 0, 0, 1};
    Color ambient{0, 0, 0, 1};
    Color fogColor{0, 0, 0, 1};
    float fogStart = 0, fogEnd = 0; // metres; fogEnd <= fogStart is no fog
    float brightness = 1;
    bool shadows = false; // the shadow map was drawn this frame
    Mat4 shadowMatrix{1}; // world to the shadow light's clip space
};

struct ObjectUniforms {
    Mat4 model{1};
    Vec4 color{1, 1, 1, 1};    // linear
    Vec4 emission{0, 0, 0, 0}; // linear
    Vec2 tiling{1, 1};
    int lightCount = 0;
    std::array<GpuLight, kMaxLightsPerObject> lights{};
};

// A 2-D quad in window pixels (origin top left), with a texture region or none.
struct Quad2D {
    Vec2 min{0, 0}, max{0, 0};
    Vec2 uvMin{0, 0}, uvMax{1, 1};
    Vec4 color{1, 1, 1, 1};
    int texture = -1;
};

class Gpu {
public:
    Gpu() : m_Serial(++s_Serials) {}
    virtual ~Gpu() = default;
    // Handles from one GPU mean nothing to another (a context lost and made again): whoever keeps
    // a handle keeps this serial with it and asks again when it changes.
    uint32_t serial() const { return m_Serial; }
    // A texture from a PNG, shared by every material that names the same file. A file that cannot
    // be read gives one warning naming it and a magenta placeholder.
    virtual int LoadTexture(const std::filesystem::path& file) = 0;
    // The texture that stands in for one that did not load (magenta).
    virtual int PlaceholderTexture() const = 0;
    // Meshes are handles: the built-in shapes are int(MeshShape) on every GPU; a model's mesh gets
    // its handle when uploaded.
    virtual int UploadMesh(const MeshData& mesh) = 0;
    // The shadow pass comes first in a frame: the depth of every caster as the light sees it.
    virtual void BeginShadows(const Mat4& lightViewProjection) = 0;
    virtual void DrawShadowCaster(int mesh, const Mat4& model) = 0;
    virtual void BeginFrame(const FrameUniforms& frame) = 0;
    virtual void DrawMesh(int mesh, int texture, const ObjectUniforms& object) = 0;
    // Lines in world space, drawn over the scene (debug views); pairs of points.
    virtual void DrawLines(const Vec3* points, size_t count, const Color& color) = 0;
    // The 2-D pass: quads in order, then text laid out with a language's fonts at a pixel size.
    virtual void Begin2D(int width, int height) = 0;
    virtual void DrawQuads(const Quad2D* quads, size_t count) = 0;
    // The fonts for a language tag ("ko"; empty for none), found the first time it is asked for.
    virtual int FontFor(std::string_view language) = 0;
    // Returns the number of missing glyphs: characters no font of the chain has, which are drawn
    // as missing-picture boxes.
    virtual int DrawText(int font, std::string_view text, Vec2 topLeft, float pixelSize, const Vec4& color) = 0;
    // Width in pixels of the widest line of a text at a pixel size.
    virtual float MeasureText(int font, std::string_view text, float pixelSize) = 0;
    // The fonts and the glyph atlas behind the text, for the console; null where text is not laid out.
    virtual const font::Typesetter* typesetter() const = 0;

private:
    inline static uint32_t s_Serials = 0;
    uint32_t m_Serial;
};

// A texture named by content: a picture whose header claims an impossible size is bad content of
// the world (the run ends naming the file) and gets the placeholder without being decoded.
int LoadContentTexture(World& world, Gpu& gpu, const std::filesystem::path& file);

// Counts what a frame asked for and draws nothing: the CPU side runs as it does in play. Text is
// measured by a fixed rule (half the pixel size a byte) unless it is given a typesetter, which
// lays it out with real fonts and an atlas of no pixels.
class RecordingGpu final : public Gpu {
public:
    RecordingGpu() = default;
    explicit RecordingGpu(font::Typesetter* fonts) : m_Fonts(fonts) {}
    int LoadTexture(const std::filesystem::path&) override { return ++textures; }
    int PlaceholderTexture() const override { return kPlaceholder; }
    int UploadMesh(const MeshData&) override { return int(MeshShape::Count) + meshes++; }
    void BeginShadows(const Mat4& m) override {
        shadowMatrix = m;
        casters = 0;
    }
    void DrawShadowCaster(int, const Mat4&) override { ++casters; }
    void BeginFrame(const FrameUniforms& f) override {
        frame = f;
        ++frames;
        draws = 0;
        lines = 0;
        quads = 0;
        texts = 0;
    }
    void DrawMesh(int mesh, int texture, const ObjectUniforms& o) override {
        ++draws;
        last = o;
        lastMesh = mesh;
        lastTexture = texture;
    }
    void DrawLines(const Vec3*, size_t count, const Color&) override { lines += count / 2; }
    void Begin2D(int, int) override { drawn2D.clear(); }
    void DrawQuads(const Quad2D* q, size_t count) override {
        quads += count;
        drawn2D.insert(drawn2D.end(), q, q + count);
    }
    int FontFor(std::string_view language) override { return m_Fonts ? m_Fonts->FontFor(language) : 0; }
    int DrawText(int font, std::string_view text, Vec2 at, float size, const Vec4& color) override {
        ++texts;
        int missing = 0;
        if (m_Fonts) {
            laidOut.clear();
            missing = m_Fonts->Layout(font, text, at, size, laidOut);
        }
        Quad2D q; // a text's place and colour, for tests
        q.min = at;
        q.max = at + Vec2(0, size);
        q.color = color;
        q.texture = kTextMark;
        drawn2D.push_back(q);
        return missing;
    }
    float MeasureText(int font, std::string_view text, float pixelSize) override {
        return m_Fonts ? m_Fonts->Measure(font, text, pixelSize) : text.size() * pixelSize * 0.5f;
    }
    const font::Typesetter* typesetter() const override { return m_Fonts; }

    static constexpr int kTextMark = -100;
    static constexpr int kPlaceholder = 1000;
    FrameUniforms frame;
    ObjectUniforms last;
    std::vector<Quad2D> drawn2D; // this frame's 2-D pass in order; texts carry kTextMark
    std::vector<font::GlyphQuad> laidOut; // the last text's glyphs, with a typesetter
    int textures = 0, meshes = 0;
    int lastMesh = -1, lastTexture = -1;
    long frames = 0;
    size_t draws = 0, lines = 0, quads = 0, texts = 0, casters = 0;
    Mat4 shadowMatrix{1};

private:
    font::Typesetter* m_Fonts = nullptr;
};

} // namespace engine::render
