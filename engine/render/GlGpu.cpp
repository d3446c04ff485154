// The OpenGL GPU: built-in meshes, one lit shader, lines, and the 2-D pass with a glyph atlas.
#include "engine/render/GlGpu.h"

#include <GL/glew.h>
#include <SDL.h>
#include <SDL_image.h>

#include <array>
#include <cstring>
#include <fstream>
#include <iterator>
#include <unordered_map>
#include <vector>

#include "engine/core/Log.h"
#include "engine/font/Typesetter.h"
#include "engine/render/FrameBuilder.h"
#include "engine/render/ImageFile.h"
#include "engine/render/Meshes.h"

namespace engine::render {

namespace {

// The GPU outlives scene changes and belongs to no world; its warnings go to stderr.
Trace* const kNoTrace = nullptr;

// Written against GLSL 3.30; the same text compiles as GLSL ES 3.00 with another first line.
constexpr const char* kHeader = "#version 330 core\n";

// Attribute locations 0, 1 and 2 must match the order set up in Upload. Normals go through the
// inverse transpose of the model matrix so they stay perpendicular to stretched surfaces: under a
// scale of (2, 1, 1) the normal (1, 1, 0) becomes (0.5, 1, 0). The result is not unit length; the
// fragment shader normalises it after interpolation.
constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uViewProjection;
uniform mat4 uModel;
uniform vec2 uTiling;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = transpose(inverse(mat3(uModel))) * aNormal;
    vUv = aUv * uTiling;
    gl_Position = uViewProjection * world;
}
)";

// A light takes four vec4s, so the 32 slots hold eight. directionType.w above 1.5 means
// directional, above 0.5 a spot, otherwise a point light. The window term brings the fade to
// exactly zero at the range: at half of it x is 0.5, window is 0.9375, and its square 0.88 scales
// the distance falloff. Only a light with spot.z set is tested against the shadow map, and points
// outside the map count as lit. Fog is off unless its end exceeds its start. Lighting is summed in
// linear light, and the last pow encodes it for the screen.
constexpr const char* kMeshFragment = R"(
precision highp float;
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
uniform vec4 uColor;
uniform vec4 uEmission;
uniform sampler2D uTexture;
uniform int uHasTexture;
uniform vec3 uCamera;
uniform vec3 uAmbient;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
uniform float uBrightness;
uniform int uLightCount;
uniform vec4 uLights[32];
uniform highp sampler2DShadow uShadowMap;
uniform mat4 uShadowMatrix;
uniform int uHasShadow;
out vec4 fragColor;
// How much of the shadow light reaches this point, 0..1, from four taps of the shadow map.
float Lit(vec3 n) {
    vec4 p = uShadowMatrix * vec4(vWorld + n * 0.02, 1.0);
    vec3 c = p.xyz / p.w * 0.5 + 0.5;
    if (c.x <= 0.0 || c.x >= 1.0 || c.y <= 0.0 || c.y >= 1.0 || c.z >= 1.0) return 1.0;
    vec2 texel = vec2(0.75) / vec2(textureSize(uShadowMap, 0));
    float lit = 0.0;
    lit += texture(uShadowMap, vec3(c.xy + vec2(-texel.x, -texel.y), c.z - 0.0015));
    lit += texture(uShadowMap, vec3(c.xy + vec2(texel.x, -texel.y), c.z - 0.0015));
    lit += texture(uShadowMap, vec3(c.xy + vec2(-texel.x, texel.y), c.z - 0.0015));
    lit += texture(uShadowMap, vec3(c.xy + vec2(texel.x, texel.y), c.z - 0.0015));
    return lit * 0.25;
}
void main() {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 base = uColor.rgb;
    if (uHasTexture != 0) base *= texture(uTexture, vUv).rgb;
    vec3 toEye = normalize(uCamera - vWorld);
    vec3 light = uAmbient;
    for (int i = 0; i < 8; ++i) {
        if (i >= uLightCount) break;
        vec4 positionRange = uLights[i * 4];
        vec4 directionType = uLights[i * 4 + 1];
        vec4 colour = uLights[i * 4 + 2];
        vec4 spot = uLights[i * 4 + 3];
        vec3 l;
        float fade = 1.0;
        if (directionType.w > 1.5) {
            l = -directionType.xyz;
        } else {
            vec3 d = positionRange.xyz - vWorld;
            float distance = length(d);
            l = d / max(distance, 1e-4);
            float x = distance / positionRange.w;
            float window = clamp(1.0 - x * x * x * x, 0.0, 1.0);
            fade = window * window / (1.0 + distance * distance);
            if (directionType.w > 0.5) fade *= smoothstep(spot.x, spot.y, dot(-l, directionType.xyz));
        }
        if (uHasShadow != 0 && spot.z > 0.5) fade *= Lit(n);
        float diffuse = max(dot(n, l), 0.0);
        float shine = pow(max(dot(n, normalize(l + toEye)), 0.0), 32.0) * 0.25;
        light += colour.rgb * fade * diffuse * (1.0 + shine);
    }
    vec3 c = base * light + uEmission.rgb;
    if (uFogRange.y > uFogRange.x) {
        float f = clamp((length(uCamera - vWorld) - uFogRange.x) / (uFogRange.y - uFogRange.x), 0.0, 1.0);
        c = mix(c, uFogColor, f);
    }
    c = pow(max(c * uBrightness, vec3(0.0)), vec3(1.0 / 2.2));
    fragColor = vec4(c, uColor.a);
}
)";

