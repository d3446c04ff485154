// Text resources (Resources/Texts/<language>.txt): one "<id> <text>" per line.
#include <string>
#include <string_view>
#include <unordered_map>

#include "fuzz/support/FuzzSupport.h"
#include "game/core/text/LocalizationManager.h"

using namespace game;

namespace {

int ParseTexts(std::string_view text, std::unordered_map<int, std::string>& out, int& firstBad,
               int& duplicates) {
    return LocalizationManager::Parse(text, out, &firstBad, &duplicates);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Init();
    const std::string text = fuzz::Text(data, size);
    std::unordered_map<int, std::string> texts;
    int firstBad = 0, duplicates = 0;
    const int skipped = ParseTexts(text, texts, firstBad, duplicates);
    // Every kept text came from a line of its own, so there cannot be more than there are lines.
    size_t lines = 1;
    for (char c : text)
        lines += c == '\n' || c == '\r';
    if (skipped < 0 || duplicates < 0 || texts.size() + skipped + duplicates > lines)
        fuzz::Fail("more texts and skipped lines than lines");
    if (skipped > 0 && (firstBad < 1 || static_cast<size_t>(firstBad) > lines))
        fuzz::Fail("first bad line out of range");
    return 0;
}
