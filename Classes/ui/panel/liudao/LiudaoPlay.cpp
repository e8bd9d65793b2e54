/*
 * Draws one tower floor from LiudaoManager's state and turns taps into notifications or a server
 * message. An attack tap only posts a request; its outcome comes back through the manager's
 * fields, and the refresh notification then redraws the attacked difficulty and the counters
 * without rebuilding the buttons. What links the two is m_selectedIndex, set by the tap and
 * cleared on entry. A button's tag, 0 to 2, is also the index into the level list, the first-win
 * flags and the star history, so these must stay in the same order.
 */
#include "Classes/ui/panel/liudao/LiudaoPlay.h"

#include <cstdio>
#include <cstdlib>

#include "Classes/framework/Singleton.h"
#include "Classes/framework/utils/LayoutMember.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/GameManager.h"
#include "Classes/main/manager/LiudaoManager.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/object/Character.h"
#include "Classes/main/object/Liudao.h"
#include "Classes/main/object/Person.h"
#include "Classes/ui/panel/messagebox/MessageBoxManager.h"
#include "extensions/GUI/MMControlExtension/MMControlButton.h"
#include "marmot/MMMacros.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMInteger.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"
#include "marmot/support/MMNotificationCenter.h"

namespace {

// The touch dispatcher serves lower numbers first, so controls with this value get a touch ahead
// of handlers with higher ones.
const int kButtonPriority = -522;
// Also bounds the difficulty tags in optBtn and refresh, so a floor has as many difficulties as a
// rating has stars.
const int kStarSprites = 3;
const char* const kPortraitFolder = "image/element/character/renwu/";

// Child tags of a difficulty button.
enum { kHead = 0, kInfo = 1, kAward = 2, kAttack = 3, kStars = 4 };

LiudaoManager* manager()
{
    return LiudaoManager::shareManager();
}

marmot::MMSprite* spriteOf(marmot::MMNode* parent, int tag)
{
    // A missing child and a child of another type both give null, which showFrame accepts.
    return parent ? dynamic_cast<marmot::MMSprite*>(parent->getChildByTag(tag)) : nullptr;
}

// Re-initialises the sprite with a frame of the cache; a missing frame leaves it.
void showFrame(marmot::MMSprite* sprite, const std::string& frame)
{
    if (sprite == nullptr) return;
    if (marmot::MMSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(frame.c_str()) == nullptr) {
        marmot::MMLog("LiudaoPlay: no frame %s", frame.c_str());
        return;
    }
    // The existing sprite is reused instead of replaced, so it keeps its parent and tag and later
    // lookups by tag still find it.
    sprite->initWithSpriteFrameName(frame.c_str());
}

marmot::MMMenu* menuOf(marmot::MMNode* parent, int tag)
{
    return parent ? dynamic_cast<marmot::MMMenu*>(parent->getChildByTag(tag)) : nullptr;
}

void toast(const char* text)
{
    Singleton<MessageBoxManager>::getInstance()->setDynamicMsg(text);
}

}  // namespace

LiudaoPlay* LiudaoPlay::create()
{
    return make<LiudaoPlay>();
}

LiudaoPlay::~LiudaoPlay()
{
    MM_SAFE_RELEASE(m_infoNode);
    MM_SAFE_RELEASE(m_btnNode);
    MM_SAFE_RELEASE(m_reviveNode);
    MM_SAFE_RELEASE(m_plusNode);
    MM_SAFE_RELEASE(m_nextBtn);
    MM_SAFE_RELEASE(m_btnFont);
    // Drops the reference that setLvList took; the macro skips null, as when the view was never
    // entered.
    MM_SAFE_RELEASE(m_lvList);
}

bool LiudaoPlay::onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node)
{
    // Returning false tells the loader that the name was not taken here. The strings below have to
    // match the names in the layout, or the member stays null and the code using it skips its
    // part.
    if (target != this || name == nullptr) return false;
    const std::string member(name);
    if (member == "btnNode") bindLayoutMember(m_btnNode, node, name);
    else if (member == "infoNode") bindLayoutMember(m_infoNode, node, name);
    else if (member == "nextBtn") bindLayoutMember(m_nextBtn, node, name);
    else if (member == "plusNode") bindLayoutMember(m_plusNode, node, name);
    else if (member == "reviveNode") bindLayoutMember(m_reviveNode, node, name);
    else if (member == "btnFont") bindLayoutMember(m_btnFont, node, name);
    else return false;
    return true;
}