// Reads position alone, at the same location 0 as the mesh shader, so casters are drawn with the
// vertex arrays made for normal drawing.
constexpr const char* kDepthVertex = R"(
layout(location = 0) in vec3 aPosition;
uniform mat4 uLightViewProjection;
uniform mat4 uModel;
void main() { gl_Position = uLightViewProjection * uModel * vec4(aPosition, 1.0); }
)";
// Empty because the shadow framebuffer has no colour attachment; the depth value is written
// without the shader's help.
constexpr const char* kDepthFragment = R"(
void main() {}
)";

// There is no model matrix: line points must already be in world space.
constexpr const char* kLineVertex = R"(
layout(location = 0) in vec3 aPosition;
uniform mat4 uViewProjection;
void main() { gl_Position = uViewProjection * vec4(aPosition, 1.0); }
)";
// The colour goes out as given, without the linear-light conversion the mesh shader does.
constexpr const char* kLineFragment = R"(
precision mediump float;
uniform vec4 uColor;
out vec4 fragColor;
void main() { fragColor = uColor; }
)";

// Positions are pixels with the origin at the top left and y pointing down. On an 800 by 600
// screen (0, 0) maps to (-1, 1) and (800, 600) to (1, -1).
constexpr const char* kQuadVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPosition.x / uScreen.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";
// One product serves both pictures and text: a plain rectangle samples the white texture, and an
// atlas page reads as white with the glyph's coverage as alpha, so the vertex colour tints either.
constexpr const char* kQuadFragment = R"(
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() { fragColor = texture(uTexture, vUv) * vColor; }
)";

const char* GlErrorName(GLenum e) {
    switch (e) {
    case GL_INVALID_ENUM: return "GL_INVALID_ENUM";
    case GL_INVALID_VALUE: return "GL_INVALID_VALUE";
    case GL_INVALID_OPERATION: return "GL_INVALID_OPERATION";
    case GL_INVALID_FRAMEBUFFER_OPERATION: return "GL_INVALID_FRAMEBUFFER_OPERATION";
    case GL_OUT_OF_MEMORY: return "GL_OUT_OF_MEMORY";
    default: return "an unknown GL error";
    }
}

// The errors the driver holds, read now so each is blamed on the step that made it rather
// than found by a later, unrelated check. Empty when there were none.
std::string GlErrors(const std::string& what) {
    // Names are joined in the order the driver returns them, for example "uploading a mesh: the
    // driver says GL_INVALID_VALUE, GL_OUT_OF_MEMORY". Reading an error also clears it, so a
    // second call straight after normally returns an empty string.
    std::string names;
    for (int i = 0; i < 8; ++i) { // a lost context reports errors for ever
        const GLenum e = glGetError();
        if (e == GL_NO_ERROR) break;
        names += (names.empty() ? "" : ", ") + std::string(GlErrorName(e));
    }
    return names.empty() ? std::string() : what + ": the driver says " + names;
}

// Returns a shader the caller must delete, or 0 with the driver's log in error. On success error
// is left untouched.
GLuint Compile(GLenum kind, const char* body, const char* what, std::string& error) {
    const GLuint s = glCreateShader(kind);
    // The driver joins the two strings. The version line has to come before any other code, which
    // is why it is passed first and the bodies do not carry one.
    const char* parts[] = {kHeader, body};
    glShaderSource(s, 2, parts, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[4096] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = std::string("the ") + what + " shader does not compile: " + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// Returns a program the caller owns, or 0 with error set. Each failure path deletes what was made
// before it, so nothing is left behind in the driver.
GLuint Link(const char* vertex, const char* fragment, const char* what, std::string& error) {
    const GLuint vs = Compile(GL_VERTEX_SHADER, vertex, what, error);
    if (!vs) return 0;
    const GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, what, error);
    if (!fs) {
        glDeleteShader(vs);
        return 0;
    }
    const GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // Deleting an attached shader only marks it; the driver frees it once the program goes. This
    // way the program is the one name left to look after.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[4096] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        error = std::string("the ") + what + " shaders do not link: " + log;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

// Eight tightly packed floats, 32 bytes: position in pixels, texture coordinates, colour. The
// attribute offsets in Init depend on this order, so a change here must be made there and in Push
// as well.
struct QuadVertex {
    float x, y, u, v, r, g, b, a;
};

// The glyph atlas's pages as textures of one coverage channel, read as white with that alpha.
class GlAtlasPages final : public font::AtlasPages {
public:
    // Runs as a member of OpenGlGpu is torn down, after that class's own destructor body, so the
    // GL context must still be current then.
    ~GlAtlasPages() override {
        if (!textures.empty()) glDeleteTextures(GLsizei(textures.size()), textures.data());
    }
    // A page's number is its position in textures, so pages must be added in the order the
    // typesetter numbers them.
    void AddPage(int size) override {
        GLuint t = 0;
        glGenTextures(1, &t);
        glBindTexture(GL_TEXTURE_2D, t);
        // Passing null instead would leave the texels undefined, and linear filtering at a glyph's
        // edge could blend in that garbage.
        const std::vector<uint8_t> clear(size_t(size) * size, 0);
        // Rows of one-byte texels are packed without padding. Under the default alignment of 4, a
        // row 5 pixels wide would be read as 8 bytes and the following rows would shear.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, size, size, 0, GL_RED, GL_UNSIGNED_BYTE, clear.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // Makes a sample come out as (1, 1, 1, coverage), so the quad shader needs no separate
        // path for text.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ONE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        if (std::string problem = GlErrors("adding a page of " + std::to_string(size) + " pixels to the glyph atlas");
            !problem.empty())
            log::Warning(kNoTrace, problem + "; the letters put on it do not show");
        // Stored even after a failure, so that the numbers of later pages still match their index.
        textures.push_back(t);
    }
    // The rectangle must lie inside the page, and coverage must hold w * h bytes with no gaps
    // between rows.
    void Write(int page, int x, int y, int w, int h, const uint8_t* coverage) override {
        glBindTexture(GL_TEXTURE_2D, textures[page]);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, w, h, GL_RED, GL_UNSIGNED_BYTE, coverage);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    }
    std::vector<GLuint> textures;
};

