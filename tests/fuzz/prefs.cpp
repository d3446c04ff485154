// The preferences file (prefs.json in the user's data folder): ints, floats and strings by key.
#include <string>

#include "engine/prefs/Preferences.h"
#include "fuzz/support/FuzzSupport.h"

namespace {

using Values = engine::prefs::ValueMap;

bool ParsePrefs(const std::string& text, Values& values, std::string& error) {
    return engine::prefs::Parse(text, values, error);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Init();
    std::string error;
    Values values;
    if (!ParsePrefs(fuzz::Text(data, size), values, error)) {
        fuzz::Refused(error);
        return 0;
    }
    // What the store accepted it must write back so that it reads the same: a save that cannot
    // be loaded again loses the user's settings.
    Values again;
    if (!ParsePrefs(engine::prefs::Serialize(values), again, error))
        fuzz::Fail("a saved store does not load: " + error);
    if (again != values) fuzz::Fail("a saved store loads with other values");
    return 0;
}
