/*
 * Fills and runs the level-up popup. The layout reader first binds the members and calls
 * onNodeLoaded(), which blanks the texts; setData() then shows the level through showLvByType()
 * and the awards through showAward(). The awards live in m_awards, which both the slots and the
 * icon taps index, so slot i and list entry i must stay the same award. Player levels come from
 * PersonManager, temple and alchemy levels from the callbacks in LvUpAwardSources. close() posts
 * two notifications and takes the panel off its parent.
 */
#include "Classes/ui/guide/LvUpAwardPanel.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "Classes/framework/utils/AwardData.h"
#include "Classes/framework/utils/LayoutMember.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/AnalyticsCpp.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/object/Person.h"
#include "Classes/main/object/XPlayerData.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/layers_scenes_transitions_nodes/MMLayerColor.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/sprite_nodes/MMSpriteFrame.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"
#include "marmot/support/MMNotificationCenter.h"
#include "marmot/textures/MMTextureCache.h"

using marmot::MMPoint;

// The callbacks work in pairs: the level is asked for first and then passed to the rewards
// callback. With the level set and the rewards unset, the level is still shown and the reward
// string stays empty.
std::function<int()> LvUpAwardSources::templeLevel;
std::function<std::string(int)> LvUpAwardSources::templeRewards;
std::function<int()> LvUpAwardSources::alchemyLevel;
std::function<std::string(int)> LvUpAwardSources::alchemyRewards;

// Assigning nullptr empties a std::function, so the tests before the calls see it as unset.
// Calling an empty one would throw std::bad_function_call.
void LvUpAwardSources::reset()
{
    templeLevel = nullptr;
    templeRewards = nullptr;
    alchemyLevel = nullptr;
    alchemyRewards = nullptr;
}

namespace {

Person* me() { return PersonManager::shareManager()->getMe(); }

// The VIP level is stored as text, and text that is no number counts as 0. Values above 15 are cut
// down, so "18" gives 15, which setData() treats as the top.
int playerVip()
{
    Person* person = me();
    const int vip = person != nullptr ? std::atoi(person->vip.c_str()) : 0;
    return vip > 15 ? 15 : vip;
}

// Gives 0 when there is no player or the text is no number, so callers need no null test of their
// own.
int playerLevel()
{
    Person* person = me();
    return person != nullptr ? std::atoi(person->level.c_str()) : 0;
}

// The level of a temple or alchemy level-up, or -1 (logged) without its feature.
int sourceLevel(const std::function<int()>& source, const char* feature)
{
    // Level 0 counts as a real level: callers test for >= 0, and -1 alone stands for a missing
    // source.
    if (source) return source();
    marmot::MMLog("LvUpAwardPanel: the %s is not built; no level shown", feature);
    return -1;
}

}  // namespace

// Adds a tenth of the count per VIP level and drops the fraction: 1000 at VIP 3 gives 1300, while
// 15 at VIP 1 gives 16.5 and so 16. VIP 0 leaves the count unchanged.
long long LvUpAwardPanel::bonusCount(long long count, int vip)
{
    const double c = static_cast<double>(count);
    return static_cast<long long>(c + (vip * 0.1) * c);
}

// Balances the reference held by each bound member. A member the layout did not supply is still
// null, and the macro skips it.
LvUpAwardPanel::~LvUpAwardPanel()
{
    marmot::MMLog("LvUpAwardPanel进入析构");
    MM_SAFE_RELEASE(l1);
    MM_SAFE_RELEASE(l2);
    MM_SAFE_RELEASE(lv);
    MM_SAFE_RELEASE(num);
    MM_SAFE_RELEASE(awardNode);
    MM_SAFE_RELEASE(m1);
    MM_SAFE_RELEASE(explainNode);
    for (int i = 0; i < kSlots; ++i) {
        MM_SAFE_RELEASE(itemBg[i]);
        MM_SAFE_RELEASE(itemIcon[i]);
        MM_SAFE_RELEASE(name[i]);
    }
    MM_SAFE_RELEASE(vip);
    MM_SAFE_RELEASE(jiangli);
    MM_SAFE_RELEASE(m2);
    MM_SAFE_RELEASE(maxVip);
    // The list holds the only reference of each award: emptying it frees them once.
    if (m_awards != nullptr) {
        m_awards->removeAllObjects();
        m_awards->release();
    }
    // Takes the popup's frames and their sheet out of the shared caches, so the caches do not keep
    // them in memory between level-ups.
    marmot::MMSpriteFrameCache::sharedSpriteFrameCache()->removeSpriteFramesFromFile("image/ui/guide/shengjiPlist.plist");
    marmot::MMTextureCache::sharedTextureCache()->removeTextureForKey("image/ui/guide/shengjiPlist.png");
}