marmot::SEL_MenuHandler LiudaoPlay::onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name)
{
    if (target != this || name == nullptr) return nullptr;
    const std::string selector(name);
    if (selector == "onAtk") return menu_selector(LiudaoPlay::onAtk);
    if (selector == "onIcon") return menu_selector(LiudaoPlay::onIcon);
    return nullptr;
}

marmot::extension::SEL_CCControlHandler LiudaoPlay::onResolveCCBCCControlSelector(marmot::MMObject* target,
                                                                                   const char* name)
{
    if (target == this && name && std::string(name) == "onNext") return cccontrol_selector(LiudaoPlay::onNext);
    return nullptr;
}

void LiudaoPlay::onEnter()
{
    marmot::MMNode::onEnter();
    // Registered per entry and removed in onExit, so no refresh arrives in between; the next entry
    // reads the manager again anyway.
    marmot::MMNotificationCenter::sharedNotificationCenter()->addObserver(
        this, callfuncO_selector(LiudaoPlay::refresh), "UI_LIUDAO_REFRESH", nullptr);
    // Each entry shows a floor afresh: an attack tapped on an earlier floor
    // must not be written into this one's stars by a later refresh (a revive
    // purchase refreshes too).
    m_selectedIndex = -1;
    optBtnNode();
    optInfoNode();
    optReviveNode();
    optPlusNode();
    optNextBtn();
}

void LiudaoPlay::onExit()
{
    // The center does not retain its observers, so the registration has to end before this object
    // can be destroyed.
    marmot::MMNotificationCenter::sharedNotificationCenter()->removeAllObservers(this);
    marmot::MMNode::onExit();
}

// Passing null drops the current list. The new array is retained before the old one is released,
// and setting the same array again changes no count.
void LiudaoPlay::setLvList(marmot::MMArray* list)
{
    if (list == m_lvList) return;
    MM_SAFE_RETAIN(list);
    MM_SAFE_RELEASE(m_lvList);
    m_lvList = list;
}

// Pairs records and buttons by number: record 1 fills the child with tag 1. A record without such
// a child is skipped. The list is kept because onIcon looks up its award there later.
void LiudaoPlay::optBtnNode()
{
    setLvList(manager()->getLvAryByID(manager()->m_levelId));
    for (unsigned int i = 0; i < m_lvList->count(); ++i) {
        marmot::MMNode* button = m_btnNode ? m_btnNode->getChildByTag(static_cast<int>(i)) : nullptr;
        if (button) optBtn(button, static_cast<Liudao*>(m_lvList->objectAtIndex(i)));
    }
}

// Fills one difficulty from its record and from the manager's entries for the same tag. The level
// must not be null; missing child nodes are mostly tolerated, and their part is left as the layout
// has it.
void LiudaoPlay::optBtn(marmot::MMNode* button, Liudao* level)
{
    const int t = button->getTag();
    // The tag indexes m_firstWinTaken and m_historyStars below, so a value outside 0 to 2 must not
    // get past this line.
    if (t < 0 || t >= kStarSprites) return;
    PersonManager* people = PersonManager::shareManager();
    marmot::MMNode* head = button->getChildByTag(kHead);
    const std::string code = people->getNpcCodeByType(level->stance1);
    marmot::MMSprite* portrait = spriteOf(head, 1);
    showFrame(portrait, UIHelper::getCodeByType(3, code, kPortraitFolder));
    // Without a character for this type the quality background stays unchanged.
    if (Character* kind = people->getCharacterByType(level->stance1))
        UIHelper::setNpcQualityBgFrame(kind->quality, spriteOf(head, 0), portrait);

    marmot::MMNode* info = button->getChildByTag(kInfo);
    Person* me = people->getMe();
    marmot::MMArray* lineup = me ? me->getEquipNpcList(false, 1) : nullptr;
    // Shows the player's own lineup size, or 0 while there is no person or no lineup.
    setLabel(info, 0, "%d", lineup ? static_cast<int>(lineup->count()) : 0);
    if (auto* enemies = info ? dynamic_cast<marmot::MMLabelTTF*>(info->getChildByTag(1)) : nullptr)
        enemies->setString(UIHelper::shownFigure(level->npcCount).c_str());

    marmot::MMNode* award = button->getChildByTag(kAward);
    if (award) {
        award->setVisible(!manager()->m_firstWinTaken[t]);
        // The award text is parsed only if the award is still to be won and therefore visible.
        if (award->isVisible()) optAwardNode(award, level->awardStr);
    }

    // Zero means this difficulty is not beaten yet and shows the attack button; any other value
    // shows the stars in its place.
    const int stars = manager()->m_historyStars[t];
    marmot::MMNode* attack = button->getChildByTag(kAttack);
    marmot::MMNode* starNode = button->getChildByTag(kStars);
    if (attack) attack->setVisible(stars == 0);
    if (starNode) starNode->setVisible(stars != 0);
    if (stars == 0) {
        if (marmot::MMMenu* menu = menuOf(attack, 0)) {
            menu->setTouchPriority(kButtonPriority);
            // onAtk receives the menu item as sender, not this button, so the item has to carry
            // the difficulty's tag itself.
            if (menu->getChildrenCount() > 0)
                static_cast<marmot::MMNode*>(menu->getChildren()->objectAtIndex(0))->setTag(t);
        }
    } else if (starNode) {
        // The stored figure is divided by the difficulty's number, tag plus one: with tag 2 a
        // stored 6 lights 6 / 3 = 2 stars. Integer division drops a remainder.
        optStarNode(starNode, stars / (t + 1));
    }
}

