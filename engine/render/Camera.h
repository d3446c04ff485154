#pragma once
// The eye the scene is drawn from. Of the enabled cameras, the one with the highest depth renders.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/math/Math.h"

namespace engine::render {

class Camera final : public Behaviour {
public:
    float fieldOfView = 60; // vertical, degrees, (0, 180)
    float nearClip = 0.1f;  // metres, > 0
    float farClip = 100;    // metres, > nearClip
    float depth = 0;        // the highest enabled one renders; ties go to the one enabled first
    Color background{0, 0, 0, 1};
    // Linear fog from fogStart to fogEnd metres; fogEnd <= fogStart switches it off.
    Color fogColor{0, 0, 0, 1};
    float fogStart = 0;
    float fogEnd = 0;

    Mat4 Projection(float aspect) const;
    Mat4 View() const;

    ~Camera() override;
    void OnEnable() override;
    void OnDisable() override;
    void Reflect(Fields& f) override;
    bool Validate(std::string& problem) const override;

private:
    friend class RenderWorld;
    int m_Slot = -1;
    long m_EnableSerial = 0;
};

} // namespace engine::render
