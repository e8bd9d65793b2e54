/*
 * Plays the temple's armature effects and reacts when the closing ones end. runArmature replaces
 * the child with the same tag, has createArmature load the effect's file on first use, adds the
 * armature and starts its sound. The finish and thanks tags also register onArmatureOver, which
 * removes this layer and then either sends the task's completion message or has run the stored
 * callback. The list of loaded names is shared by all instances and lasts until removeAllRes.
 */
#include "Classes/ui/panel/shenmiao/action/TempleRun_action.h"

#include <algorithm>

#include "Classes/framework/helper/AutoLayer.h"
#include "Classes/main/GameManager.h"
#include "Classes/main/manager/MediaManager.h"
#include "Classes/main/manager/TempleManager.h"
#include "extensions/MarmotStudio/Armature/MMArmature.h"
#include "extensions/MarmotStudio/Armature/utils/MMArmatureDataManager.h"
#include "marmot/platform/MMCommon.h"

using marmot::extension::MMArmature;
using marmot::extension::MovementEventType;

namespace {

// A function-local static, created on first use and shared by every layer, so an effect loaded by
// one is known to the others.
std::vector<std::string>& loaded()
{
    static std::vector<std::string> names;
    return names;
}

// The temple's effects and the interface sound each plays when it starts
// (an index of the sound table; -1: none).
struct EffectSound {
    const char* name;
    int sound;
};
const EffectSound kEffects[] = {
    {"eft_xitong_caifu", 14},     {"eft_xitong_eba", -1},       {"eft_xitong_emo", -1},
    {"eft_xitong_fengshou", 13},  {"eft_xitong_haizi", 17},     {"eft_xitong_hua", -1},
    {"eft_xitong_huadibu", -1},   {"eft_xitong_huagongji", 21}, {"eft_xitong_jiankang", 19},
    {"eft_xitong_jianshang", -1}, {"eft_xitong_linghun", -1},   {"eft_xitong_pingan", 15},
    {"eft_xitong_shengli", 18},   {"eft_xitong_tanguan", -1},   {"eft_xitong_xiayu", 12},
    {"eft_xitong_yao", -1},       {"eft_xitong_yingyuan", 16},  {"eft_xitong_ganen", 20},
    {"effect_shenmiao", -1},
};

}  // namespace

