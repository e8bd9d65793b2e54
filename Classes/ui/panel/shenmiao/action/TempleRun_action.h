#pragma once

#include <functional>
#include <string>

#include <vector>

#include "Classes/ui/tips/TipLayer.h"
#include "extensions/MarmotStudio/Armature/animation/MMArmatureAnimation.h"

namespace marmot {
class MMNode;
}  // namespace marmot

// The temple's effect layer, a popup: plays the temple's armature effects
// (each effect's data loaded once, until removeAllRes), the sound of each
// effect, and turns the end of some effects into the task loop's next step.
// An effect's node tag says what its end means: 250 looping scenery, 251 the
// end of a mini-game (the task is reported done), 252 the guide highlight,
// 253 thank-you (Cbk runs, the layer closes), 254 fire. The shake and swipe
// games derive from it. Main thread only.
class TempleRun_action : public TipLayer {
public:
    enum Tag { kTagScenery = 250, kTagFinish = 251, kTagShine = 252, kTagThanks = 253, kTagFire = 254 };

    TempleRun_action() = default;
    ~TempleRun_action() override = default;
    static TempleRun_action* create();
    bool init() override;
    // LockTouch true: a modal popup swallowing every touch; false: a plain
    // layer that blocks nothing.
    void onEnter() override;
    void onExit() override;

    // Loads an effect's data once (a refused name loads nothing).
    static void initRes(const std::string& name);
    // "image/ui/shenmiao/eft/<name>/<name>.ExportJson".
    static std::string fullName(const std::string& name);
    // Unloads every loaded effect.
    static void removeAllRes();
    // Effect names and picture codes from the tables must be plain names:
    // no "/", no "..", not empty. Others are refused with a log line.
    static bool isPlainName(const std::string& name, const char* what);
    // The loaded effects, in load order (tests).
    static const std::vector<std::string>& loadedRes();

    // A new playing armature (autoreleased), or null for a refused or
    // unknown name; with the end event, onArmatureOver hears its loops end.
    marmot::extension::MMArmature* createArmature(const std::string& name, bool withEndEvent);
    // Plays an effect as `node`'s child with `tag` (replacing the child of
    // that tag), with its sound; tags 251 and 253 hear their end.
    void runArmature(marmot::MMNode* node, const std::string& name, int tag);
    // The mini-games' effects: 1 shake hint, 2 slash, 3 ground (all 250),
    // 4 finishing strike (251).
    void runArmature(marmot::MMNode* node, int kind);
    void runFire(marmot::MMNode* node);
    void runThankful();
    void runShine();
    static std::string shineName() { return "eft_jiemian_xinshouyindao"; }
    // The sound of an effect by its name; none for names without one.
    static void optActionSound(const std::string& name);
    // Closes the layer and sends "CompleteNormalTempleTask <index>".
    void removeAnimation();
    // Only the loop-complete event counts: 251 reports the task, 253 runs
    // Cbk and closes the layer.
    virtual void onArmatureOver(marmot::extension::MMArmature* armature,
                                marmot::extension::MovementEventType eventType, const char* movementId);

    const std::function<void()>& getCbk() const { return m_cbk; }
    void setCbk(std::function<void()> cbk) { m_cbk = std::move(cbk); }
    bool getLockTouch() const { return m_lockTouch; }
    void setLockTouch(bool lock) { m_lockTouch = lock; }

private:
    std::function<void()> m_cbk;
    bool m_lockTouch = true;
};
