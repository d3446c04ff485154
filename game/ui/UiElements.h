#pragma once
// Finds an element of a view or HUD piece once, at initialization, by the exact name of its
// object; a missing one is logged once, naming the owner and the element, and stays null.
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "game/core/Extensions.h"

namespace game {

template <class T>
T* FindElement(const engine::Component& owner, std::string_view ownerName, std::string_view element) {
    T* found = ComponentLookupExtensions::FindNamedInChildren<T>(&owner, element, true);
    if (!found)
        engine::log::Warning(owner.world(), std::string(ownerName) + " '" + owner.gameObject().GetName() +
                                                "': no element \"" + std::string(element) + "\"");
    return found;
}

} // namespace game