TempleRun_action* TempleRun_action::create()
{
    auto* layer = new TempleRun_action();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool TempleRun_action::init()
{
    return TipLayer::init();
}

void TempleRun_action::onEnter()
{
    // onExit tests the same flag to undo the matching base call, so m_lockTouch must not change
    // while the layer is on stage.
    if (m_lockTouch)
        TipLayer::onEnter();
    else
        marmot::MMLayer::onEnter();
    marmot::MMLog("神殿创建TempleRun_action");
    setTouchEnabled(true);
}

void TempleRun_action::onExit()
{
    if (m_lockTouch)
        TipLayer::onExit();
    else
        marmot::MMLayer::onExit();
}

// The name becomes part of a file path, so an empty one or one with a slash or two dots in a row,
// such as "a/b", is logged and refused.
bool TempleRun_action::isPlainName(const std::string& name, const char* what)
{
    if (!name.empty() && name.find('/') == std::string::npos && name.find("..") == std::string::npos) return true;
    marmot::MMLog("Temple: %s \"%s\" is not a plain name; refused", what, name.c_str());
    return false;
}

// Folder and file share the name: "eft_xitong_yao" gives
// "image/ui/shenmiao/eft/eft_xitong_yao/eft_xitong_yao.ExportJson".
std::string TempleRun_action::fullName(const std::string& name)
{
    return "image/ui/shenmiao/eft/" + name + "/" + name + ".ExportJson";
}

const std::vector<std::string>& TempleRun_action::loadedRes()
{
    return loaded();
}

void TempleRun_action::initRes(const std::string& name)
{
    if (!isPlainName(name, "effect")) return;
    if (std::find(loaded().begin(), loaded().end(), name) != loaded().end()) return;
    marmot::extension::MMArmatureDataManager::sharedArmatureDataManager()->addArmatureFileInfo(fullName(name).c_str());
    // Kept even when the file is missing, so the load is not tried again.
    loaded().push_back(name);
}

void TempleRun_action::removeAllRes()
{
    // Unloads by the same path that initRes loaded; clearing the list afterwards lets a later
    // initRes load the effect again.
    for (const std::string& name : loaded())
        marmot::extension::MMArmatureDataManager::sharedArmatureDataManager()->removeArmatureFileInfo(
            fullName(name).c_str());
    loaded().clear();
}

MMArmature* TempleRun_action::createArmature(const std::string& name, bool withEndEvent)
{
    if (!isPlainName(name, "effect")) return nullptr;
    initRes(name);
    MMArmature* armature = MMArmature::create(name.c_str());
    if (armature == nullptr) {
        marmot::MMLog("TempleRun_action: no effect \"%s\"", name.c_str());
        return nullptr;
    }
    // The armature calls back into this layer, so the layer has to be alive while such an effect
    // plays.
    if (withEndEvent)
        armature->getAnimation()->setMovementEventCallFunc(this,
                                                           movementEvent_selector(TempleRun_action::onArmatureOver));
    armature->getAnimation()->playWithIndex(0, -1, -1, -1, 10000);
    return armature;
}

void TempleRun_action::runArmature(marmot::MMNode* node, const std::string& name, int tag)
{
    if (node == nullptr) return;
    // Keeps one effect per tag in a node. The old one goes first, so a name that fails to load
    // leaves the node without an effect under that tag.
    if (node->getChildByTag(tag)) node->removeChildByTag(tag, true);
    MMArmature* armature = createArmature(name, tag == kTagFinish || tag == kTagThanks);
    if (armature == nullptr) return;
    armature->setTag(tag);
    node->addChild(armature);
    if (name == shineName()) armature->setPositionY(armature->getPositionY() + AutoLayer::shared()->getGlobalOffset());
    // Reached only when the armature exists, so a missing effect makes no sound either.
    optActionSound(name);
}

void TempleRun_action::runArmature(marmot::MMNode* node, int kind)
{
    // Kinds 1 to 3 share the scenery tag and so replace one another in the same node. Kind 4 uses
    // the finish tag, whose end completes the task. Other kinds do nothing.
    switch (kind) {
    case 1: runArmature(node, "eft_xitong_yao", kTagScenery); break;
    case 2: runArmature(node, "eft_xitong_hua", kTagScenery); break;
    case 3: runArmature(node, "eft_xitong_huadibu", kTagScenery); break;
    case 4: runArmature(node, "eft_xitong_huagongji", kTagFinish); break;
    default: break;
    }
}

void TempleRun_action::runFire(marmot::MMNode* node)
{
    runArmature(node, "effect_shenmiao", kTagFire);
}

void TempleRun_action::runThankful()
{
    runArmature(this, "eft_xitong_ganen", kTagThanks);
}

void TempleRun_action::runShine()
{
    runArmature(this, shineName(), kTagShine);
}

void TempleRun_action::optActionSound(const std::string& name)
{
    // Stops at the first matching name: "eft_xitong_caifu" plays sound 14, while "eft_xitong_yao"
    // has -1 and stays silent, as does a name not in the table.
    for (const EffectSound& effect : kEffects) {
        if (name != effect.name) continue;
        if (effect.sound >= 0) MediaManager::shareManager()->playVoiceWithType(effect.sound);
        return;
    }
}

void TempleRun_action::removeAnimation()
{
    // The parent may hold the last reference; this one keeps the layer alive until the message has
    // been sent.
    retain();
    removeFromParentAndCleanup(true);
    GameManager::shareManager()->sendMessage(
        "CompleteNormalTempleTask " + TempleManager::shareManager()->getTempleTaskIndex(), false);
    release();
}

void TempleRun_action::onArmatureOver(MMArmature* armature, MovementEventType eventType, const char*)
{
    // Other movement events, such as the start, are ignored; the effect counts as over when its
    // first loop completes.
    if (eventType != marmot::extension::MOVEMENT_LOOP_COMPLETE || armature == nullptr) return;
    const int tag = armature->getTag();
    if (tag != kTagFinish && tag != kTagThanks) return;
    // The armature is inside its own update: it lives until the frame ends.
    armature->retain();
    armature->autorelease();
    if (tag == kTagFinish) {
        armature->removeFromParentAndCleanup(true);
        // Nothing may touch the layer after this call, as its closing release can destroy it.
        removeAnimation();
    } else {
        // Keeps the layer valid through the callback, which may itself remove it; the removal
        // below then finds no parent and has no effect.
        retain();
        armature->removeFromParentAndCleanup(true);
        // Cleared first: the call may open what removes this layer.
        std::function<void()> cbk = std::move(m_cbk);
        m_cbk = nullptr;
        if (cbk) cbk();
        removeFromParentAndCleanup(true);
        release();
    }
}