void LiudaoPlay::optAwardNode(marmot::MMNode* node, const std::string& awardText)
{
    // The caller owns the returned object and must release it, which happens at the end, once icon
    // and quality have been read. Text that yields no award is logged and leaves the node as it
    // was.
    AwardV* award = UIHelper::getAwardV(awardText);
    if (award == nullptr) {
        marmot::MMLog("LiudaoPlay: no award in \"%s\"", awardText.c_str());
        return;
    }
    marmot::MMSprite* icon = spriteOf(node, 1);
    showFrame(icon, award->icon);
    UIHelper::setQualityBgFrame(award->quality, spriteOf(node, 0), icon);
    if (marmot::MMMenu* menu = menuOf(node, 2)) menu->setTouchPriority(kButtonPriority);
    award->release();
}

// Lights the sprites from tag 0 upwards: a count of 2 gives tags 0 and 1 the lit frame and tag 2
// the unlit one. Zero leaves all three unlit.
void LiudaoPlay::optStarNode(marmot::MMNode* node, int count)
{
    // The node has three star sprites; a larger value still lights three.
    if (count > kStarSprites) count = kStarSprites;
    for (int i = 0; i < kStarSprites; ++i) showFrame(spriteOf(node, i), i < count ? "bg_081.png" : "bg_082.png");
}

void LiudaoPlay::optInfoNode()
{
    showFloorCounters(m_infoNode);
}

void LiudaoPlay::optReviveNode()
{
    setLabel(m_reviveNode, 0, "%d", manager()->m_reviveTime);
    setLabel(m_reviveNode, 1, "%d", manager()->m_toThird);
    setLabel(m_reviveNode, 2, "%d", manager()->m_toFifth);
}

void LiudaoPlay::optPlusNode()
{
    showBuffPercents(m_plusNode);
}

// Takes the number from the group's text: "103" gives 3. The 0 for a missing row differs from 6,
// so inFloorEnd then depends on the floor index alone.
int LiudaoPlay::groupNumber() const
{
    Liudao* level = manager()->getLvByID(manager()->m_levelId);
    return level ? std::atoi(level->groupID.c_str()) - 100 : 0;
}

bool LiudaoPlay::inFloorEnd() const
{
    // At index 40, group "103" counts as a tier's end, while group "106" does not and so follows
    // the rules of an ordinary floor.
    return manager()->m_levelIndex == 40 && groupNumber() != 6;
}

bool LiudaoPlay::systemEnd() const
{
    if (!inFloorEnd()) return false;
    Liudao* level = manager()->getLvByID(manager()->m_levelId);
    // The group IDs are compared as text, so both must be written alike.
    return level && level->groupID == manager()->getMaxGroupId();
}

// One non-zero entry is enough: 0, 2, 0 makes the button active, while three zeros do not.
bool LiudaoPlay::nextBtnActive() const
{
    if (systemEnd()) return false;
    for (int stars : manager()->m_historyStars) {
        if (stars != 0) return true;
    }
    return false;
}

