#pragma once
// Records (plain structs with Reflect) written as JSON text, references as object paths.
#include <string>

#include "engine/data/Fields.h"

namespace engine {

std::string RecordToJsonText(void* record, void (*reflect)(void*, Fields&));

} // namespace engine