// A frame runs in this order: BeginShadows and its casters if there is a shadow light, then
// BeginFrame, meshes and lines, then Begin2D with quads and text, and finally ReadPixels if
// wanted. Mesh and texture handles are indices into vectors that only grow, so a handle stays
// valid for the object's life. Members such as m_BoundMesh mirror GL state to skip repeated binds;
// code that changes that state must update or reset them.
class OpenGlGpu final : public GlGpu {
public:
    // Also runs after an Init that stopped halfway. Names never created are still 0, which the
    // glDelete calls ignore.
    ~OpenGlGpu() override {
        for (const Mesh& m : m_Meshes) {
            glDeleteVertexArrays(1, &m.vao);
            glDeleteBuffers(1, &m.vbo);
            glDeleteBuffers(1, &m.ebo);
        }
        for (GLuint t : m_Textures)
            glDeleteTextures(1, &t);
        glDeleteVertexArrays(1, &m_LineVao);
        glDeleteBuffers(1, &m_LineVbo);
        glDeleteVertexArrays(1, &m_QuadVao);
        glDeleteBuffers(1, &m_QuadVbo);
        glDeleteProgram(m_MeshProgram);
        glDeleteProgram(m_LineProgram);
        glDeleteProgram(m_QuadProgram);
        glDeleteProgram(m_DepthProgram);
        glDeleteFramebuffers(1, &m_ShadowFbo);
        glDeleteTextures(1, &m_ShadowMap);
    }

