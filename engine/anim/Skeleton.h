#pragma once
// A model's skeleton and clips as read from its file, and the poses sampled and blended from them.
// Everything here works on storage the caller keeps, so a frame allocates nothing.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Math.h"

namespace engine::anim {

// The joints one skin may have: the skinning shader's bone block holds this many matrices.
inline constexpr int kMaxJoints = 128;

struct JointPose {
    Vec3 t{0};
    Quat r{1, 0, 0, 0};
    Vec3 s{1};
};

struct Joint {
    std::string name;
    int parent = -1;      // a joint before this one in the skeleton, or -1 for a root
    Mat4 parentOffset{1}; // nodes between the parent joint (or the model's origin) and this joint
    Mat4 inverseBind{1};  // model space to the joint's space in the bind pose
    JointPose rest;       // the node's own pose in the file
};

// Joints are ordered parents first, so one pass from the front composes model space.
struct Skeleton {
    std::vector<Joint> joints;
    int Find(std::string_view name) const;
};

enum class ClipPath : uint8_t { Translation, Rotation, Scale };

struct ClipChannel {
    int joint = 0;
    ClipPath path = ClipPath::Translation;
    bool step = false;         // holds each key until the next, instead of interpolating
    std::vector<float> times;  // seconds, rising, at least one
    std::vector<Vec4> values;  // xyz, or a quaternion's xyzw; one per time
};

struct Clip {
    std::string name;
    float duration = 0; // the last key's time
    std::vector<ClipChannel> channels;
};

// The skeleton's rest pose.
void RestPose(const Skeleton& skeleton, std::vector<JointPose>& out);
// One channel's value at a time in seconds.
Vec4 SampleChannel(const ClipChannel& channel, float time);
// The rest pose with every channel of the clip sampled at a time in seconds (clamped to the clip).
void SampleClip(const Skeleton& skeleton, const Clip& clip, float time, std::vector<JointPose>& out);
// out = a towards b by w in [0, 1]; out may be a or b.
void BlendPoses(const std::vector<JointPose>& a, const std::vector<JointPose>& b, float w,
                std::vector<JointPose>& out);
// Each joint's matrix in the model's space.
void ModelSpace(const Skeleton& skeleton, const std::vector<JointPose>& local, std::vector<Mat4>& out);
// What the skinning shader multiplies a vertex by: model space times the inverse bind matrix.
void SkinMatrices(const Skeleton& skeleton, const std::vector<Mat4>& model, std::vector<Mat4>& out);

Mat4 ToMatrix(const JointPose& p);
// The pose a matrix of rotation, scale and translation holds (no shear).
JointPose FromMatrix(const Mat4& m);

} // namespace engine::anim
