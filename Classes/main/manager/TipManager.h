#ifndef CLASSES_MAIN_MANAGER_TIPMANAGER_H
#define CLASSES_MAIN_MANAGER_TIPMANAGER_H

#include "Classes/framework/Singleton.h"

namespace marmot {
class MMNode;
}
class AllInfoLayer;
class TipLayer;

// The popup stack: every open popup is a child of one container layer, and a
// popup later in child order is asked for touches first (its priority is at
// least 100 below the one before it, starting at -2048). Reached through
// Singleton<TipManager>::getInstance(); main thread only.
class TipManager {
public:
    static constexpr int kFirstPriority = -2048;
    static constexpr int kPriorityStep = 100;

    TipManager() = default;
    ~TipManager();

    // The container, made and retained on the first call.
    AllInfoLayer* getContainer();
    // Adds a popup (one placed at y = 480 moves by the screen's global offset)
    // and renumbers the stack. Without a container nothing happens.
    void addTip(TipLayer* tip);
    // Hands out kFirstPriority, then 100 less per popup in child order, never
    // raising a popup's current priority.
    void updateTipTouchPriority();
    // Borrowed; null when no child has the tag or there is no container.
    marmot::MMNode* getTipByTag(int tag);
    void removeTipByTag(int tag);
    void removeAllTips();
    // Empties, releases and forgets the container (it stays in its parent);
    // the next getContainer makes a new one.
    void removeContainer();
    // The container's parent, the panel host; null before it is placed.
    marmot::MMNode* getHelpPage();

    bool hasContainer() const { return m_container != nullptr; }

private:
    AllInfoLayer* m_container = nullptr;
    float m_nextPriority = kFirstPriority;
};

#endif
