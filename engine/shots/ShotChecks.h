#pragma once
// What a person would see wrong in a picture, found from its pixels and its widgets alone: no
// reference pictures. Each check adds faults that name the widget and what is wrong with it.
#include <vector>

#include "engine/shots/Shot.h"

namespace engine::shots {

// The WCAG figure for text against what lies behind it.
inline constexpr float kMinContrast = 4.5f;

// Every check on one picture, in this order: the missing-picture colour; each visible text (its
// glyphs, inside its rect and the screen, no other text over it, its contrast); the controls
// (inside the screen, no two overlapping); each open view drawn (its alpha, its texts' pixels).
// What an opaque image drawn after it hides whole is out of sight on purpose and asked nothing,
// except a view the picture is meant to show.
void CheckShot(const Shot& shot, std::vector<ShotFault>& faults);

// The parts, for tests and for callers that want one kind.
void CheckMissingPicture(const Shot& shot, std::vector<ShotFault>& faults);
void CheckTexts(const Shot& shot, std::vector<ShotFault>& faults);
void CheckControls(const Shot& shot, std::vector<ShotFault>& faults);
void CheckOpenViews(const Shot& shot, std::vector<ShotFault>& faults);

// WCAG's contrast ratio of two sRGB colours (alpha ignored), from 1 to 21.
float ContrastRatio(const Color& a, const Color& b);

} // namespace engine::shots
