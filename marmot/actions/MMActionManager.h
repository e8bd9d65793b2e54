#pragma once
// Holds the running actions of every node and steps them once per frame.
// Actions may add and remove actions (their own included) while they step:
// the entry being processed and the action being stepped are kept alive
// until their turn ends.
#include "marmot/cocoa/MMObject.h"

#include <unordered_map>

namespace marmot {

class MMAction;
class MMNode;
struct _mmArray;

// One target's running actions, in the order they were added.
struct _hashElement {
    _mmArray* actions;       // owned; retains its actions
    MMObject* target;        // retained
    unsigned int actionIndex;
    MMAction* currentAction;
    bool currentActionSalvaged;
    bool paused;
    // Insertion order of the table.
    _hashElement* prev;
    _hashElement* next;
};

class MMActionManager : public MMObject {
public:
    MMActionManager();
    ~MMActionManager() override;

    // Starts the action on the target. `paused` only counts for a target
    // that has no running actions yet.
    void addAction(MMAction* pAction, MMNode* pTarget, bool paused);
    void removeAllActions();
    void removeAllActionsFromTarget(MMObject* pTarget);
    // Removing never calls the action's stop().
    void removeAction(MMAction* pAction);
    void removeActionByTag(unsigned int tag, MMObject* pTarget);
    MMAction* getActionByTag(unsigned int tag, MMObject* pTarget);
    unsigned int numberOfRunningActionsInTarget(MMObject* pTarget);

    void pauseTarget(MMObject* pTarget);
    void resumeTarget(MMObject* pTarget);

    // The per-frame pass; the director registers it at the lowest priority.
    void update(float dt) override;

protected:
    void removeActionAtIndex(unsigned int uIndex, _hashElement* pElement);
    void deleteHashElement(_hashElement* pElement);
    void actionAllocWithHashElement(_hashElement* pElement);
    _hashElement* find(MMObject* pTarget);

    std::unordered_map<MMObject*, _hashElement*> m_table;
    _hashElement* m_pFirst;
    _hashElement* m_pLast;
    _hashElement* m_pCurrentTarget;
    bool m_bCurrentTargetSalvaged;
};

} // namespace marmot
