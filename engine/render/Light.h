#pragma once
// A light the forward renderer shades with: point, spot or directional, with an optional flicker
// that depends only on time, so the same frame always looks the same.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/data/Enum.h"
#include "engine/math/Math.h"

namespace engine::render {

enum class LightType : uint8_t { Point, Spot, Directional };
const EnumInfo& DescribeEnum(LightType);

class Light final : public Behaviour {
public:
    LightType kind = LightType::Point;
    Color color{1, 1, 1, 1};
    float intensity = 1;    // multiplies the colour, >= 0
    float range = 10;       // metres; point and spot only, > 0
    float spotAngle = 45;   // degrees, the full cone of a spot, (0, 180)
    float flicker = 0;      // [0, 1]: how deep the flicker dips; 0 is steady
    float flickerSpeed = 8; // dips a second, roughly
    // Spot and directional lights only: the nearest one to the camera that casts shadows does.
    bool shadows = false;

    // The intensity at a time (seconds), with the flicker applied.
    float IntensityAt(double time) const;

    ~Light() override;
    void OnEnable() override;
    void OnDisable() override;
    void Reflect(Fields& f) override;
    bool Validate(std::string& problem) const override;

private:
    friend class RenderWorld;
    int m_Slot = -1;
};

} // namespace engine::render
