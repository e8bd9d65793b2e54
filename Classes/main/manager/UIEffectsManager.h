#ifndef CLASSES_MAIN_MANAGER_UIEFFECTSMANAGER_H
#define CLASSES_MAIN_MANAGER_UIEFFECTSMANAGER_H

#include <functional>
#include <string>
#include <vector>

#include "extensions/MarmotStudio/Armature/animation/MMArmatureAnimation.h"
#include "marmot/cocoa/MMObject.h"

namespace marmot {
class MMNode;
namespace extension {
class MMArmature;
}
}  // namespace marmot
class UIMain;

// Plays the interface's celebration and highlight effects by number
// (armatures from "image/effects/<name>/<name>.ExportJson"): loads a kind's
// file once, makes the armature, places it, plays its first movement and,
// unless the caller passes its own movement callback, removes it when it has
// played once. Looping effects stay as long as the node that holds them.
// Effects 7 and 12 open an empty popup of their own, closed when they end.
// Main thread only.
class UIEffectsManager : public marmot::MMObject {
public:
    typedef marmot::extension::SEL_MovementEventCallFunc MovementCallback;

    // The instance, made on the first call and kept for the process.
    static UIEffectsManager* shareManager();
    // Tests: unloads what the instance loaded and forgets it.
    static void destroyForTests();

    // The main scene (not retained); start-up records it.
    void registeredUIMain(UIMain* main) { m_main = main; }
    UIMain* getUIMain() const { return m_main; }

    // Plays effect `number` (0 to 19 except 5 and 6) on `node`. With a
    // callback, it is called on `node` for the movement events and the caller
    // removes the armature; `onParent` adds the effect to the node's parent.
    void playEffect(int number, marmot::MMNode* node, MovementCallback callback, bool loop, bool onParent);
    // Loads a kind's file unless it is loaded already.
    void initRes(int kind);
    // "image/effects/<name>/<name>.ExportJson".
    std::string fullName(const char* name);
    // The manager's own movement callback: a completed effect goes away.
    void onArmatureOver(marmot::extension::MMArmature* armature, marmot::extension::MovementEventType type,
                        const char* movement);
    // Unloads every loaded kind.
    void removeAllRes();
    // Dims the screen with an empty popup (tag 211) in the popup stack.
    void addGrayBg();
    void removeGrayBg();

    // The kinds loaded so far, in loading order.
    const std::vector<int>& getLoadedKinds() const { return m_loadedKinds; }

    // Plays an interface sound by its index (the music and sound manager
    // installs it); effects play silently until then.
    using SoundPlayer = std::function<void(int sound)>;
    static void setSoundPlayer(SoundPlayer player);

    // Tags of the popups the manager opens.
    static const int kGrayBgTag = 211;

private:
    UIEffectsManager() = default;
    ~UIEffectsManager() override;

    UIMain* m_main = nullptr;
    std::vector<int> m_loadedKinds;
};

#endif
