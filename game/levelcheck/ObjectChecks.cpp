// What the interactive objects hold on their own: the objects they control, and the texts the
// player is shown when looking at one, when it refuses a use and when a use succeeds.
#include <algorithm>

#include "game/core/text/LocalizationManager.h"
#include "game/levelcheck/LevelScan.h"
#include "game/world/InteractiveObject.h"

namespace game {

namespace levelcheck {

namespace {

// The loops among "controls" (Tarjan's strongly connected components): each group of objects
// that reach one another, or a single object among the objects it controls.
class Loops {
public:
    explicit Loops(const std::vector<InteractiveObject*>& objects) : m_Objects(objects) {
        m_Index.assign(objects.size(), -1);
        m_Low.assign(objects.size(), 0);
        m_OnStack.assign(objects.size(), false);
        for (size_t i = 0; i < objects.size(); ++i)
            if (m_Index[i] < 0) Visit(static_cast<int>(i));
    }

    // Each loop's objects in hierarchy order, the loops in the order of their first object.
    std::vector<std::vector<int>> found;

private:
    int IndexOf(const InteractiveObject* o) const {
        const auto it = std::find(m_Objects.begin(), m_Objects.end(), o);
        return it == m_Objects.end() ? -1 : static_cast<int>(it - m_Objects.begin());
    }

    void Visit(int v) {
        m_Index[v] = m_Low[v] = m_Next++;
        m_Stack.push_back(v);
        m_OnStack[v] = true;
        bool self = false;
        for (const engine::Ref<InteractiveObject>& ref : m_Objects[v]->RemotelyControlledItems()) {
            const int w = IndexOf(ref.Get());
            if (w < 0) continue;
            self = self || w == v;
            if (m_Index[w] < 0) {
                Visit(w);
                m_Low[v] = std::min(m_Low[v], m_Low[w]);
            } else if (m_OnStack[w]) {
                m_Low[v] = std::min(m_Low[v], m_Index[w]);
            }
        }
        if (m_Low[v] != m_Index[v]) return;
        std::vector<int> group;
        int w;
        do {
            w = m_Stack.back();
            m_Stack.pop_back();
            m_OnStack[w] = false;
            group.push_back(w);
        } while (w != v);
        if (group.size() > 1 || self) {
            std::sort(group.begin(), group.end());
            found.insert(std::upper_bound(found.begin(), found.end(), group,
                                          [](const auto& a, const auto& b) { return a.front() < b.front(); }),
                         std::move(group));
        }
    }

    const std::vector<InteractiveObject*>& m_Objects;
    std::vector<int> m_Index, m_Low, m_Stack;
    std::vector<bool> m_OnStack;
    int m_Next = 0;
};

} // namespace

void CheckControlLoops(LevelScan& scan) {
    const std::vector<InteractiveObject*> objects = scan.All<InteractiveObject>();
    for (const std::vector<int>& loop : Loops(objects).found) {
        const InteractiveObject& first = *objects[loop.front()];
        if (loop.size() == 1) {
            scan.Report(first.gameObject(), "interactive object among the objects it controls");
            continue;
        }
        std::string others;
        for (size_t i = 1; i < loop.size(); ++i)
            others += (i > 1 ? ", " : "") + objects[loop[i]]->gameObject().GetPath();
        scan.Report(first.gameObject(), "interactive object that controls itself through " + others +
                                            ", which control each other in a loop");
    }
}

void CheckObjectTexts(LevelScan& scan) {
    LocalizationManager& texts = LocalizationManager::Of(scan.world);
    // Every language holds the same ids; without one loaded every text would read as missing.
    if (texts.currentLanguage().empty()) texts.Load("cn");
    const std::vector<InteractiveObject*> objects = scan.All<InteractiveObject>();
    std::vector<const InteractiveObject*> blockers;
    for (const InteractiveObject* o : objects)
        for (const engine::Ref<InteractiveObject>& b : o->Blockers())
            if (b.Get()) blockers.push_back(b.Get());
    for (const InteractiveObject* o : objects) {
        // A refused use shows the hint, so anything that can refuse the player needs one: an item it
        // waits for, a blocker, or another object that works it. What a use did is said when the use
        // unlocks the object or finishes it.
        const bool needsItem = !o->ActivationItemID().empty();
        const bool mayRefuse = needsItem || !o->Blockers().empty() || o->IsRemotelyControlled();
        const bool blocks = std::find(blockers.begin(), blockers.end(), o) != blockers.end();
        std::string missing;
        auto need = [&missing](bool needed, const std::string& text, const char* what) {
            if (needed && text.empty()) missing += (missing.empty() ? "" : ", ") + std::string(what);
        };
        need(true, o->ItemName(), "name");
        need(mayRefuse, o->ActivationHint(), "activation hint");
        need(needsItem || o->FinishAfterActivation(), o->ActivationText(), "activation text");
        need(blocks, o->BlockingText(), "blocking text");
        if (!missing.empty())
            scan.Report(o->gameObject(),
                        "interactive object missing texts (" + missing + "): the player is shown nothing there");
    }
}

} // namespace levelcheck

} // namespace game