    bool Init(const std::filesystem::path& font, std::string& error) {
        m_MeshProgram = Link(kMeshVertex, kMeshFragment, "mesh", error);
        // Each link is tried only if the one before it worked, so a non-zero m_DepthProgram proves
        // that all four exist, and error keeps the message of the first failure.
        m_LineProgram = m_MeshProgram ? Link(kLineVertex, kLineFragment, "line", error) : 0;
        m_QuadProgram = m_LineProgram ? Link(kQuadVertex, kQuadFragment, "2-D", error) : 0;
        m_DepthProgram = m_QuadProgram ? Link(kDepthVertex, kDepthFragment, "shadow", error) : 0;
        if (!m_DepthProgram) return false;
        // A uniform the driver has optimised away gets location -1, which the glUniform calls
        // silently ignore.
        auto at = [](GLuint p, const char* name) { return glGetUniformLocation(p, name); };
        u.viewProjection = at(m_MeshProgram, "uViewProjection");
        u.model = at(m_MeshProgram, "uModel");
        u.tiling = at(m_MeshProgram, "uTiling");
        u.color = at(m_MeshProgram, "uColor");
        u.emission = at(m_MeshProgram, "uEmission");
        u.hasTexture = at(m_MeshProgram, "uHasTexture");
        u.camera = at(m_MeshProgram, "uCamera");
        u.ambient = at(m_MeshProgram, "uAmbient");
        u.fogColor = at(m_MeshProgram, "uFogColor");
        u.fogRange = at(m_MeshProgram, "uFogRange");
        u.brightness = at(m_MeshProgram, "uBrightness");
        u.lightCount = at(m_MeshProgram, "uLightCount");
        u.lights = at(m_MeshProgram, "uLights");
        u.lineViewProjection = at(m_LineProgram, "uViewProjection");
        u.lineColor = at(m_LineProgram, "uColor");
        u.screen = at(m_QuadProgram, "uScreen");
        u.shadowMatrix = at(m_MeshProgram, "uShadowMatrix");
        u.hasShadow = at(m_MeshProgram, "uHasShadow");
        u.depthViewProjection = at(m_DepthProgram, "uLightViewProjection");
        u.depthModel = at(m_DepthProgram, "uModel");
        glUseProgram(m_MeshProgram);
        // Samplers default to unit 0. The colour and shadow samplers have different types, and two
        // types on one unit make a draw call fail, so the shadow map gets unit 1. glUniform writes
        // to the program in use, hence the glUseProgram calls around these lines.
        glUniform1i(at(m_MeshProgram, "uTexture"), 0);
        glUniform1i(at(m_MeshProgram, "uShadowMap"), 1);
        glUseProgram(m_QuadProgram);
        glUniform1i(at(m_QuadProgram, "uTexture"), 0);

        // Uploaded in enum order and before anything else, so a MeshShape's value is also its mesh
        // handle.
        for (int s = 0; s < int(MeshShape::Count); ++s)
            m_Meshes.push_back(Upload(BuildMesh(static_cast<MeshShape>(s))));

        glGenVertexArrays(1, &m_LineVao);
        glGenBuffers(1, &m_LineVbo);
        glBindVertexArray(m_LineVao);
        glBindBuffer(GL_ARRAY_BUFFER, m_LineVbo);
        glEnableVertexAttribArray(0);
        // The vertex array remembers which buffer was bound at this call. DrawLines can therefore
        // refill m_LineVbo without describing the layout again.
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vec3), nullptr);

        glGenVertexArrays(1, &m_QuadVao);
        glGenBuffers(1, &m_QuadVbo);
        glBindVertexArray(m_QuadVao);
        glBindBuffer(GL_ARRAY_BUFFER, m_QuadVbo);
        for (int a = 0; a < 3; ++a)
            glEnableVertexAttribArray(a);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(QuadVertex), nullptr);
        // Texture coordinates start 8 bytes into a QuadVertex and the colour 16 bytes in.
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(QuadVertex), (void*)(2 * sizeof(float)));
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(QuadVertex), (void*)(4 * sizeof(float)));
        glBindVertexArray(0);
        // Room for 1024 quads at six vertices each before the vector has to grow.
        m_QuadVertices.reserve(6 * 1024);

        const uint8_t white[4] = {255, 255, 255, 255}, magenta[4] = {255, 0, 255, 255};
        m_White = MakeTexture(1, 1, white, false);
        m_Magenta = MakeTexture(1, 1, magenta, true);

        glGenTextures(1, &m_ShadowMap);
        glBindTexture(GL_TEXTURE_2D, m_ShadowMap);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowSize, kShadowSize, 0, GL_DEPTH_COMPONENT,
                     GL_UNSIGNED_INT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // With comparison on, sampling returns how much of the filtered area passes the test
        // instead of a depth. The shader's sampler2DShadow needs this mode, and linear filtering
        // then softens the shadow's edge.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glGenFramebuffers(1, &m_ShadowFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, m_ShadowFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, m_ShadowMap, 0);
        const GLenum none = GL_NONE;
        // Nothing but depth is attached. Left at their defaults, the draw and read buffers would
        // name a missing colour attachment and the framebuffer could be reported incomplete.
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            log::Warning(kNoTrace, "the shadow map cannot be drawn into on this driver; no shadows");
            glDeleteFramebuffers(1, &m_ShadowFbo);
            // Zero is the mark for "no shadows": BeginShadows then returns at once,
            // DrawShadowCaster draws nothing, and BeginFrame tells the shader there is no shadow
            // map.
            m_ShadowFbo = 0;
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);

        // Catches errors from the whole setup above. Any of them makes Init fail, unlike a missing
        // shadow framebuffer, which only costs the shadows.
        if (std::string problem = GlErrors("setting up the renderer"); !problem.empty()) {
            error = problem;
            return false;
        }

        m_Text = std::make_unique<font::Typesetter>(m_AtlasPages, font);
        return true;
    }

    // Never fails from the caller's point of view: a file that cannot be read, decoded or uploaded
    // yields the magenta handle. That result is cached too, so a file repaired on disk is not
    // tried again while this object lives. The key is the path as written, so two spellings of one
    // file make two textures.
    int LoadTexture(const std::filesystem::path& file) override {
        const std::string key = file.string();
        if (auto it = m_TextureByPath.find(key); it != m_TextureByPath.end()) return it->second;
        int handle = m_Magenta;
        std::ifstream in(file, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string error = key + ": cannot be read", warning;
        Picture picture;
        // Cached by path, so each file is warned about once.
        if (!in.is_open()) {
            log::Warning(kNoTrace, error + "; drawn magenta");
        } else if (!DecodePicture(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), key, picture,
                                  error, warning)) {
            log::Warning(kNoTrace, error + "; drawn magenta");
        } else {
            if (!warning.empty()) log::Warning(kNoTrace, warning);
            // Pictures are stored as sRGB so that sampling converts them to linear light, which
            // the mesh shader's sums expect.
            handle = MakeTexture(picture.width, picture.height, picture.rgba.data(), true);
            if (std::string problem = GlErrors(key + ": uploading the picture"); !problem.empty()) {
                log::Warning(kNoTrace, problem + "; drawn magenta");
                handle = m_Magenta;
            }
        }
        m_TextureByPath.emplace(key, handle);
        return handle;
    }

    // Opens the shadow pass, which lasts until BeginFrame. Without a shadow framebuffer it leaves
    // m_InShadows false, and the casters that follow are ignored.
    void BeginShadows(const Mat4& lightViewProjection) override {
        if (!m_ShadowFbo) return;
        m_InShadows = true;
        glBindFramebuffer(GL_FRAMEBUFFER, m_ShadowFbo);
        glViewport(0, 0, kShadowSize, kShadowSize);
        // glClear obeys the depth mask, and a transparent mesh drawn last in the previous frame
        // leaves it off. Without this line the old shadow depths would stay.
        glDepthMask(GL_TRUE);
        glClear(GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glFrontFace(GL_CW);
        glDisable(GL_BLEND);
        glEnable(GL_POLYGON_OFFSET_FILL);
        // Pushes stored depths away from the light, more for steep surfaces, so a surface does not
        // shadow itself. It works together with the small normal offset and depth bias in the
        // fragment shader's Lit; tune them as a set.
        glPolygonOffset(2, 4);
        glUseProgram(m_DepthProgram);
        glUniformMatrix4fv(u.depthViewProjection, 1, GL_FALSE, &lightViewProjection[0][0]);
        // Forgets the cached mesh so that the first caster binds its own vertex array.
        m_BoundMesh = -1;
    }

    int PlaceholderTexture() const override { return m_Magenta; }

    int UploadMesh(const MeshData& data) override {
        m_Meshes.push_back(Upload(data));
        if (std::string problem = GlErrors("uploading a mesh of " + std::to_string(data.vertices.size()) +
                                           " vertices");
            !problem.empty()) {
            log::Warning(kNoTrace, problem + "; it is not drawn");
            // The handle stays valid, but with a count of zero its draw calls produce nothing, so
            // callers need no error path.
            m_Meshes.back().count = 0;
        }
        return static_cast<int>(m_Meshes.size() - 1);
    }

    // Ignored outside a shadow pass and for mesh numbers out of range. Casters that share a mesh
    // are cheapest in a row, because the vertex array is bound only when the mesh changes.
    void DrawShadowCaster(int s, const Mat4& model) override {
        if (!m_InShadows || s < 0 || s >= int(m_Meshes.size())) return;
        glUniformMatrix4fv(u.depthModel, 1, GL_FALSE, &model[0][0]);
        if (s != m_BoundMesh) {
            m_BoundMesh = s;
            glBindVertexArray(m_Meshes[s].vao);
        }
        glDrawElements(GL_TRIANGLES, m_Meshes[s].count, GL_UNSIGNED_INT, nullptr);
    }

    // Must come before DrawMesh and DrawLines, with or without a shadow pass. It sets the state
    // they rely on from scratch, since the 2-D pass of the previous frame leaves culling and depth
    // testing off and another program in use.
    void BeginFrame(const FrameUniforms& f) override {
        if (m_InShadows) {
            m_InShadows = false;
            glDisable(GL_POLYGON_OFFSET_FILL);
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
        }
        // Kept because DrawLines needs the view-projection later, for its own program.
        m_Frame = f;
        glViewport(0, 0, f.width, f.height);
        glClearColor(f.background.r, f.background.g, f.background.b, 1);
        // Needed before the clear, as in BeginShadows: with the mask off the depth buffer would
        // keep the last frame's values.
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glFrontFace(GL_CW); // left-handed world: front faces wind clockwise on screen
        glDisable(GL_BLEND);
        m_Blending = false;
        glUseProgram(m_MeshProgram);
        glUniformMatrix4fv(u.viewProjection, 1, GL_FALSE, &f.viewProjection[0][0]);
        glUniform3fv(u.camera, 1, &f.cameraPosition.x);
        // These two enter the shader's sums in linear light, so they are converted here. The
        // background skips the shader and its final encoding, and so is used as it is.
        const Vec4 ambient = ToLinear(f.ambient), fog = ToLinear(f.fogColor);
        glUniform3fv(u.ambient, 1, &ambient.x);
        glUniform3fv(u.fogColor, 1, &fog.x);
        glUniform2f(u.fogRange, f.fogStart, f.fogEnd);
        glUniform1f(u.brightness, f.brightness);
        const bool shadows = f.shadows && m_ShadowFbo;
        glUniform1i(u.hasShadow, shadows);
        glUniformMatrix4fv(u.shadowMatrix, 1, GL_FALSE, &f.shadowMatrix[0][0]);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, m_ShadowMap);
        // Unit 0 is made active again because the texture binds elsewhere do not choose a unit
        // themselves.
        glActiveTexture(GL_TEXTURE0);
        // -1 is a real request, meaning "no texture", so the value that matches nothing has to be
        // -2. The first DrawMesh then sets up its texture whatever it is.
        m_BoundTexture = -2;
        m_BoundMesh = -1;
    }

    // texture must be negative for none or a handle from this object, since it is used as an index
    // directly; a mesh number out of range just draws nothing. Uniforms are sent for each object,
    // while blending, texture and mesh are touched only when they change, so draws sorted by these
    // cost less.
    void DrawMesh(int s, int texture, const ObjectUniforms& o) override {
        const bool blend = o.color.w < 1;
        if (blend != m_Blending) {
            m_Blending = blend;
            if (blend) {
                glEnable(GL_BLEND);
                glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
                // See-through surfaces are tested against depth but do not write it, so they do
                // not hide what is drawn behind them later. For a right picture the caller has to
                // draw opaque objects first and transparent ones from far to near.
                glDepthMask(GL_FALSE);
            } else {
                glDisable(GL_BLEND);
                glDepthMask(GL_TRUE);
            }
        }
        glUniformMatrix4fv(u.model, 1, GL_FALSE, &o.model[0][0]);
        if (texture == m_Magenta) {
            // A texture that did not load shows as glowing magenta, whatever the material says.
            const Vec4 magenta(1, 0, 1, o.color.w), glow(0.5f, 0, 0.5f, 0);
            glUniform4fv(u.color, 1, &magenta.x);
            glUniform4fv(u.emission, 1, &glow.x);
        } else {
            glUniform4fv(u.color, 1, &o.color.x);
            glUniform4fv(u.emission, 1, &o.emission.x);
        }
        glUniform2fv(u.tiling, 1, &o.tiling.x);
        glUniform1i(u.lightCount, o.lightCount);
        // Sends the lights as one run of vec4s, so three lights send twelve. GpuLight must
        // therefore stay exactly four tightly packed Vec4s, in the order the fragment shader reads
        // them. lightCount must not exceed the shader's eight.
        if (o.lightCount > 0) glUniform4fv(u.lights, o.lightCount * 4, &o.lights[0].positionRange.x);
        if (texture != m_BoundTexture) {
            m_BoundTexture = texture;
            glUniform1i(u.hasTexture, texture >= 0);
            // Without a texture the white one is bound, so the sampler has something complete to
            // read even though uHasTexture is 0.
            glBindTexture(GL_TEXTURE_2D, texture >= 0 ? m_Textures[texture] : m_Textures[m_White]);
        }
        if (s < 0 || s >= int(m_Meshes.size())) return;
        if (s != m_BoundMesh) {
            m_BoundMesh = s;
            glBindVertexArray(m_Meshes[s].vao);
        }
        glDrawElements(GL_TRIANGLES, m_Meshes[s].count, GL_UNSIGNED_INT, nullptr);
    }

    // Points are taken in pairs, one segment each, not as a connected strip. Depth testing is off,
    // so lines show through the scene. Blending stays as the last DrawMesh left it.
    void DrawLines(const Vec3* points, size_t count, const Color& color) override {
        if (count < 2) return;
        glDisable(GL_DEPTH_TEST);
        glUseProgram(m_LineProgram);
        glUniformMatrix4fv(u.lineViewProjection, 1, GL_FALSE, &m_Frame.viewProjection[0][0]);
        glUniform4f(u.lineColor, color.r, color.g, color.b, color.a);
        glBindVertexArray(m_LineVao);
        glBindBuffer(GL_ARRAY_BUFFER, m_LineVbo);
        glBufferData(GL_ARRAY_BUFFER, count * sizeof(Vec3), points, GL_STREAM_DRAW);
        // Clears the lowest bit to drop an unpaired last point: 5 points draw 4, giving two
        // segments.
        glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(count & ~size_t(1)));
        glBindVertexArray(0);
        // The line's vertex array replaced the mesh's, so the cache is reset; the next two calls
        // restore the program and depth test that DrawMesh expects.
        m_BoundMesh = -1;
        glUseProgram(m_MeshProgram);
        glEnable(GL_DEPTH_TEST);
    }

    // Switches to pixel coordinates and painter's order: with no depth test, later quads cover
    // earlier ones. Meshes cannot follow until the next BeginFrame.
    void Begin2D(int width, int height) override {
        m_Width2D = width;
        m_Height2D = height;
        glViewport(0, 0, width, height);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        m_Blending = true;
        glUseProgram(m_QuadProgram);
        glUniform2f(u.screen, float(width), float(height));
        m_BoundMesh = -1;
    }

    void DrawQuads(const Quad2D* quads, size_t count) override {
        // Anything still batched was asked for earlier, so it has to be drawn first to stay
        // underneath.
        FlushPending();
        for (size_t i = 0; i < count; ++i) {
            const Quad2D& q = quads[i];
            // A handle that is negative or unknown falls back to white, which gives a plain
            // rectangle in the quad's colour.
            const int texture = q.texture >= 0 && q.texture < int(m_Textures.size()) ? q.texture : m_White;
            // Drops the tint for the placeholder, keeping only its alpha. A green tint of (0, 1,
            // 0) would otherwise multiply magenta to black and hide the missing picture.
            const Vec4 colour = texture == m_Magenta ? Vec4(1, 1, 1, q.color.w) : q.color;
            Push(q.min, q.max, q.uvMin, q.uvMax, colour);
            // One draw call for each quad, which keeps the given order without comparing textures.
            Flush(m_Textures[texture]);
        }
    }

    int FontFor(std::string_view language) override { return m_Text->FontFor(language); }

    // Returns the count that Layout gives for missing characters. Neighbouring glyphs on the same
    // atlas page share a draw call; a change of page, or a missing character, ends the batch.
    int DrawText(int font, std::string_view text, Vec2 topLeft, float pixelSize, const Vec4& color) override {
        m_Glyphs.clear();
        const int missing = m_Text->Layout(font, text, topLeft, pixelSize, m_Glyphs);
        for (const font::GlyphQuad& g : m_Glyphs) {
            if (g.page < 0) // a character no font has: the missing-picture colour where it goes
                Push(g.min, g.max, {0, 0}, {1, 1}, Vec4(1, 1, 1, color.w), m_Magenta);
            else
                Push(g.min, g.max, g.uvMin, g.uvMax, color, kAtlasHandle + g.page);
        }
        // Leaves nothing pending on return, so the next text starts from an empty batch and later
        // quads land on top of this one.
        FlushPending();
        return missing;
    }

    float MeasureText(int font, std::string_view text, float pixelSize) override {
        return m_Text->Measure(font, text, pixelSize);
    }

    const font::Typesetter* typesetter() const override { return m_Text.get(); }

    // Fills rgb with tightly packed rows, top row first. Returns false for an empty size or a
    // failed read, leaving rgb as it was.
    bool ReadPixels(int width, int height, std::vector<uint8_t>& rgb) override {
        if (width <= 0 || height <= 0) return false;
        std::vector<uint8_t> rgba(size_t(width) * height * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        // Reading the errors here also clears them, so the check after glReadPixels sees only its
        // own. The flag limits this warning to once for the object's life, since a broken frame
        // tends to repeat.
        if (std::string problem = GlErrors("drawing the frame"); !problem.empty() && !m_WarnedFrame) {
            log::Warning(kNoTrace, problem); // the picture is still read: it shows what went wrong
            m_WarnedFrame = true;
        }
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        if (!GlErrors("reading the frame").empty()) return false;
        rgb.resize(size_t(width) * height * 3);
        for (int y = 0; y < height; ++y) {
            // GL stores the bottom row first, so rows are taken in reverse: at a height of 600,
            // output row 0 comes from row 599. The loop below drops the alpha byte.
            const uint8_t* src = &rgba[size_t(height - 1 - y) * width * 4];
            uint8_t* dst = &rgb[size_t(y) * width * 3];
            for (int x = 0; x < width; ++x) {
                dst[x * 3] = src[x * 4];
                dst[x * 3 + 1] = src[x * 4 + 1];
                dst[x * 3 + 2] = src[x * 4 + 2];
            }
        }
        return true;
    }

private:
    // Plain names without a destructor, so copies are harmless and OpenGlGpu deletes them. count
    // is the number of indices, not of vertices.
    struct Mesh {
        GLuint vao = 0, vbo = 0, ebo = 0;
        GLsizei count = 0;
    };

    Mesh Upload(const MeshData& data) {
        Mesh m;
        glGenVertexArrays(1, &m.vao);
        glGenBuffers(1, &m.vbo);
        glGenBuffers(1, &m.ebo);
        glBindVertexArray(m.vao);
        glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
        glBufferData(GL_ARRAY_BUFFER, data.vertices.size() * sizeof(MeshVertex), data.vertices.data(),
                     GL_STATIC_DRAW);
        // The index buffer binding belongs to the vertex array, so it must be made while m.vao is
        // bound. That is why the draw calls can pass a null offset and bind nothing but the array.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ebo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, data.indices.size() * sizeof(uint32_t), data.indices.data(),
                     GL_STATIC_DRAW);
        for (int a = 0; a < 3; ++a)
            glEnableVertexAttribArray(a);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), nullptr);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              (void*)offsetof(MeshVertex, normal));
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), (void*)offsetof(MeshVertex, uv));
        // Unbound so that a later index buffer bind cannot change this mesh by accident.
        glBindVertexArray(0);
        m.count = static_cast<GLsizei>(data.indices.size());
        return m;
    }

    // rgba holds w * h * 4 bytes. With srgb set, the driver converts samples to linear light. The
    // new texture stays bound on the active unit, and the returned handle is its index in
    // m_Textures.
    int MakeTexture(int w, int h, const uint8_t* rgba, bool srgb) {
        GLuint t = 0;
        glGenTextures(1, &t);
        glBindTexture(GL_TEXTURE_2D, t);
        glTexImage2D(GL_TEXTURE_2D, 0, srgb ? GL_SRGB8_ALPHA8 : GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     rgba);
        // The minifying filter below reads smaller levels; without them the texture would be
        // incomplete and sample as black.
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        m_Textures.push_back(t);
        return static_cast<int>(m_Textures.size() - 1);
    }

    // Adds one quad to the batch. With a texture given, a batch for another texture is drawn first
    // and this one becomes pending. With the default of -1 the caller must call Flush itself, as
    // DrawQuads does after emptying the pending batch.
    void Push(Vec2 a, Vec2 b, Vec2 uvA, Vec2 uvB, const Vec4& c, int texture = -1) {
        if (texture >= 0 && texture != m_PendingTexture) FlushPending();
        if (texture >= 0) m_PendingTexture = texture;
        const QuadVertex v[4] = {{a.x, a.y, uvA.x, uvA.y, c.x, c.y, c.z, c.w},
                                 {b.x, a.y, uvB.x, uvA.y, c.x, c.y, c.z, c.w},
                                 {b.x, b.y, uvB.x, uvB.y, c.x, c.y, c.z, c.w},
                                 {a.x, b.y, uvA.x, uvB.y, c.x, c.y, c.z, c.w}};
        // Two triangles over the corners, which run from a along the top edge and round to the
        // bottom left. The winding does not matter because Begin2D turns culling off.
        for (int i : {0, 1, 2, 0, 2, 3})
            m_QuadVertices.push_back(v[i]);
    }

    void FlushPending() {
        if (m_PendingTexture < 0) return;
        // Handles from kAtlasHandle up are atlas pages: kAtlasHandle + 2 is page 2. Lower ones
        // index m_Textures.
        Flush(m_PendingTexture >= kAtlasHandle ? m_AtlasPages.textures[m_PendingTexture - kAtlasHandle]
                                               : m_Textures[m_PendingTexture]);
        m_PendingTexture = -1;
    }

    void Flush(GLuint texture) {
        if (m_QuadVertices.empty()) return;
        glBindTexture(GL_TEXTURE_2D, texture);
        glBindVertexArray(m_QuadVao);
        glBindBuffer(GL_ARRAY_BUFFER, m_QuadVbo);
        // Replaces the buffer's whole storage, so the driver need not wait for an earlier draw
        // that still reads the old contents.
        glBufferData(GL_ARRAY_BUFFER, m_QuadVertices.size() * sizeof(QuadVertex), m_QuadVertices.data(),
                     GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(m_QuadVertices.size()));
        glBindVertexArray(0);
        // Empties the batch but keeps its memory for the next one.
        m_QuadVertices.clear();
    }

    // Locations belong to one program each. Names starting with line or depth, and screen, are for
    // the line, shadow and quad programs; the rest are for the mesh program.
    struct Uniforms {
        GLint viewProjection, model, tiling, color, emission, hasTexture, camera, ambient, fogColor, fogRange,
            brightness, lightCount, lights, lineViewProjection, lineColor, screen, shadowMatrix, hasShadow,
            depthViewProjection, depthModel;
    } u{};

    // Width and height of the shadow map in texels. The texture and the viewport both use it, and
    // the shader asks the texture for its size, so changing it here is enough.
    static constexpr int kShadowSize = 1024;
    GLuint m_MeshProgram = 0, m_LineProgram = 0, m_QuadProgram = 0, m_DepthProgram = 0;
    GLuint m_ShadowMap = 0, m_ShadowFbo = 0;
    bool m_InShadows = false;
    std::vector<Mesh> m_Meshes; // the built-in shapes first, then models as they come
    std::vector<GLuint> m_Textures;
    std::unordered_map<std::string, int> m_TextureByPath;
    int m_White = -1, m_Magenta = -1;
    // Set far above any index m_Textures can reach in practice, so one int can name either a
    // picture or an atlas page.
    static constexpr int kAtlasHandle = 1 << 30; // and up: the atlas's pages
    GlAtlasPages m_AtlasPages;                    // before the typesetter, which writes into it
    std::unique_ptr<font::Typesetter> m_Text;
    std::vector<font::GlyphQuad> m_Glyphs; // one text's, reused
    GLuint m_LineVao = 0, m_LineVbo = 0, m_QuadVao = 0, m_QuadVbo = 0;
    std::vector<QuadVertex> m_QuadVertices;
    // The texture of the batched text quads, or -1 when nothing is pending.
    int m_PendingTexture = -1;
    FrameUniforms m_Frame;
    bool m_Blending = false;
    // What DrawMesh last bound. -2 and -1 respectively mean unknown and force the next bind.
    int m_BoundTexture = -2, m_BoundMesh = -1;
    bool m_WarnedFrame = false;
    int m_Width2D = 0, m_Height2D = 0;
};

} // namespace

// The caller must have made a GL context current first, and keep it until the returned object is
// destroyed. Returns null with error set if the functions do not load or Init fails.
std::unique_ptr<GlGpu> GlGpu::Create(const std::filesystem::path& font, std::string& error) {
    // Has to be set before glewInit: it makes GLEW load entry points that a core context does not
    // list in the old extension string.
    glewExperimental = GL_TRUE;
    const GLenum status = glewInit();
    // GLEW reports "no GLX display" when SDL chose EGL; the entry points still load.
    if (status != GLEW_OK && status != 4 /* GLEW_ERROR_NO_GLX_DISPLAY */) {
        error = std::string("OpenGL functions do not load: ") +
                reinterpret_cast<const char*>(glewGetErrorString(status));
        return nullptr;
    }
    // Emptied here so that the error check at the end of Init does not blame the setup for an
    // older error.
    while (glGetError() != GL_NO_ERROR) {
    } // glewInit leaves an error on core contexts
    auto gpu = std::make_unique<OpenGlGpu>();
    // On failure the unique_ptr destroys the half-built object, and its destructor frees whatever
    // was made.
    if (!gpu->Init(font, error)) return nullptr;
    return gpu;
}

} // namespace engine::render
