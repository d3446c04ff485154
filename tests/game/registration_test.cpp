// The entry points fill any registry with every type the content names, and a second call
// changes nothing; every data name a content file gives resolves, so a C++ rename cannot orphan one,
// and every sprite it names has its picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/RegisterTypes.h"
#include "engine/anim/StateBehaviour.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/ui/DataCall.h"
#include "game/RegisterTypes.h"

using namespace game;

namespace {

// Each object adds the type names in its own "components" list, then the walk goes down into every
// value, that list included, so components nested inside another component's fields are found too.
// A component without a "type" is skipped, and the set keeps one entry per name however often the
// content repeats it.
void CollectTypes(const nlohmann::json& j, std::set<std::string>& out) {
    if (j.is_object()) {
        if (j.contains("components"))
            for (const auto& c : j["components"])
                if (c.contains("type")) out.insert(c["type"].get<std::string>());
        for (const auto& [key, value] : j.items())
            CollectTypes(value, out);
    } else if (j.is_array()) {
        for (const auto& e : j)
            CollectTypes(e, out);
    }
}

} // namespace

TEST(Registration, TheEntryPointsRegisterEveryTypeTheContentUsesOnce) {
    engine::ComponentRegistry components;
    engine::anim::StateBehaviourRegistry states;
    engine::RegisterEngineTypes(components, states);
    game::RegisterGameTypes(components, states);
    const size_t count = components.All().size();
    engine::RegisterEngineTypes(components, states);
    game::RegisterGameTypes(components, states);
    EXPECT_EQ(components.All().size(), count);

    std::set<std::string> used;
    for (const char* folder : {"Scenes", "Prefabs"})
        for (const auto& entry :
             std::filesystem::directory_iterator(std::filesystem::path(HORROR_CONTENT_DIR) / folder))
            CollectTypes(nlohmann::json::parse(std::ifstream(entry.path())), used);
    ASSERT_GT(used.size(), 5u);
    for (const std::string& type : used)
        EXPECT_NE(components.Find(type), nullptr) << type << " is used by content but not registered";
    for (const engine::ComponentType* t : components.All()) {
        const std::unique_ptr<engine::Component> made = t->create();
        EXPECT_EQ(std::type_index(typeid(*made)), t->type) << t->name;
        // A type registered under several names is found by its first.
        const auto& all = components.All();
        const auto first = std::find_if(all.begin(), all.end(), [&](auto* o) { return o->type == t->type; });
        EXPECT_EQ(components.Find(t->type), *first) << t->name;
    }
}

namespace {

// Every data name a content file gives: component types (placed, or overridden in a prefab),
// state behaviours of animation controllers, and the component and operation a button calls.
struct DataNames {
    std::set<std::string> components, behaviours, calls, sprites;

    void Collect(const nlohmann::json& j, const std::string& file) {
        if (j.is_object()) {
            auto typesIn = [&](const char* key, std::set<std::string>& out) {
                if (auto it = j.find(key); it != j.end() && it->is_array())
                    for (const auto& e : *it)
                        if (e.is_object() && e.contains("type") && e["type"].is_string())
                            out.insert(e["type"].get<std::string>() + " (" + file + ")");
            };
            typesIn("components", components);
            typesIn("overrides", components);
            typesIn("behaviours", behaviours);
            // Pictures of widgets: an image's sprite, a tutorial card's icon, a death fade's picture.
            for (const char* key : {"sprite", "IconButton", "fadeTexture"})
                if (auto it = j.find(key); it != j.end() && it->is_string() && !it->get<std::string>().empty())
                    sprites.insert(it->get<std::string>() + " (" + file + ")");
            if (j.contains("component") && j.contains("method") && j["component"].is_string() &&
                j["method"].is_string())
                calls.insert(j["component"].get<std::string>() + "." + j["method"].get<std::string>() + " (" +
                             file + ")");
            for (const auto& [key, value] : j.items())
                Collect(value, file);
        } else if (j.is_array()) {
            for (const auto& e : j)
                Collect(e, file);
        }
    }
};

std::string NameOf(const std::string& entry) {
    return entry.substr(0, entry.find(" ("));
}

} // namespace

TEST(Registration, EveryDataNameInTheContentResolves) {
    engine::ComponentRegistry components;
    engine::anim::StateBehaviourRegistry states;
    engine::RegisterEngineTypes(components, states);
    game::RegisterGameTypes(components, states);

    DataNames names;
    const std::filesystem::path root(HORROR_CONTENT_DIR);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
        const std::string file = std::filesystem::relative(entry.path(), root).string();
        const auto j = nlohmann::json::parse(std::ifstream(entry.path()), nullptr, false);
        ASSERT_FALSE(j.is_discarded()) << file << " is not JSON";
        names.Collect(j, file);
    }
    // Each kind of name is found at all, so a change of layout cannot make this pass empty.
    ASSERT_FALSE(names.components.empty());
    ASSERT_FALSE(names.behaviours.empty());
    ASSERT_FALSE(names.calls.empty());
    for (const std::string& c : names.components)
        EXPECT_NE(components.Find(NameOf(c)), nullptr) << "no component type " << c;
    for (const std::string& b : names.behaviours)
        EXPECT_NE(states.Find(NameOf(b)), nullptr) << "no state behaviour " << b;
    ASSERT_FALSE(names.sprites.empty());
    for (const std::string& sprite : names.sprites)
        EXPECT_TRUE(std::filesystem::is_regular_file(root / "Sprites" / (NameOf(sprite) + ".png")))
            << "no picture for the sprite " << sprite;
    for (const std::string& call : names.calls) {
        const std::string name = NameOf(call);
        const std::string type = name.substr(0, name.find('.'));
        EXPECT_NE(components.Find(type), nullptr) << "no component type for the call " << call;
        EXPECT_NE(engine::ui::Operations::Program().Find(type, name.substr(name.find('.') + 1)), nullptr)
            << "no operation " << call;
    }
}
