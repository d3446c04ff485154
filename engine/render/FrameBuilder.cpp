/*
 * Turns the world's enabled cameras, lights and mesh renderers into one frame of calls on the Gpu.
 * Render collects the lights that shine, reads the renderers' poses, draws the shadow casters of
 * at most one light, then culls, sorts and draws what the active camera sees. m_Poses runs
 * parallel to the world's renderer list, so that list must not change during a frame. Items name
 * lights by position in m_Lights until they are drawn, when the numbers become positions in the
 * world's list. GPU handles are cached with the Gpu's serial, and a different serial makes them
 * resolve again.
 */
#include "engine/render/FrameBuilder.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/world/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderWorld.h"

namespace engine::render {

namespace {

// Decodes one sRGB channel to linear light, where lights can be added and multiplied; the short
// straight piece handles the darkest values. An input of 0.5 gives about 0.214.
float ToLinear(float c) {
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

// The six planes of the view volume, normals inward, from a view-projection matrix.
struct Frustum {
    std::array<Vec4, 6> planes;
    // glm indexes a matrix by column first, so r0 to r3 gather its rows. A point is inside when -w
    // <= x <= w, and likewise for y and z; x + w >= 0 becomes the plane r3 + r0, and x <= w
    // becomes r3 - r0. Dividing by the normal's length makes a plane's result a true distance,
    // which Sees compares with a radius.
    explicit Frustum(const Mat4& m) {
        const Vec4 r0(m[0][0], m[1][0], m[2][0], m[3][0]);
        const Vec4 r1(m[0][1], m[1][1], m[2][1], m[3][1]);
        const Vec4 r2(m[0][2], m[1][2], m[2][2], m[3][2]);
        const Vec4 r3(m[0][3], m[1][3], m[2][3], m[3][3]);
        planes = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
        for (Vec4& p : planes)
            p /= glm::length(Vec3(p));
    }
    // A sphere is rejected only when it lies wholly behind one plane: with radius 0.5, a centre
    // 0.4 behind still passes and one 0.6 behind does not. Spheres near a corner of the volume may
    // pass without being visible, which costs a draw but loses nothing.
    bool Sees(const Vec3& c, float radius) const {
        for (const Vec4& p : planes)
            if (p.x * c.x + p.y * c.y + p.z * c.z + p.w < -radius) return false;
        return true;
    }
};

} // namespace

// Alpha is coverage rather than light, so it passes through unchanged.
Vec4 ToLinear(const Color& c) {
    return Vec4(ToLinear(c.r), ToLinear(c.g), ToLinear(c.b), c.a);
}

FrameBuilder::FrameBuilder() {
    m_Items.reserve(1024);
    m_Order.reserve(1024);
    m_Lights.reserve(64);
    m_Poses.reserve(1024);
}

// Fills m_Lights for this frame; PickLights and Shadows depend on it.
void FrameBuilder::CollectLights(const RenderWorld& world, double time) {
    m_Lights.clear();
    const auto& lights = world.lights();
    // The bound keeps the index within the 16 bits it is stored in; lights beyond it are ignored.
    for (size_t i = 0; i < lights.size() && i < 0xFFFF; ++i) {
        const Light& l = *lights[i];
        const float intensity = l.IntensityAt(time);
        // Dark lights are dropped here so they cannot take one of an object's few places.
        // Positions in m_Lights therefore differ from the world's, which is why info.index is
        // kept.
        if (intensity <= 0) continue;
        const Transform& t = l.transform();
        LightInfo info;
        info.index = static_cast<uint16_t>(i);
        info.directional = l.kind == LightType::Directional;
        info.reach = info.directional ? 0 : l.range;
        const Vec3 p = t.position();
        const Vec3 d = t.forward();
        // spotAngle is the full cone, so it is halved: 60 degrees gives an outer edge at 30
        // (cosine 0.866) and an inner one at 24 (cosine 0.914).
        const float half = 0.5f * l.spotAngle * math::kDegToRad;
        const Vec4 colour = ToLinear(l.color);
        info.gpu.positionRange = Vec4(p, info.reach);
        info.gpu.directionType = Vec4(d, static_cast<float>(l.kind));
        info.gpu.colorIntensity = Vec4(Vec3(colour) * intensity, 1);
        // The last fifth of the cone fades out, so a spot has a soft edge.
        info.gpu.spotCos = Vec4(std::cos(half), std::cos(half * 0.8f), 0, 0);
        m_Lights.push_back(info);
    }
}

// The nearest lights that reach the object's bounding sphere; directional ones reach everything
// and come first.
void FrameBuilder::PickLights(Item& item) const {
    // Scores sorted in ascending order, parallel to item.lights; only the first count entries are
    // filled.
    std::array<float, kMaxLightsPerObject> best;
    int count = 0;
    const size_t n = m_Lights.size();
    for (size_t i = 0; i < n; ++i) {
        const LightInfo& l = m_Lights[i];
        // Below every squared distance, so directional lights sort ahead of the others.
        float score = -1;
        if (!l.directional) {
            const Vec3 d = Vec3(l.gpu.positionRange) - item.centre;
            score = d.x * d.x + d.y * d.y + d.z * d.z;
            // Distances are compared squared, which saves a root. A light with range 10 reaches a
            // sphere of radius 2 when the centres are at most 12 apart, so the score may be up to
            // 144.
            const float reach = l.reach + item.radius;
            if (score > reach * reach) continue;
        }
        // Once the list is full, a light no nearer than the last entry is skipped, so on a tie the
        // earlier one stays.
        if (count == kMaxLightsPerObject && score >= best[count - 1]) continue;
        // While there is room the list grows by one; when full, the last and farthest entry is
        // overwritten. Larger scores then move up: inserting 4 into [1, 9] shifts 9 along and
        // gives [1, 4, 9].
        int at = count < kMaxLightsPerObject ? count++ : count - 1;
        while (at > 0 && best[at - 1] > score) {
            best[at] = best[at - 1];
            item.lights[at] = item.lights[at - 1];
            --at;
        }
        best[at] = score;
        item.lights[at] = static_cast<uint16_t>(i);
    }
    item.lightCount = static_cast<uint8_t>(count);
}

namespace {
// Renderers of one mesh sort together: built-in shapes first, then models by their upload.
uint64_t MeshKey(const MeshRenderer& r) {
    // Models are offset past the built-in shapes so the two cannot share a number before the mask.
    // The mask fits the key's 16-bit field; a collision would affect only the draw order, since
    // the mesh drawn comes from MeshOf.
    const int key = r.modelIndex >= 0 ? int(MeshShape::Count) + 1 + r.gpuMesh : int(r.mesh);
    return static_cast<uint64_t>(key) & 0xFFFF;
}
} // namespace

// The GPU's mesh for a renderer: its built-in shape, or its model uploaded once per GPU.
int FrameBuilder::MeshOf(MeshRenderer& r, const RenderWorld& world, Gpu& gpu) {
    if (r.modelIndex < 0) return static_cast<int>(r.mesh);
    // Two levels of cache: the renderer remembers its mesh, and the model remembers its upload. If
    // another renderer has already uploaded the model to this Gpu, only the renderer's copy is
    // refreshed below.
    if (r.gpuMesh == MeshRenderer::kUnresolved || r.gpuMeshSerial != gpu.serial()) {
        const Model& m = world.models().at(r.modelIndex);
        if (m.gpuSerial != gpu.serial()) {
            // Every renderer of a model shares one upload and one texture per picture.
            m.gpuSerial = gpu.serial();
            m.gpuMesh = gpu.UploadMesh(m.mesh);
            // Handles from an earlier Gpu are dropped. Both lists follow the order of m.images,
            // because materials refer to pictures by that index. Normal maps start at -1 and are
            // loaded only for pictures some material uses as one, under a separate name, since the
            // same picture is also loaded as a colour texture.
            m.gpuTextures.clear();
            m.gpuNormalMaps.assign(m.images.size(), -1);
            for (size_t i = 0; i < m.images.size(); ++i)
                m.gpuTextures.push_back(gpu.LoadTextureBytes(m.file + "#" + std::to_string(i), m.images[i], true));
            for (const ModelMaterial& mat : m.materials)
                if (mat.normalTexture >= 0 && m.gpuNormalMaps[mat.normalTexture] < 0)
                    m.gpuNormalMaps[mat.normalTexture] = gpu.LoadTextureBytes(
                        m.file + "#normals" + std::to_string(mat.normalTexture), m.images[mat.normalTexture], false);
        }
        r.gpuMeshSerial = gpu.serial();
        r.gpuMesh = m.gpuMesh;
    }
    return r.gpuMesh;
}

// Chooses the light that casts shadows, draws its casters and records its matrix in frame. It
// needs m_Lights and m_Poses filled. Directional lights count as distance 0 and so win over spots
// away from the eye; otherwise the nearest spot to the camera is taken, and the first found wins a
// tie. Without a candidate, frame is left as it was.
void FrameBuilder::Shadows(const RenderWorld& world, const Camera& camera, Gpu& gpu, FrameUniforms& frame) {
    const Vec3 eye = camera.transform().position();
    int best = -1;
    float bestDistance = 0;
    for (size_t i = 0; i < m_Lights.size(); ++i) {
        const Light& l = *world.lights()[m_Lights[i].index];
        if (!l.shadows || l.kind == LightType::Point) continue;
        const float d =
            l.kind == LightType::Directional ? 0.f : glm::length(Vec3(m_Lights[i].gpu.positionRange) - eye);
        if (best < 0 || d < bestDistance) best = static_cast<int>(i), bestDistance = d;
    }
    if (best < 0) return;
    LightInfo& info = m_Lights[best];
    const Light& light = *world.lights()[info.index];
    // Marks the chosen light, the others having 0 here. Render copies the gpu data into each
    // object later, so the mark reaches the objects lit by it.
    info.gpu.spotCos.z = 1;
    const Vec3 dir = glm::normalize(Vec3(info.gpu.directionType));
    // lookAt needs an up vector that is not parallel to the direction. Within about 8 degrees of
    // vertical, Z takes the place of Y.
    const Vec3 up = std::fabs(dir.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
    Mat4 lightViewProjection;
    if (light.kind == LightType::Directional) {
        // A box of the world in front of the camera, seen along the light.
        constexpr float kReach = 15, kDepth = 60;
        // The box is 30 metres wide and high and starts at the camera, its centre 15 metres ahead.
        // The light's eye is set 60 metres back from that centre and sees 120 deep, so casters
        // well above the visible ground are included.
        const Vec3 centre = eye + camera.transform().forward() * kReach;
        lightViewProjection = glm::orthoLH_NO(-kReach, kReach, -kReach, kReach, 0.1f, 2 * kDepth) *
                              glm::lookAtLH(centre - dir * kDepth, centre, up);
    } else {
        // A square view as wide as the full cone and as deep as the light's range.
        const Vec3 p(info.gpu.positionRange);
        lightViewProjection =
            glm::perspectiveLH_NO(light.spotAngle * math::kDegToRad, 1.f, 0.05f, light.range) *
            glm::lookAtLH(p, p + dir, up);
    }
    frame.shadows = true;
    frame.shadowMatrix = lightViewProjection;
    m_Stats.shadowLight = info.index;
    gpu.BeginShadows(lightViewProjection);
    // Casters are culled against the light's volume, not the camera's, because an object out of
    // view can still throw a shadow into it.
    const Frustum seen(lightViewProjection);
    const auto& renderers = world.renderers();
    for (size_t i = 0; i < renderers.size(); ++i) {
        MeshRenderer& r = *renderers[i];
        if (!r.castShadows || r.material.color.a < 1 || !seen.Sees(m_Poses[i].centre, m_Poses[i].radius))
            continue;
        // This may be the first use of a model and upload it; the camera's pass then finds it
        // cached.
        gpu.DrawShadowCaster(MeshOf(r, world, gpu), m_Poses[i].model, r.skinMatrices, r.skinCount);
        ++m_Stats.casters;
    }
}

void FrameBuilder::Render(const RenderWorld& world, double time, int width, int height, Gpu& gpu) {
    m_Items.clear();
    m_Order.clear();
    m_Stats = {};
    FrameUniforms frame;
    frame.width = width;
    frame.height = height;
    frame.brightness = world.settings().brightness;
    frame.ambient = world.settings().ambient;
    Camera* camera = world.activeCamera();
    // Without a camera or an area to draw on, the frame is still begun, with its default camera
    // values and nothing drawn. The size test also guards the division for the aspect ratio below.
    if (!camera || width <= 0 || height <= 0) {
        gpu.BeginFrame(frame);
        return;
    }
    const Mat4 view = camera->View();
    const Mat4 viewProjection = camera->Projection(float(width) / float(height)) * view;
    frame.viewProjection = viewProjection;
    frame.cameraPosition = camera->transform().position();
    frame.background = camera->background;
    frame.fogColor = camera->fogColor;
    frame.fogStart = camera->fogStart;
    frame.fogEnd = camera->fogEnd;

    CollectLights(world, time);
    const auto& renderers = world.renderers();
    m_Stats.renderers = renderers.size();
    m_Stats.lights = m_Lights.size();
    // Every pose is read once; the shadow pass and the camera's pass share them.
    m_Poses.clear();
    for (MeshRenderer* r : renderers) {
        // A changed model name is resolved before the pose is taken, because the radius depends on
        // modelIndex. modelLoaded is set whatever Find returns, so the lookup runs once per change
        // and not every frame.
        if (r->model != r->modelLoaded) {
            r->modelLoaded = r->model;
            r->modelIndex = r->model.empty() ? MeshRenderer::kUnresolved : world.models().Find(r->model);
            r->gpuMesh = MeshRenderer::kUnresolved;
            r->ModelChanged();
        }
        Pose p;
        p.model = r->transform().localToWorld();
        p.centre = Vec3(p.model[3]);
        // The lengths of the first three columns are the axis scales. Taking the largest keeps the
        // sphere around the shape under uneven scaling: a box scaled (1, 3, 1) gets 0.866 * 3,
        // about 2.6.
        const float scale = std::max(
            {glm::length(Vec3(p.model[0])), glm::length(Vec3(p.model[1])), glm::length(Vec3(p.model[2]))});
        p.radius =
            (r->modelIndex >= 0 ? world.models().at(r->modelIndex).radius : BoundingRadius(r->mesh)) * scale;
        m_Poses.push_back(p);
    }
    // Has to follow the poses and precede BeginFrame, which receives the shadow matrix set here.
    Shadows(world, *camera, gpu, frame);

    const Frustum frustum(viewProjection);
    for (size_t i = 0; i < renderers.size(); ++i) {
        MeshRenderer* r = renderers[i];
        const Pose& p = m_Poses[i];
        if (!frustum.Sees(p.centre, p.radius)) continue;
        Item item;
        item.renderer = r;
        item.model = p.model;
        item.centre = p.centre;
        item.radius = p.radius;
        // Opaque first, grouped by texture and mesh, near to far; see-through after, far to near.
        const Vec4 clip = view * Vec4(item.centre, 1);
        // View space has +Z forward, so z is the distance ahead. The clamp covers large objects
        // whose centre is behind the camera or past the far plane. With farClip 100 and z 25, d is
        // 4194303 of 16777215.
        const float depth = std::clamp(clip.z / camera->farClip, 0.f, 1.f);
        const uint64_t d = static_cast<uint64_t>(depth * 0xFFFFFF);
        const bool seeThrough = r->material.color.a < 1;
        const uint64_t tex = static_cast<uint64_t>(r->textureHandle + 2) & 0xFFFF;
        // The opaque key holds depth in bits 0 to 23, mesh in 24 to 39 and texture in 40 to 55.
        // Bit 63 sends see-through items to the end, where depth is reversed and grouping dropped,
        // because blending needs the far ones drawn first: the d of 4194303 above becomes
        // 12582912.
        item.sortKey = seeThrough ? (1ull << 63) | (0xFFFFFF - d) : (tex << 40) | (MeshKey(*r) << 24) | d;
        PickLights(item);
        m_Order.push_back(static_cast<uint32_t>(m_Items.size()));
        m_Items.push_back(item);
    }
    m_Stats.visible = m_Items.size();
    // Only the small indices move; the items, with their matrices and light lists, stay in place.
    std::sort(m_Order.begin(), m_Order.end(),
              [this](uint32_t a, uint32_t b) { return m_Items[a].sortKey < m_Items[b].sortKey; });

    gpu.BeginFrame(frame);
    for (uint32_t i : m_Order) {
        Item& item = m_Items[i];
        MeshRenderer& r = *item.renderer;
        // Textures are resolved at the draw, so a renderer that has not been in view loads none.
        // The sort above used the earlier handle, so a newly loaded texture joins its group in the
        // next frame.
        if (r.textureHandle == MeshRenderer::kUnresolved || r.textureGpu != gpu.serial()) {
            r.textureGpu = gpu.serial();
            r.textureHandle = r.material.texture.empty()
                                  ? -1
                                  : LoadContentTexture(world.world(), gpu,
                                                       world.world().contentDir() / (r.material.texture + ".png"));
        }
        // One object is reused for all draws, so its fields are set again here; otherwise bones, a
        // normal map or an index range would carry over from the previous item.
        ObjectUniforms& o = m_Object;
        o.model = item.model;
        o.color = ToLinear(r.material.color);
        o.emission = ToLinear(r.material.emission);
        o.tiling = r.material.tiling;
        o.shine = ObjectUniforms::PlainShine();
        o.normalMap = -1;
        o.lightCount = item.lightCount;
        for (int k = 0; k < item.lightCount; ++k) {
            o.lights[k] = m_Lights[item.lights[k]].gpu;
            // The light's data is copied before its number is replaced. If the world's light 0 is
            // dark, m_Lights[0] is light 1, and the item ends up holding 1.
            item.lights[k] = m_Lights[item.lights[k]].index;
        }
        const int mesh = MeshOf(r, world, gpu);
        const Model* model = r.modelIndex >= 0 ? &world.models().at(r.modelIndex) : nullptr;
        const bool broken = model && model->broken;
        o.bones = broken ? nullptr : r.skinMatrices;
        o.boneCount = broken ? 0 : r.skinCount;
        o.firstIndex = o.indexCount = 0;
        // Without usable parts the mesh goes out in one draw with a zero index range. A broken
        // model also loses its skinning and shows the placeholder texture in place of the
        // renderer's own.
        if (!model || broken || model->parts.empty()) {
            gpu.DrawMesh(mesh, broken ? gpu.PlaceholderTexture() : r.textureHandle, o);
            continue;
        }
        // A model's own materials, tinted by the renderer's; its picture unless the renderer names one.
        const Vec4 tint = o.color, glow = o.emission;
        // Each part starts again from the renderer's tint and glow; multiplying o.color in place
        // would build up the colours of earlier parts.
        for (const ModelPart& part : model->parts) {
            int texture = r.textureHandle;
            o.color = tint;
            o.emission = glow;
            o.shine = ObjectUniforms::PlainShine();
            o.normalMap = -1;
            // Parts without a material keep the plain values just set. For the rest, roughness 0.5
            // with metalness 0 gives a shine of (27, 0.3), and roughness 0 with metalness 1 gives
            // (96, 1.1).
            if (part.material >= 0) {
                const ModelMaterial& mat = model->materials[part.material];
                o.color = tint * ToLinear(Color{mat.color.x, mat.color.y, mat.color.z, mat.color.w});
                o.emission = glow + ToLinear(Color{mat.emission.x, mat.emission.y, mat.emission.z, 0});
                // Rough surfaces spread a faint highlight; smooth and metal ones a sharp, bright one.
                o.shine = Vec2(4 + 92 * (1 - mat.roughness) * (1 - mat.roughness),
                               (0.05f + 0.5f * (1 - mat.roughness)) * (1 + mat.metalness));
                if (texture < 0 && mat.texture >= 0 && size_t(mat.texture) < model->gpuTextures.size())
                    texture = model->gpuTextures[mat.texture];
                if (mat.normalTexture >= 0 && size_t(mat.normalTexture) < model->gpuNormalMaps.size())
                    o.normalMap = model->gpuNormalMaps[mat.normalTexture];
            }
            // The parts share one uploaded mesh, and each draw selects its own run of indices.
            o.firstIndex = part.first;
            o.indexCount = part.count;
            gpu.DrawMesh(mesh, texture, o);
        }
    }
}

} // namespace engine::render