// The panel comes back autoreleased: the caller must add it to a parent or retain it. A failed
// init() deletes it at once and gives null.
LvUpAwardPanel* LvUpAwardPanel::create()
{
    auto* panel = new LvUpAwardPanel();
    if (!panel->init()) {
        delete panel;
        return nullptr;
    }
    panel->autorelease();
    return panel;
}

bool LvUpAwardPanel::init()
{
    if (!TipLayer::init()) return false;
    // The dimming starts at (-320, -480) from the panel's origin, and z-order -1 draws it beneath
    // the layout's other children.
    marmot::MMLayerColor* dim = marmot::MMLayerColor::create(marmot::mmColor4B{0, 0, 0, 155});
    dim->setPosition(MMPoint(-320, -480));
    addChild(dim, -1);
    setTouchEnabled(true);
    // create() returns an autoreleased array; without the retain it would be freed while m_awards
    // still pointed to it. It has to exist before setData(), because showAward() uses it without a
    // null test.
    m_awards = marmot::MMArray::create();
    m_awards->retain();
    return true;
}

// Claims the touch wherever it lands, which is what makes the panel modal.
bool LvUpAwardPanel::mmTouchBegan(marmot::MMTouch*, marmot::MMEvent*)
{
    marmot::MMLog("LvUpAwardPanel gettouchpriority == %d", getTouchPriority());
    return true;
}

// A smaller number is asked first, so at priority p the menus at p - 1 get a touch before the
// panel claims it. This replaces the value onNodeLoaded() gave to m1.
void LvUpAwardPanel::setTipLayerTouchPriority(int priority)
{
    TipLayer::setTipLayerTouchPriority(priority);
    if (m1 != nullptr) m1->setTouchPriority(priority - 1);
    if (m2 != nullptr) m2->setTouchPriority(priority - 1);
}

// Returning false tells the reader that the name is not one of this panel's members. Bound nodes
// are released in the destructor, so a new member needs an entry both here and there.
bool LvUpAwardPanel::onAssignCCBMemberVariable(marmot::MMObject* target, const char* member, marmot::MMNode* node)
{
    if (target != this || member == nullptr) return false;
    const std::string key(member);
    if (key == "l1") bindLayoutMember(l1, node, member);
    else if (key == "l2") bindLayoutMember(l2, node, member);
    else if (key == "lv") bindLayoutMember(lv, node, member);
    else if (key == "num") bindLayoutMember(num, node, member);
    else if (key == "awardNode") bindLayoutMember(awardNode, node, member);
    else if (key == "m1") bindLayoutMember(m1, node, member);
    else if (key == "explainNode") bindLayoutMember(explainNode, node, member);
    else if (key == "vip") bindLayoutMember(vip, node, member);
    else if (key == "jiangli") bindLayoutMember(jiangli, node, member);
    else if (key == "m2") bindLayoutMember(m2, node, member);
    else if (key == "maxVip") bindLayoutMember(maxVip, node, member);
    else {
        // Slot members carry their index in the layout name: "itemIcon2" binds itemIcon[2], while
        // "itemBg4" matches nothing because the indexes end at kSlots - 1.
        for (int i = 0; i < kSlots; ++i) {
            const std::string n = std::to_string(i);
            if (key == "itemBg" + n) return bindLayoutMember(itemBg[i], node, member), true;
            if (key == "itemIcon" + n) return bindLayoutMember(itemIcon[i], node, member), true;
            if (key == "name" + n) return bindLayoutMember(name[i], node, member), true;
        }
        return false;
    }
    return true;
}

// The strings are the handler names used by the layout, so renaming one here means renaming it
// there too. An unknown name gives null.
marmot::SEL_MenuHandler LvUpAwardPanel::onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* selector)
{
    if (target != this || selector == nullptr) return nullptr;
    if (std::strcmp(selector, "close") == 0) return menu_selector(LvUpAwardPanel::close);
    if (std::strcmp(selector, "callBackIcon") == 0) return menu_selector(LvUpAwardPanel::callBackIcon);
    return nullptr;
}

marmot::extension::SEL_CCControlHandler LvUpAwardPanel::onResolveCCBCCControlSelector(marmot::MMObject*, const char*)
{
    return nullptr;
}

