/*
 * Gives the campaign rows their shared behaviour over two retained nodes, either of which may be
 * null. The look helpers find their widgets by child tag and do nothing when one is missing, so a
 * kind of row may lack parts. The rule checks read the level records and the player's stamina and
 * VIP level afresh on each call, so a row's look is only as recent as its last update. An attack
 * runs from the stamina check through the id check to the server command, and a failed check ends
 * it there.
 */
#include "Classes/ui/panel/task/cellEx/TaskCellEx.h"

#include <cstdlib>
#include <string>

#include "Classes/framework/Singleton.h"
#include "Classes/main/AnalyticsTracker.h"
#include "Classes/main/GameInfo.h"
#include "Classes/main/GameManager.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/manager/TaskManager.h"
#include "Classes/main/object/Person.h"
#include "Classes/main/object/TaskLevel.h"
#include "Classes/main/object/TaskScene.h"
#include "Classes/ui/panel/messagebox/MessageBoxManager.h"
#include "Classes/ui/uiMain/UILoadingOfLocal.h"
#include "extensions/GUI/MMControlExtension/MMScale9Sprite.h"
#include "marmot/MMMacros.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"
#include "marmot/support/MMNotificationCenter.h"

namespace {

// Must differ from tags 0 (the menu) and 1 (the caption), which are looked up in the same node.
constexpr int kMarkerTag = 250;

// Returns null after logging when the frame is not in the cache, so callers must test the result.
marmot::MMSpriteFrame* frame(const char* name)
{
    marmot::MMSpriteFrame* found = marmot::MMSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(name);
    if (found == nullptr) marmot::MMLog("TaskCellEx: no sprite frame %s", name);
    return found;
}

// Reads leading digits only: "12a" gives 12, and text without digits gives 0.
int number(const std::string& text)
{
    return static_cast<int>(std::strtol(text.c_str(), nullptr, 10));
}

}  // namespace

TaskCellEx::~TaskCellEx()
{
    MM_SAFE_RELEASE(m_mainNode);
    MM_SAFE_RELEASE(m_menuNode);
}

marmot::MMNode* TaskCellEx::getMainNode()
{
    return m_mainNode;
}

void TaskCellEx::setMainNode(marmot::MMNode* node)
{
    if (node == m_mainNode) return;
    // The new node is retained before the old one is released, so a node kept alive only through
    // the old one survives the swap. Null is accepted and just clears the field.
    MM_SAFE_RETAIN(node);
    MM_SAFE_RELEASE(m_mainNode);
    m_mainNode = node;
}

marmot::MMNode* TaskCellEx::getMenuNode()
{
    return m_menuNode;
}

void TaskCellEx::setMenuNode(marmot::MMNode* node)
{
    if (node == m_menuNode) return;
    // Same order as in setMainNode: retain first, then release.
    MM_SAFE_RETAIN(node);
    MM_SAFE_RELEASE(m_menuNode);
    m_menuNode = node;
}

void TaskCellEx::iconClick(marmot::MMObject*) {}

int TaskCellEx::playerStamina()
{
    Person* person = PersonManager::shareManager()->getMe();
    return person ? number(person->stamina) : 0;
}

int TaskCellEx::playerVip()
{
    Person* person = PersonManager::shareManager()->getMe();
    return person ? number(person->vip) : 0;
}

void TaskCellEx::toast(const char* text)
{
    Singleton<MessageBoxManager>::getInstance()->setDynamicMsg(text);
}

marmot::MMNode* TaskCellEx::captionLabel()
{
    return m_menuNode ? m_menuNode->getChildByTag(1) : nullptr;
}

void TaskCellEx::setCaption(const char* text, int r, int g, int b, float fontSize)
{
    auto* label = dynamic_cast<marmot::MMLabelTTF*>(captionLabel());
    // Also covers a missing menu node, since the cast of a null pointer gives null.
    if (label == nullptr) return;
    label->setColor(marmot::mmc3(r, g, b));
    label->disableStroke();
    // The default size of 0 keeps whatever size the label has now.
    if (fontSize > 0) label->setFontSize(fontSize);
    label->setString(text);
}

void TaskCellEx::optAttackBtn(bool enabled)
{
    marmot::MMNode* menu = m_menuNode ? m_menuNode->getChildByTag(0) : nullptr;
    marmot::MMArray* items = menu ? menu->getChildren() : nullptr;
    // The button is the first item of the menu with tag 0, not a direct child of the menu node.
    auto* button = items && items->count() > 0 ? dynamic_cast<marmot::MMMenuItemImage*>(items->objectAtIndex(0))
                                               : nullptr;
    if (button == nullptr) return;
    marmot::MMSpriteFrame* normal = frame(enabled ? "bt_normal_001.png" : "bt_disable_001.png");
    marmot::MMSpriteFrame* selected = frame(enabled ? "bt_down_001.png" : "bt_disable_001.png");
    // A frame that was not found leaves the button's former image in place.
    if (normal) button->setNormalSpriteFrame(normal);
    if (selected) button->setSelectedSpriteFrame(selected);
    // Set on every call because TaskCellExBtn::setData puts its button at scale 1.0.
    button->setScale(0.6f);
}

