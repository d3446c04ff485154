#include "engine/ui/Graphic.h"

#include "engine/data/ComponentRegistry.h"

namespace engine::ui {

void Graphic::Reflect(Fields& f) {
    Behaviour::Reflect(f);
    f.Field("color", color);
}

void Image::Reflect(Fields& f) {
    Graphic::Reflect(f);
    f.Field("sprite", sprite);
    f.Field("fillAmount", fillAmount);
}

void Text::Reflect(Fields& f) {
    Graphic::Reflect(f);
    f.Field("text", text);
    f.Field("fontSize", fontSize);
}

} // namespace engine::ui
