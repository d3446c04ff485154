// The start-scene table (Project/startScenes.json): which scene each controller family opens.
#include <string>

#include "engine/scene/SceneManager.h"
#include "engine/scene/StartScenes.h"
#include "fuzz/support/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Init();
    const std::string text = fuzz::Text(data, size);
    for (const char* controller : {"touch", "gamepad"}) {
        std::string scene, error;
        if (!engine::StartSceneFromTable(text, "startScenes.json", controller, scene, error)) {
            if (error.find("startScenes.json") == std::string::npos)
                fuzz::Fail("a refusal that does not name the table");
            fuzz::Refused(error);
            continue;
        }
        // The launcher builds a path from the name: it must stay a plain scene name.
        if (!engine::SceneManager::IsValidSceneName(scene)) fuzz::Fail("an accepted scene name that is refused");
    }
    return 0;
}