void TaskCellEx::optDiamondBtn(bool show)
{
    if (m_menuNode == nullptr) return;
    // The marker is found by its tag instead of being remembered, so repeated calls neither add a
    // second one nor remove one twice.
    marmot::MMNode* marker = m_menuNode->getChildByTag(kMarkerTag);
    if (show && marker == nullptr) {
        marmot::MMSprite* sprite = marmot::MMSprite::createWithSpriteFrameName("bg_016.png");
        if (sprite == nullptr) return;
        // Uses the unscaled width: a sprite 60 wide is placed at x = 25.
        sprite->setPositionX(sprite->getContentSize().width / 2 - 5);
        sprite->setScale(0.8f);
        m_menuNode->addChild(sprite, 0, kMarkerTag);
    } else if (!show && marker != nullptr) {
        marker->removeFromParentAndCleanup(true);
    }
}

void TaskCellEx::optBackground(int difficulty)
{
    static const char* const kBackgrounds[] = {"image/ui/task/disable/bg_fuben_002.png",
                                               "image/ui/task/disable/bg_fuben_003.png",
                                               "image/ui/task/disable/bg_fuben_004.png"};
    auto* background =
        m_mainNode ? dynamic_cast<marmot::extension::MMScale9Sprite*>(m_mainNode->getChildByTag(3)) : nullptr;
    if (background == nullptr) return;
    // A row of unknown difficulty shows the plain background rather than
    // keeping whatever a reused row showed before.
    const int index = difficulty >= 0 && difficulty <= 2 ? difficulty : 0;
    background->initWithFile(kBackgrounds[index]);
    // Loading the file sets the sprite up anew, so the stretch to the row's size has to come after
    // it.
    if (m_mainNode->getParent()) background->setPreferredSize(m_mainNode->getParent()->getContentSize());
}

bool TaskCellEx::canAttack(TaskLevel* level)
{
    // A beaten level stays open whatever the state of the level before it.
    if (level->star != "0") return true;
    // Relies on consecutive ids: unbeaten level 12 is open when level 11 has a star, or when there
    // is no level 11.
    TaskLevel* before = TaskManager::shareManager()->getTaskLevelByID(number(level->id) - 1);
    return before == nullptr || before->star != "0";
}

bool TaskCellEx::allStar(TaskScene* scene)
{
    marmot::MMArray* levels = scene ? scene->getLvList() : nullptr;
    if (levels == nullptr) return true;
    marmot::MMObject* object = nullptr;
    MMARRAY_FOREACH(levels, object)
    {
        auto* level = static_cast<TaskLevel*>(object);
        // The exploration level is left out because it opens only once this check passes; counting
        // it would keep it shut.
        if (!level->isExplore() && level->star != "3") return false;
    }
    return true;
}

bool TaskCellEx::cannotOpt(TaskLevel* level)
{
    // True for either reason alone; a caller that must tell them apart also needs cannotOptAnyhow.
    return level->attackCountToday == level->dailyLimit || playerStamina() <= 0;
}

bool TaskCellEx::cannotOptAnyhow(TaskLevel* level)
{
    // With the day's attempts used up, an ordinary level gives false at VIP 2 and true at VIP 1.
    // Lack of stamina alone never makes this true.
    return level->attackCountToday == level->dailyLimit && (level->isExplore() || playerVip() < 2);
}

void TaskCellEx::optWithStamina(TaskLevel* level)
{
    // Comes before anything is recorded or sent, so a player without stamina only gets the
    // purchase prompt.
    if (playerStamina() < 1) {
        marmot::MMNotificationCenter::sharedNotificationCenter()->postNotification("UIBuyStamina", nullptr);
        return;
    }
    // A downloaded table must not add arguments to a command.
    if (!TaskManager::isCommandId(level->id)) {
        marmot::MMLog("TaskCellEx: level row \"%s\" (%s) has no plain id; nothing sent", level->id.c_str(),
                      level->name.c_str());
        return;
    }
    // Stored before the command goes out, so the current level is already known when a reply is
    // handled.
    GameInfo::getInstance()->CurLevelId = level->id;
    GameManager::shareManager()->sendMessage("AttackLevel " + level->id, false);
    Singleton<UILoadingOfLocal>::getInstance()->setLoading(true, false);
    // The account may be null; the attack has been sent by then and does not depend on it.
    if (AnalyticsRecorder::Account* account = AnalyticsTracker::getInstance()->getAccount()) {
        account->onMissionBegin(level->id);
    }
}
