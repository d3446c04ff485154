/*
 * Turns animation keys into the matrices a skinned model is drawn with. SampleClip lays a clip
 * over the rest pose, BlendPoses mixes two poses, ModelSpace chains the result down the hierarchy,
 * and SkinMatrices finishes it for the vertices. Poses and matrices are matched to joints by index
 * alone, so one skeleton must serve the whole chain.
 */
#include "engine/anim/Skeleton.h"

#include <algorithm>
#include <cmath>

namespace engine::anim {

int Skeleton::Find(std::string_view name) const {
    for (size_t i = 0; i < joints.size(); ++i)
        if (joints[i].name == name) return static_cast<int>(i);
    return -1;
}

namespace {

Quat Nlerp(const Quat& a, const Quat& b, float w) {
    // The short way round: q and -q are the same turn.
    const float d = glm::dot(a, b);
    // For unit inputs the flip also keeps the mix at least about 0.71 long, so the normalize below
    // never meets a zero length.
    const Quat to = d < 0 ? -b : b;
    return glm::normalize(Quat(a.w + (to.w - a.w) * w, a.x + (to.x - a.x) * w, a.y + (to.y - a.y) * w,
                               a.z + (to.z - a.z) * w));
}

} // namespace

Vec4 SampleChannel(const ClipChannel& c, float time) {
    const std::vector<float>& t = c.times;
    if (time <= t.front()) return c.values.front();
    if (time >= t.back()) return c.values.back();
    // The returns above leave a time strictly between the end keys, so both hi and lo are valid.
    // With keys at 0, 0.5 and 1, a time of 0.6 gives hi 2, lo 1 and w 0.2.
    const size_t hi = static_cast<size_t>(std::upper_bound(t.begin(), t.end(), time) - t.begin());
    const size_t lo = hi - 1;
    if (c.step) return c.values[lo];
    const float span = t[hi] - t[lo];
    const float w = span > 0 ? (time - t[lo]) / span : 1.f;
    const Vec4& a = c.values[lo];
    const Vec4& b = c.values[hi];
    if (c.path != ClipPath::Rotation) return a + (b - a) * w;
    const Quat q = Nlerp(Quat(a.w, a.x, a.y, a.z), Quat(b.w, b.x, b.y, b.z), w);
    return Vec4(q.x, q.y, q.z, q.w);
}

void RestPose(const Skeleton& skeleton, std::vector<JointPose>& out) {
    out.resize(skeleton.joints.size());
    for (size_t i = 0; i < skeleton.joints.size(); ++i)
        out[i] = skeleton.joints[i].rest;
}

void SampleClip(const Skeleton& skeleton, const Clip& clip, float time, std::vector<JointPose>& out) {
    // A joint or path without a channel keeps its rest value, and nothing from the last use of out
    // survives.
    RestPose(skeleton, out);
    for (const ClipChannel& c : clip.channels) {
        const Vec4 v = SampleChannel(c, time);
        JointPose& p = out[c.joint];
        switch (c.path) {
        case ClipPath::Translation:
            p.t = Vec3(v);
            break;
        case ClipPath::Rotation:
            p.r = Quat(v.w, v.x, v.y, v.z);
            break;
        case ClipPath::Scale:
            p.s = Vec3(v);
            break;
        }
    }
}

void BlendPoses(const std::vector<JointPose>& a, const std::vector<JointPose>& b, float w,
                std::vector<JointPose>& out) {
    const size_t n = std::min(a.size(), b.size());
    out.resize(n);
    for (size_t i = 0; i < n; ++i) {
        out[i].t = a[i].t + (b[i].t - a[i].t) * w;
        out[i].r = Nlerp(a[i].r, b[i].r, w);
        out[i].s = a[i].s + (b[i].s - a[i].s) * w;
    }
}

Mat4 ToMatrix(const JointPose& p) {
    Mat4 m = glm::mat4_cast(p.r);
    m[0] *= p.s.x;
    m[1] *= p.s.y;
    m[2] *= p.s.z;
    m[3] = Vec4(p.t, 1);
    return m;
}

JointPose FromMatrix(const Mat4& m) {
    JointPose p;
    p.t = Vec3(m[3]);
    p.s = Vec3(glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2])));
    Mat4 r(1);
    // A column scaled to zero has no direction left, so the identity axis takes its place instead
    // of a division by zero.
    for (int i = 0; i < 3; ++i)
        r[i] = p.s[i] > 0 ? m[i] / p.s[i] : Vec4(i == 0, i == 1, i == 2, 0);
    r[3] = Vec4(0, 0, 0, 1);
    // Lengths carry no sign, so the mirror is put on x whichever axis had it: a scale of (1, -2,
    // 1) comes back as (-1, 2, 1) with a half turn about z, the same matrix.
    if (glm::determinant(Mat4(r)) < 0) { // a mirror is a negative scale on one axis
        p.s.x = -p.s.x;
        r[0] = -r[0];
    }
    p.r = glm::normalize(glm::quat_cast(r));
    return p;
}

void ModelSpace(const Skeleton& skeleton, const std::vector<JointPose>& local, std::vector<Mat4>& out) {
    const size_t n = skeleton.joints.size();
    out.resize(n);
    for (size_t i = 0; i < n; ++i) {
        const Joint& j = skeleton.joints[i];
        const Mat4 own = j.parentOffset * ToMatrix(local[i]);
        out[i] = j.parent >= 0 ? out[j.parent] * own : own;
    }
}

void SkinMatrices(const Skeleton& skeleton, const std::vector<Mat4>& model, std::vector<Mat4>& out) {
    const size_t n = skeleton.joints.size();
    out.resize(n);
    for (size_t i = 0; i < n; ++i)
        out[i] = model[i] * skeleton.joints[i].inverseBind;
}

} // namespace engine::anim