// Only the look changes: an inactive button still takes taps, so that onNext can tell the player
// the reason. A frame missing from the cache leaves that state's background as it is.
void LiudaoPlay::optNextBtn()
{
    if (m_nextBtn) {
        m_nextBtn->setTouchPriority(kButtonPriority);
        auto* frames = marmot::MMSpriteFrameCache::sharedSpriteFrameCache();
        const bool active = nextBtnActive();
        marmot::MMSpriteFrame* normal = frames->spriteFrameByName(active ? "bt_normal_020.png" : "bt_disable_020.png");
        marmot::MMSpriteFrame* down = frames->spriteFrameByName(active ? "bt_down_020.png" : "bt_disable_020.png");
        if (normal) m_nextBtn->setBackgroundSpriteFrameForState(normal, marmot::extension::MMControlStateNormal);
        if (down) m_nextBtn->setBackgroundSpriteFrameForState(down, marmot::extension::MMControlStateHighlighted);
    }
    if (m_btnFont) m_btnFont->setString(inFloorEnd() ? "下一重" : "下一层");
}

void LiudaoPlay::onAtk(marmot::MMObject* sender)
{
    auto* item = dynamic_cast<marmot::MMNode*>(sender);
    if (item == nullptr) return;
    // Without revives the panel offers the purchase instead of attacking; the
    // purchase's refresh must not take this difficulty for the attacked one.
    if (manager()->m_reviveTime != 0) m_selectedIndex = item->getTag();
    // Tags count from 0 and difficulties from 1, so tag 0 posts 1. Observers run inside this call,
    // which is why m_selectedIndex is set before it.
    marmot::MMNotificationCenter::sharedNotificationCenter()->postNotification(
        "UI_LIUDAO_ATK", marmot::MMInteger::create(item->getTag() + 1));
}

void LiudaoPlay::onIcon(marmot::MMObject* sender)
{
    auto* item = dynamic_cast<marmot::MMNode*>(sender);
    // The item sits in a menu inside the award node, so the third parent is the difficulty button,
    // whose tag picks the record.
    marmot::MMNode* button = item ? UIHelper::getParentEach(item, 3) : nullptr;
    if (button == nullptr || m_lvList == nullptr) return;
    const int t = button->getTag();
    if (t < 0 || t >= static_cast<int>(m_lvList->count())) return;
    auto* level = static_cast<Liudao*>(m_lvList->objectAtIndex(static_cast<unsigned int>(t)));
    AwardV* award = UIHelper::getAwardV(level->awardStr);
    if (award == nullptr) return;
    UIHelper::showInfoByEntityType(award->kind, award->typeId, 2);
    award->release();
}

// Checks the tap against the same state that optNextBtn draws from. At a tier's end the top
// difficulty must be beaten; on other floors any beaten difficulty will do. The view itself does
// not advance, it only sends the request.
void LiudaoPlay::onNext(marmot::MMObject*, unsigned int)
{
    if (inFloorEnd()) {
        if (systemEnd()) toast("没有下一重");
        else if (manager()->m_historyStars[2] == 0) toast("击败三星BOSS后，才能进入下一重");
        else GameManager::shareManager()->sendMessage("NextLiudaoLevel", false);
        return;
    }
    if (!nextBtnActive()) toast("尚未击败本层任意难度的怪物");
    else GameManager::shareManager()->sendMessage("NextLiudaoLevel", false);
}

void LiudaoPlay::refresh(marmot::MMObject*)
{
    // With -1, as after entry or a revive purchase, no difficulty is touched and only the counters
    // below are redrawn.
    if (m_selectedIndex >= 0 && m_selectedIndex < kStarSprites && m_btnNode) {
        marmot::MMNode* button = m_btnNode->getChildByTag(m_selectedIndex);
        marmot::MMNode* starNode = button ? button->getChildByTag(kStars) : nullptr;
        // A first win swaps the attack button and the award for the stars, matching what optBtn
        // would show on the next entry.
        if (manager()->m_attackFirstWin && button) {
            if (marmot::MMNode* attack = button->getChildByTag(kAttack)) attack->setVisible(false);
            if (marmot::MMNode* award = button->getChildByTag(kAward)) award->setVisible(false);
            if (starNode) starNode->setVisible(true);
        }
        const int stars = manager()->m_attackStars;
        if (stars > 0 && starNode) optStarNode(starNode, stars);
        manager()->m_historyStars[m_selectedIndex] = stars;
    }
    optInfoNode();
    optReviveNode();
    optPlusNode();
    // Runs after the star history was written above, because nextBtnActive reads it; a first
    // victory on the floor can thus enable the button at once.
    optNextBtn();
}
