/*
 * Counts every call, then writes its reason to the trace; in a world without a trace only the
 * count changes.
 */
#include "game/flow/PublisherServices.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/trace/Trace.h"

namespace game {

void PublisherServices::ShowAdvertisement(std::string_view reason) {
    ++m_Calls;
    if (engine::Trace* t = world().trace())
        t->Line("publisher", "\"event\":\"advertisement\",\"reason\":" + engine::Trace::Quote(reason));
}

} // namespace game