// Runs when the members are already bound. The labels are blanked and both VIP notes hidden, so no
// placeholder from the layout shows before setData().
void LvUpAwardPanel::onNodeLoaded(marmot::MMNode*, marmot::extension::MMNodeLoader*)
{
    if (m1 != nullptr) m1->setTouchPriority(-1034);
    for (marmot::MMLabelTTF* label : {lv, num, jiangli, vip})
        if (label != nullptr) label->setString(" ");
    if (explainNode != nullptr) explainNode->setVisible(false);
    if (maxVip != nullptr) maxVip->setVisible(false);
}

// Call it after the layout has loaded; on unbound members it would skip the texts and pictures
// without a message. The second argument is ignored.
void LvUpAwardPanel::setData(LvUpAwardType type, marmot::MMObject*)
{
    m_type = type;
    // The two VIP notes exclude each other: at VIP 15 there is no next level to advertise, so
    // maxVip replaces explainNode.
    const bool top = playerVip() >= 15;
    if (maxVip != nullptr) maxVip->setVisible(top);
    if (explainNode != nullptr) explainNode->setVisible(!top);
    showLvByType(type);
    showAward(type);
}

// The VIP figures are the same for the three kinds, and the switch changes just the level texts. A
// type outside 1 to 3 still gets the VIP figures.
void LvUpAwardPanel::showLvByType(LvUpAwardType type)
{
    const int v = playerVip();
    const int advertised = advertisedVip(v);
    if (vip != nullptr) {
        // The digits are a child node, not the label's string, so the old ones must go first or a
        // second call would draw new digits over them.
        vip->removeAllChildrenWithCleanup(true);
        if (marmot::MMNode* digits = UIHelper::getNewNum(std::to_string(advertised), 3, 0, 0, false))
            vip->addChild(digits);
    }
    // Ten percent per advertised level, the same rate as bonusCount(): VIP 0 advertises level 3
    // and 30%, VIP 5 advertises level 6 and 60%.
    if (jiangli != nullptr) jiangli->setString((UIHelper::shownFigure(std::to_string(advertised * 10)) + "%").c_str());

    switch (type) {
    case 1: {
        const int level = playerLevel();
        if (lv != nullptr) lv->setString(UIHelper::shownFigure(std::to_string(level), 1).c_str());
        if (num != nullptr) {
            // The other two kinds hide this label, so it is switched on again in case the panel
            // showed one of them before.
            num->setVisible(true);
            num->setString(UIHelper::shownFigure(std::to_string(UIHelper::getUpNumByLv(level))).c_str());
        }
        break;
    }
    case 2: {
        const int level = sourceLevel(LvUpAwardSources::templeLevel, "temple");
        if (lv != nullptr && level >= 0) lv->setString(UIHelper::shownFigure(std::to_string(level), 1).c_str());
        if (num != nullptr) num->setVisible(false);
        if (l1 != nullptr) {
            l1->setString("恭喜您的历练等级达到");
            // The shift is added to the current position, so it builds up if this kind is shown
            // again on the same panel; case 3 sets a fixed position instead.
            l1->setPosition(MMPoint(l1->getPositionX() + 30, l1->getPositionY()));
        }
        if (lv != nullptr) lv->setPosition(MMPoint(lv->getPositionX() + 30, lv->getPositionY()));
        break;
    }
    case 3: {
        const int level = sourceLevel(LvUpAwardSources::alchemyLevel, "alchemy");
        if (lv != nullptr && level >= 0) lv->setString(UIHelper::shownFigure(std::to_string(level), 1).c_str());
        if (num != nullptr) num->setVisible(false);
        if (l2 != nullptr) {
            l2->setPosition(MMPoint(0, 158));
            l2->setString("炼金等级越高，可以炼制的装备，道具，法宝越多");
        }
        break;
    }
    default: break;
    }
}

