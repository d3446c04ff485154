/*
 * Pairs each move direction's name with its number, matching the enum's order.
 */
#include "engine/ui/Widget.h"

namespace engine::ui {

const EnumInfo& DescribeEnum(MoveDirection) {
    static const EnumInfo info{"MoveDirection", {{"Left", 0}, {"Right", 1}, {"Up", 2}, {"Down", 3}}};
    return info;
}

} // namespace engine::ui
