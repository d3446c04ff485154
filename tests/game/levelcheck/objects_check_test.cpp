// The level check on interactive objects: objects that control each other in a loop, and objects
// whose texts the player would be shown empty.
#include <gtest/gtest.h>

#include "engine/world/World.h"
#include "game/levelcheck/LevelCheck.h"
#include "game/world/InteractiveObject.h"

using namespace game;

namespace {

// An interactive object whose fields a test sets by name, as a level file would.
class Object : public InteractiveObject {
public:
    // Hands out the list itself, so a test can assign to it. Each entry is one step from this
    // object to an object it controls.
    std::vector<engine::Ref<InteractiveObject>>& Controls() { return m_RemotelyControlledItems; }
    std::vector<engine::Ref<InteractiveObject>>& Blocks() { return m_Blockers; }
    // Sets all four text IDs in one call, where 0 stands for no text. Returns the object so that
    // calls can be chained.
    Object& Texts(int name, int hint, int text, int blocking) {
        m_ItemNameTextID = name;
        m_ActivationHintTextID = hint;
        m_ActivationTextTextID = text;
        m_BlockingTextID = blocking;
        return *this;
    }
    // An object that needs an item must also have an activation hint, which is what
    // LockedWithoutReason below lacks.
    Object& Needs(const std::string& item) {
        m_ActivationItemID = item;
        return *this;
    }
};

// Runs the whole level check but keeps only faults whose message contains the given word, since
// such bare objects may give rise to others. Lines stay in the order the check reported them, as
// "path: message".
std::vector<std::string> Faults(engine::World& world, const std::string& about) {
    std::vector<LevelFault> faults;
    CheckLevel(world, faults);
    std::vector<std::string> lines;
    for (const LevelFault& f : faults)
        if (f.what.find(about) != std::string::npos) lines.push_back(f.path + ": " + f.what);
    return lines;
}

} // namespace

TEST(LevelCheckObjects, ObjectsThatControlEachOtherInALoopAreReportedOncePerLoop) {
    engine::World world({.contentDir = HORROR_CONTENT_DIR});
    std::map<std::string, Object*> o;
    // The expected lists rely on this order. The loop A, B, C is reported once, under A, which was
    // created first, and not again under B or C.
    for (const char* name : {"Self", "A", "B", "C", "Switch", "Left", "Right", "Lamp"})
        o[name] = world.CreateObject(name)->AddComponent<Object>();
    // The shortest loop, an object that controls itself, has its own wording and names no other
    // objects.
    o["Self"]->Controls() = {o["Self"]};
    o["A"]->Controls() = {o["B"]};
    o["B"]->Controls() = {o["C"]};
    o["C"]->Controls() = {o["A"]};
    // Two ways to one object is no loop.
    o["Switch"]->Controls() = {o["Left"], o["Right"]};
    o["Left"]->Controls() = {o["Lamp"]};
    o["Right"]->Controls() = {o["Lamp"]};
    EXPECT_EQ(Faults(world, "control"),
              (std::vector<std::string>{
                  "Self: interactive object among the objects it controls",
                  "A: interactive object that controls itself through B, C, which control each other in a loop"}));
}

TEST(LevelCheckObjects, AnObjectWithoutTheTextsItShowsIsReported) {
    // 530 Door, 601 the locked hint, 653 Unlock; 9999 names no text.
    engine::World world({.contentDir = HORROR_CONTENT_DIR});
    auto add = [&world](const char* name) { return world.CreateObject(name)->AddComponent<Object>(); };
    add("Door")->Texts(530, 0, 0, 0);
    add("LockedDoor")->Needs("key").Texts(530, 601, 653, 0);
    add("Nameless")->Texts(0, 0, 0, 0);
    add("LockedWithoutReason")->Needs("key").Texts(530, 0, 653, 0);
    add("UnknownName")->Texts(9999, 0, 0, 0);
    // Has the same texts as Door, which is not reported. The difference is that Barred lists it as
    // a blocker, so it needs a blocking text, and the fault is reported on Bolt rather than on
    // Barred.
    Object* bolt = add("Bolt");
    bolt->Texts(530, 0, 0, 0);
    Object* barred = add("Barred");
    barred->Texts(530, 601, 0, 0).Blocks() = {bolt};
    EXPECT_EQ(Faults(world, "texts"),
              (std::vector<std::string>{
                  "Nameless: interactive object missing texts (name): the player is shown nothing there",
                  "LockedWithoutReason: interactive object missing texts (activation hint): the player is "
                  "shown nothing there",
                  "UnknownName: interactive object missing texts (name): the player is shown nothing there",
                  "Bolt: interactive object missing texts (blocking text): the player is shown nothing there"}));
}