void LvUpAwardPanel::showAward(LvUpAwardType type)
{
    std::string rewards;
    switch (type) {
    case 1: {
        const int level = playerLevel();
        // Without a table row for the level, the reward string stays empty.
        if (XPlayerData* row = PersonManager::shareManager()->getXPlayerDataByLevel(std::to_string(level)))
            rewards = row->rewardStr;
        // Reaching a milestone reports its place in this list counted from 1: level 3 sends event
        // 1, level 15 sends event 3. The order is therefore part of what is reported. Other levels
        // send nothing, but a repeated call at a milestone sends its event again.
        const int milestones[] = {3, 8, 15, 20, 25};
        for (int i = 0; i < 5; ++i)
            if (level == milestones[i]) AnalyticsCpp::onEvent(i + 1);
        break;
    }
    case 2: {
        const int level = sourceLevel(LvUpAwardSources::templeLevel, "temple");
        if (level >= 0 && LvUpAwardSources::templeRewards) rewards = LvUpAwardSources::templeRewards(level);
        break;
    }
    case 3: {
        const int level = sourceLevel(LvUpAwardSources::alchemyLevel, "alchemy");
        if (level >= 0 && LvUpAwardSources::alchemyRewards) rewards = LvUpAwardSources::alchemyRewards(level);
        break;
    }
    default: break;
    }
    marmot::MMLog("awardToString==%s", rewards.c_str());
    // Emptied before the new awards are read in, so none from an earlier call stays in a slot.
    m_awards->removeAllObjects();
    UIHelper::cutDownStr(m_awards, rewards);

    // The VIP bonus goes to the first "40002" only.
    const int v = playerVip();
    // The raised count is written into the award itself, before the slots are drawn, so the label
    // shows it. It uses the player's present VIP level, not the advertised one: "500" at VIP 2
    // becomes "600".
    for (unsigned i = 0; i < m_awards->count(); ++i) {
        auto* award = dynamic_cast<AwardData*>(m_awards->objectAtIndex(i));
        if (award == nullptr || award->typeId != "40002") continue;
        award->count = std::to_string(bonusCount(std::atoll(award->count.c_str()), v));
        break;
    }
    // Awards past the fourth remain in m_awards but have no slot to show them.
    for (int i = 0; i < kSlots; ++i) {
        AwardData* award = static_cast<unsigned>(i) < m_awards->count()
                               ? dynamic_cast<AwardData*>(m_awards->objectAtIndex(static_cast<unsigned>(i)))
                               : nullptr;
        // A level with fewer awards hides the slots it does not fill.
        const bool used = award != nullptr;
        if (itemBg[i] != nullptr) itemBg[i]->setVisible(used);
        if (itemIcon[i] != nullptr) itemIcon[i]->setVisible(used);
        if (name[i] != nullptr) name[i]->setVisible(used);
        if (used) showOneAward(itemBg[i], itemIcon[i], name[i], award);
    }
}

void LvUpAwardPanel::showOneAward(marmot::MMMenuItemImage* background, marmot::MMSprite* icon,
                                  marmot::MMLabelTTF* text, AwardData* award)
{
    if (award == nullptr) return;
    if (text != nullptr) text->setString((award->name + "X" + UIHelper::getNumberOfLabel(award->count)).c_str());
    if (icon != nullptr) {
        // If the cache has no frame of this name, the icon keeps the picture it had.
        const std::string frame = UIHelper::getCodeByType(1, award->code, "image/element/character/renwu/");
        if (marmot::MMSpriteFrame* picture =
                marmot::MMSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(frame.c_str()))
            icon->setDisplayFrame(picture);
    }
    UIHelper::setQualityBgImage(award->quality, background, icon);
}

// The button's tag is the index into m_awards. A negative tag or one past the end is ignored, as
// is a sender that is not a node.
void LvUpAwardPanel::callBackIcon(marmot::MMObject* sender)
{
    auto* button = dynamic_cast<marmot::MMNode*>(sender);
    if (button == nullptr) return;
    const int index = button->getTag();
    if (index < 0 || static_cast<unsigned>(index) >= m_awards->count()) return;
    auto* award = dynamic_cast<AwardData*>(m_awards->objectAtIndex(static_cast<unsigned>(index)));
    if (award != nullptr) UIHelper::showInfoByEntityType(award->kind, award->typeId, 2);
}

// The extra reference keeps the panel alive until the last line, even if an observer or the
// removal drops the one its parent holds. Both posts go out while this method has not yet removed
// the panel, in this order.
void LvUpAwardPanel::close(marmot::MMObject*)
{
    marmot::MMNotificationCenter* centre = marmot::MMNotificationCenter::sharedNotificationCenter();
    retain();
    centre->postNotification("UIShowNewFunAfterLvUp");
    centre->postNotification("VIPLING_DATA_REQUEST");
    removeFromParentAndCleanup(true);
    release();
}

LvUpAwardPanelLoader* LvUpAwardPanelLoader::loader()
{
    auto* loader = new LvUpAwardPanelLoader();
    loader->autorelease();
    return loader;
}

// Passes on the null of a failed create(), so the reader gets no half-built panel.
marmot::MMNode* LvUpAwardPanelLoader::createCCNode(marmot::MMNode*, marmot::extension::MMBReader*)
{
    return LvUpAwardPanel::create();
}
