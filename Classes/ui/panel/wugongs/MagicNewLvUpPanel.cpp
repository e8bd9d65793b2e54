/*
 * Runs the screen that feeds magic items to a target item to raise its level. On entering, the
 * panel takes the target's id from GameInfo, shows its present figures and deals the player's
 * usable materials into rows for the table. A tap in a MagicLevelUpCell flips the selected flag on
 * the shared MagicWeapon record, and the panel then adds up the flagged records again and previews
 * the result; the two swallow buttons preview a whole quality range instead. Confirming sends a
 * request and changes no item here: new figures arrive through the award and update notifications.
 * m_mode tells which request to send, 0 for picked materials and 1 or 2 for a range.
 */
#include "Classes/ui/panel/wugongs/MagicNewLvUpPanel.h"

#include <cstdlib>
#include <cstring>

#include "Classes/framework/Maths.h"
#include "Classes/framework/PanelType.h"
#include "Classes/framework/Singleton.h"
#include "Classes/framework/uiControl/MMTableViewLayer.h"
#include "Classes/framework/utils/KeptRecord.h"
#include "Classes/framework/utils/LayoutMember.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/GameInfo.h"
#include "Classes/main/GameManager.h"
#include "Classes/main/manager/ItemManager.h"
#include "Classes/main/manager/TipManager.h"
#include "Classes/main/object/MagicWeapon.h"
#include "Classes/main/object/NpcExpAwardData.h"
#include "Classes/main/object/Person.h"
#include "Classes/ui/panel/ItemScreens.h"
#include "Classes/ui/panel/ListHeadLayer.h"
#include "Classes/ui/uiMain/HelpPage.h"
#include "marmot/MMMacros.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMString.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/misc_nodes/MMProgressTimer.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"
#include "marmot/support/MMNotificationCenter.h"

namespace {

// Tag under which the experience bar is added to nodeHead; the display methods and expBar find it
// again by this tag.
const int kBarTag = 201;
// Vertical step between stat rows in showBaseInfo.
const float kRowGap = 28;
// Slot children by tag.
enum { kFrameTag = 1, kIconTag = 2, kHexagonTag = 5, kMarkTag = 6, kNameTag = 7, kLevelTag = 8 };
// Slot buttons carry this plus the slot index as tag, so tag 102 is slot 2.
const int kButtonTagBase = 100;

// Lets callers pass nodes the layout may not have bound.
void show(marmot::MMNode* node, bool shown)
{
    if (node) node->setVisible(shown);
}

// Experience figure the table gives for a quality and level; a missing entry counts as 0.
int expOf(const std::string& quality, int level)
{
    marmot::MMString* text = ItemManager::shareManager()->getMagicWeaponExp(quality, std::to_string(level));
    return text ? strtoi(text->getString()) : 0;
}

// The player's record's materials, flags cleared, in rows of four.
void cutIntoRows(marmot::MMArray* materials, marmot::MMArray* rows)
{
    // The rows array is emptied and refilled rather than replaced, so the pointer the panel holds
    // stays valid. Null materials leave it empty.
    rows->removeAllObjects();
    marmot::MMArray* row = nullptr;
    for (unsigned int i = 0; materials && i < materials->count(); ++i) {
        auto* magic = static_cast<MagicWeapon*>(materials->objectAtIndex(i));
        // The flag lives on the player's own record and would otherwise carry a choice from an
        // earlier visit into this one.
        magic->setSelected(false);
        // A new row starts at the first item and whenever the current one is full. Ten materials
        // in rows of four give rows of 4, 4 and 2.
        if (row == nullptr || row->count() == MagicLevelUpCell::kSlots) {
            row = marmot::MMArray::create();
            rows->addObject(row);
        }
        row->addObject(magic);
    }
}

}  // namespace

// ---------------------------------------------------------------- the screen

MagicNewLvUpPanel::~MagicNewLvUpPanel()
{
    // Null if init failed before creating the array, in which case create deletes the panel.
    if (m_pRows) {
        m_pRows->removeAllObjects();
        m_pRows->release();
    }
    MM_SAFE_RELEASE(m_sQuality);
    MM_SAFE_RELEASE(m_pName);
    MM_SAFE_RELEASE(m_pPreLvLabel);
    MM_SAFE_RELEASE(m_sIconBg);
    MM_SAFE_RELEASE(m_sIcon);
    for (int i = 0; i < 3; ++i) {
        MM_SAFE_RELEASE(node[i]);
        MM_SAFE_RELEASE(s[i]);
        MM_SAFE_RELEASE(vb[i]);
        MM_SAFE_RELEASE(va[i]);
    }
    MM_SAFE_RELEASE(m_pExpSprite);
    MM_SAFE_RELEASE(m_pExpLabel);
    MM_SAFE_RELEASE(m_pType);
    MM_SAFE_RELEASE(c1);
    MM_SAFE_RELEASE(c2);
    MM_SAFE_RELEASE(m_pLeftFont);
    MM_SAFE_RELEASE(m_pRightFont);
    MM_SAFE_RELEASE(m_pExitFont);
    MM_SAFE_RELEASE(m_sNextSprite);
    MM_SAFE_RELEASE(m_pMenuNormal);
    MM_SAFE_RELEASE(m_pMenuSelected);
    MM_SAFE_RELEASE(m_pSelectAllMenu);
    MM_SAFE_RELEASE(nodeHead);
    MM_SAFE_RELEASE(m_pTarget);
}

MagicNewLvUpPanel* MagicNewLvUpPanel::create()
{
    auto* panel = new MagicNewLvUpPanel();
    if (!panel->init()) {
        delete panel;
        return nullptr;
    }
    panel->autorelease();
    return panel;
}

bool MagicNewLvUpPanel::init()
{
    // The base class must be set up first: the type, the head and the rows below belong to a
    // working panel.
    if (!MMPanel::init()) return false;
    setPanelType(PanelType_MagicLevelUp);
    if (ListHeadLayer* head = getListHead()) head->setOneNodeInfo("强化法宝");
    m_rowOrigin = marmot::MMPoint(0, 4);
    m_selectedIds.clear();
    // Created with new and so owned by the panel until its destructor; no autorelease applies.
    m_pRows = new marmot::MMArray();
    m_pRows->init();
    marmot::MMSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile("image/ui/equip/equipUI.plist");
    return true;
}

// initUI runs last, after the base class has entered, because it may schedule goBack or reload the
// table. The id it uses must already be in GameInfo.
void MagicNewLvUpPanel::onEnter()
{
    marmot::MMNotificationCenter::sharedNotificationCenter()->addObserver(
        this, callfuncO_selector(MagicNewLvUpPanel::updateUILevelUp), "UIMagicWeaponExpAward", nullptr);
    marmot::MMNotificationCenter::sharedNotificationCenter()->addObserver(
        this, callfuncO_selector(MagicNewLvUpPanel::updateLists), "UIUpdateMagic", nullptr);
    MMPanel::onEnter();
    initUI(GameInfo::getInstance()->getQianghuaMagic());
}

// Undoes the two registrations of onEnter, so a panel that has left gets no more notifications and
// a second entry does not register twice.
void MagicNewLvUpPanel::onExit()
{
    MMPanel::onExit();
    marmot::MMNotificationCenter::sharedNotificationCenter()->removeObserver(this, "UIMagicWeaponExpAward");
    marmot::MMNotificationCenter::sharedNotificationCenter()->removeObserver(this, "UIUpdateMagic");
}

// Prefers the item on show to the id in GameInfo. Rebuilding the list clears the selected flags,
// so updateUIInfo then finds nothing picked and puts the screen back to the present figures. If
// the item is gone, initUI has set m_pTarget to null and the second step is skipped.
void MagicNewLvUpPanel::updateLists(marmot::MMObject*)
{
    initUI(m_pTarget ? m_pTarget->instanceId : GameInfo::getInstance()->getQianghuaMagic());
    if (m_pTarget) updateUIInfo();
}

void MagicNewLvUpPanel::msgBoxCallBackOK(marmot::MMObject*)
{
    marmot::MMLog("MagicNewLvUpPanel::msgBoxCallBackOK");
}

void MagicNewLvUpPanel::msgBoxCallBackCancel(marmot::MMObject*)
{
    marmot::MMLog("MagicNewLvUpPanel::msgBoxCallBackCancel");
}

void MagicNewLvUpPanel::msgBoxCallBackClose(marmot::MMObject*)
{
    marmot::MMLog("MagicNewLvUpPanel::msgBoxCallBackClose");
}

bool MagicNewLvUpPanel::onAssignCCBMemberVariable(marmot::MMObject* target, const char* member, marmot::MMNode* bound)
{
    if (target != this || member == nullptr) return false;
    const std::string key(member);
    if (key == "m_sQuality") bindLayoutMember(m_sQuality, bound, member);
    else if (key == "m_pName") bindLayoutMember(m_pName, bound, member);
    else if (key == "m_pPreLvLabel") bindLayoutMember(m_pPreLvLabel, bound, member);
    else if (key == "m_sIconBg") bindLayoutMember(m_sIconBg, bound, member);
    else if (key == "m_sIcon") bindLayoutMember(m_sIcon, bound, member);
    else if (key == "node1") bindLayoutMember(node[0], bound, member);
    else if (key == "node2") bindLayoutMember(node[1], bound, member);
    else if (key == "node3") bindLayoutMember(node[2], bound, member);
    else if (key == "s1") bindLayoutMember(s[0], bound, member);
    else if (key == "s2") bindLayoutMember(s[1], bound, member);
    else if (key == "s3") bindLayoutMember(s[2], bound, member);
    else if (key == "vb1") bindLayoutMember(vb[0], bound, member);
    else if (key == "vb2") bindLayoutMember(vb[1], bound, member);
    else if (key == "vb3") bindLayoutMember(vb[2], bound, member);
    else if (key == "va1") bindLayoutMember(va[0], bound, member);
    else if (key == "va2") bindLayoutMember(va[1], bound, member);
    else if (key == "va3") bindLayoutMember(va[2], bound, member);
    else if (key == "m_pExpSprite") bindLayoutMember(m_pExpSprite, bound, member);
    else if (key == "m_pExpLabel") bindLayoutMember(m_pExpLabel, bound, member);
    else if (key == "m_pType") bindLayoutMember(m_pType, bound, member);
    else if (key == "c1") bindLayoutMember(c1, bound, member);
    else if (key == "c2") bindLayoutMember(c2, bound, member);
    else if (key == "m_pLeftFont") bindLayoutMember(m_pLeftFont, bound, member);
    else if (key == "m_pRightFont") bindLayoutMember(m_pRightFont, bound, member);
    else if (key == "m_pExitFont") bindLayoutMember(m_pExitFont, bound, member);
    else if (key == "m_sNextSprite") bindLayoutMember(m_sNextSprite, bound, member);
    else if (key == "m_pMenuNormal") bindLayoutMember(m_pMenuNormal, bound, member);
    else if (key == "m_pMenuSelected") bindLayoutMember(m_pMenuSelected, bound, member);
    else if (key == "m_pSelectAllMenu") bindLayoutMember(m_pSelectAllMenu, bound, member);
    else if (key == "nodeHead") bindLayoutMember(nodeHead, bound, member);
    else return false;
    return true;
}

marmot::SEL_MenuHandler MagicNewLvUpPanel::onResolveCCBCCMenuItemSelector(marmot::MMObject* target,
                                                                         const char* selector)
{
    if (target != this || selector == nullptr) return nullptr;
    if (std::strcmp(selector, "callBackOK") == 0) return menu_selector(MagicNewLvUpPanel::callBackOK);
    if (std::strcmp(selector, "callBackCancel") == 0) return menu_selector(MagicNewLvUpPanel::callBackCancel);
    if (std::strcmp(selector, "swallowAll") == 0) return menu_selector(MagicNewLvUpPanel::swallowAll);
    if (std::strcmp(selector, "swallowPart") == 0) return menu_selector(MagicNewLvUpPanel::swallowPart);
    if (std::strcmp(selector, "callBackExit") == 0) return menu_selector(MagicNewLvUpPanel::callBackExit);
    return nullptr;
}

marmot::extension::SEL_CCControlHandler MagicNewLvUpPanel::onResolveCCBCCControlSelector(marmot::MMObject*,
                                                                                       const char*)
{
    return nullptr;
}

// Puts the freshly bound nodes into their empty state and builds what the layout does not hold,
// the experience bar and the table. m_pTableView is created here, so reloadCharacter checks it for
// null.
void MagicNewLvUpPanel::onNodeLoaded(marmot::MMNode*, marmot::extension::MMNodeLoader*)
{
    for (int i = 0; i < 3; ++i) {
        show(node[i], false);
        show(va[i], false);
        if (vb[i]) vb[i]->setString(" ");
        if (va[i]) va[i]->setString(" ");
    }
    show(m_sNextSprite, false);
    show(c1, false);
    show(c2, false);
    if (m_pExpLabel) {
        m_pExpLabel->setString(" ");
        // One above the bar's 100, so that the text is drawn over the bar when both are children
        // of nodeHead.
        m_pExpLabel->setZOrder(101);
    }
    if (m_pExpSprite) {
        // The sprite only supplies the picture for the progress timer, so it is hidden itself.
        m_pExpSprite->setVisible(false);
        if (marmot::MMProgressTimer* bar = marmot::MMProgressTimer::create(m_pExpSprite)) {
            bar->setType(marmot::kMMProgressTimerTypeBar);
            // Change along x only, with the midpoint at x 0, makes the bar fill from left to
            // right.
            bar->setBarChangeRate(marmot::MMPoint(1, 0));
            bar->setMidpoint(marmot::MMPoint(0, 0));
            bar->setPosition(marmot::MMPoint(-54, 286));
            // Without nodeHead the bar is not added anywhere; the lookups by tag then give null,
            // which showPercentAndScaleUI accepts.
            if (nodeHead) nodeHead->addChild(bar, 100, kBarTag);
        }
    }
    m_pTableView = MMTableViewLayer::create();
    m_pTableView->setTouchPriority(-129);
    m_pTableView->setTablePar(marmot::MMSize(618, 430), marmot::MMPoint(-303, -245), marmot::MMSize(618, 140),
                              CellType_MagicLevelUpCell, false);
    addChild(m_pTableView, 10);
    for (marmot::MMMenu* menu : {m_pMenuSelected, m_pSelectAllMenu, m_pMenuNormal}) {
        // Lower than the table's -129, so the menus are offered a touch before the list beneath
        // them.
        if (menu) menu->setTouchPriority(-256);
    }
}

// Figures first, then materials. The target is kept as a record of its own because later
// notifications and button presses work on it.
void MagicNewLvUpPanel::setData(MagicWeapon* target)
{
    keepRecord(m_pTarget, target);
    showBaseInfo(target);
    reloadCharacter(target);
}

// Finds the target among the player's items by id, never from an older pointer, so a sold or
// consumed item is noticed here.
void MagicNewLvUpPanel::initUI(const std::string& id)
{
    Person* me = ItemScreens::player("MagicNewLvUpPanel");
    MagicWeapon* target = me ? me->getMagicByID(id) : nullptr;
    if (target == nullptr) {
        // No target to feed: back to the panel that opened the screen, once
        // the host has finished showing this one.
        marmot::MMLog("MagicNewLvUpPanel: no magic item %s owned; going back", id.c_str());
        // Set to null, not just released: updateLists and the button callbacks test m_pTarget
        // afterwards.
        MM_SAFE_RELEASE_NULL(m_pTarget);
        scheduleOnce(schedule_selector(MagicNewLvUpPanel::goBack), 0);
        return;
    }
    setData(target);
}

// Scheduled callback; does nothing if by then the panel's parent is not a HelpPage.
void MagicNewLvUpPanel::goBack(float)
{
    if (auto* host = dynamic_cast<HelpPage*>(getParent())) host->backToPanel(nullptr);
}

// Shows the target as it is now, without any preview, and returns the buttons to their normal
// state. It also loads m_exp, which preview adds to, so it has to run before a preview for the
// same target. For null it just hides the rows and marks and leaves the mode and menus alone.
void MagicNewLvUpPanel::showBaseInfo(MagicWeapon* target)
{
    for (int i = 0; i < 3; ++i) {
        show(node[i], false);
        show(va[i], false);
    }
    show(m_sNextSprite, false);
    show(c1, false);
    show(c2, false);
    if (target == nullptr) return;
    m_exp = strtoi(target->exp);
    m_nextExp = strtoi(target->nextlevelexp);
    // A stat of "0" or an empty text means the item lacks it. These flags choose the rows here and
    // the matching new values in preview.
    if (target->power != "0" && !target->power.empty()) m_powerRow = true;
    if (target->buffType != 0) m_buffRow = true;
    if (target->magicPowerType != "0" && !target->magicPowerType.empty()) m_magicPowerRow = true;
    if (m_pName) m_pName->setString(target->name.c_str());
    if (m_pType) m_pType->setString(UIHelper::getScopeNameOfLabel(target->affectScope));
    if (m_pPreLvLabel) m_pPreLvLabel->setString(UIHelper::levelText(target->level).c_str());
    ItemScreens::showFrame(m_sQuality, UIHelper::getQualityOfHexagonBg(target->quality));
    UIHelper::setNpcQualityBgFrame(target->quality, m_sIconBg, m_sIcon);
    ItemScreens::showIcon(m_sIcon, target->code, "magic015_b.png");
    // The cast of a missing child gives null, so the label is still written when there is no bar.
    showPercentAndScaleUI(nodeHead ? dynamic_cast<marmot::MMProgressTimer*>(nodeHead->getChildByTag(kBarTag)) : nullptr,
                          m_pExpLabel, m_exp, m_nextExp);

    // Rows shown close up without gaps. From an origin of 4 and a step of 28, three rows lie at 4,
    // -24 and -52; with the first one absent, the second moves up to 4 and the third to -24.
    float y = m_rowOrigin.y;
    const struct {
        bool shown;
        std::string icon;
        std::string text;
    } rows[3] = {
        {m_powerRow, "ft_004.png", "+" + UIHelper::shownFigure(target->power) + "%"},
        {m_buffRow, UIHelper::getMagicBufferCode(target->buffType), "+" + UIHelper::shownFigure(target->buffValue) + "%"},
        {m_magicPowerRow, UIHelper::getMagicPowerTypeCode(target->magicPowerType),
         "+" + UIHelper::shownFigure(target->magicpower)},
    };
    for (int i = 0; i < 3; ++i) {
        // Skipped before y is lowered, so a missing stat takes no space.
        if (!rows[i].shown) continue;
        if (node[i]) {
            node[i]->setVisible(true);
            node[i]->setPosition(marmot::MMPoint(m_rowOrigin.x, y));
        }
        ItemScreens::showFrame(s[i], rows[i].icon);
        if (vb[i]) vb[i]->setString(rows[i].text.c_str());
        y -= kRowGap;
    }
    // Ends a swallow mode too; a caller that wants one must set it after this method.
    setSelectedBtnType(0);
    showMessageBtnType(0);
}

// Higher quality first. Equal quality returns false in both directions, as a sort needs from its
// comparison; so does an object of another type.
bool MagicNewLvUpPanel::compareMagicList(marmot::MMObject* a, marmot::MMObject* b)
{
    auto* left = dynamic_cast<MagicWeapon*>(a);
    auto* right = dynamic_cast<MagicWeapon*>(b);
    if (left == nullptr || right == nullptr) return false;
    return strtoi(left->quality) > strtoi(right->quality);
}

// Fetches the materials for the target and rebuilds the table. Sorting comes before the cut into
// rows, since the rows take the list's order as it stands. Without a player or target the list is
// null and the table is reloaded empty.
void MagicNewLvUpPanel::reloadCharacter(MagicWeapon* target)
{
    m_pRows->removeAllObjects();
    Person* me = ItemScreens::player("MagicNewLvUpPanel");
    m_pMaterials = me && target ? me->getLevelUpMagicWeapon(target->instanceId) : nullptr;
    if (m_pMaterials && m_pMaterials->count() > 1) UIHelper::stdSort(m_pMaterials, &MagicNewLvUpPanel::compareMagicList);
    cutIntoRows(m_pMaterials, m_pRows);
    if (m_pTableView == nullptr) return;
    m_pTableView->reload(m_pRows, CellType_MagicLevelUpCell, true);
    if (m_pMaterials == nullptr || m_pMaterials->count() < 12) m_pTableView->setInitContenOffSetMax(false);
}

// Experience a material gives by its quality alone; callers add the experience it has stored. An
// empty quality counts as "0".
int MagicNewLvUpPanel::getExpValue(const std::string& quality)
{
    switch (strtoi(quality)) {
    // Other texts that strtoi turns into 0 also arrive here and must not earn the 25.
    case 0: return quality.empty() || quality == "0" ? 25 : 0;
    case 1: return 100;
    case 2: return 400;
    default: return 0;
    }
}

// Clears the flags on the records only. The marks on screen follow when the table is reloaded.
void MagicNewLvUpPanel::clearSelection()
{
    for (unsigned int i = 0; m_pMaterials && i < m_pMaterials->count(); ++i) {
        static_cast<MagicWeapon*>(m_pMaterials->objectAtIndex(i))->setSelected(false);
    }
}

// Recounts from the flags after each tap instead of adding differences, so m_selectedIds and
// m_gained cannot drift from what is marked. Picking a quality "1" item with 30 stored and a
// quality "0" item with none gives 100 + 30 + 25 = 155.
void MagicNewLvUpPanel::updateUIInfo()
{
    m_selectedIds.clear();
    m_gained = 0;
    for (unsigned int i = 0; m_pMaterials && i < m_pMaterials->count(); ++i) {
        auto* magic = static_cast<MagicWeapon*>(m_pMaterials->objectAtIndex(i));
        if (!magic->getSelected()) continue;
        m_selectedIds.push_back(magic->instanceId);
        m_gained += getExpValue(magic->quality) + strtoi(magic->exp);
    }
    // With nothing gained the preview is taken back and the present figures return.
    if (m_gained == 0) showBaseInfo(m_pTarget);
    else preview(m_gained, true);
    // A tap on a material ends a swallow mode: the next confirm sends the picked ids, not a range.
    setSelectedBtnType(0);
    showMessageBtnType(m_gained != 0 ? 1 : 0);
}

// Works out the level the target would reach and shows that level, the bar and the new stat values
// beside the present ones. Nothing is stored on the item. magicPowerPlus affects the "+" before
// the magic power figure and nothing else.
void MagicNewLvUpPanel::preview(int gained, bool magicPowerPlus)
{
    if (m_pTarget == nullptr) return;
    ItemManager* tables = ItemManager::shareManager();
    const int pool = m_exp + gained;
    int level = strtoi(m_pTarget->level);
    int need = expOf(m_pTarget->quality, level + 1);
    const int count = tables->getMagicWeaponLevelCount();
    // The pool is compared whole with each level's figure and is not reduced on the way. At level
    // 3 with figures 100, 250 and 500 for levels 4, 5 and 6, a pool of 300 passes 100 and 250 and
    // stops at level 5 with 300/500. A missing figure counts as 0 and is passed, but the loop
    // still ends, because level rises each time until it meets the count.
    while (pool >= need) {
        if (level < count) ++level;
        // At the cap need keeps the last figure passed, so the bar below comes out full. A target
        // already at the cap ends here on the first pass without a level gained.
        if (level >= count) {
            ItemScreens::toast("已达到最大等级！");
            tables->setMagicWeaponLevelMax(true);
            break;
        }
        need = expOf(m_pTarget->quality, level + 1);
    }
    m_previewLevel = level;
    show(m_sNextSprite, true);
    if (m_pPreLvLabel) m_pPreLvLabel->setString(UIHelper::levelText(std::to_string(level)).c_str());
    showPercentAndScaleUI(nodeHead ? dynamic_cast<marmot::MMProgressTimer*>(nodeHead->getChildByTag(kBarTag)) : nullptr,
                          m_pExpLabel, pool, need);
    if (m_powerRow && va[0]) {
        va[0]->setVisible(true);
        setPreProperty(va[0], m_pTarget->basePower, level, m_pTarget->increment, true, true);
    }
    if (m_buffRow && va[1]) {
        const MagicWeapon& t = *m_pTarget;
        const std::string* base = nullptr;
        const std::string* growth = nullptr;
        // Each buff type has its own pair of base value and growth per level; 3 is the magic pair
        // and 4 the hp pair. An unlisted type leaves base null and no value is computed.
        switch (t.buffType) {
        case 1: base = &t.baseAttack; growth = &t.attackGrowth; break;
        case 2: base = &t.baseDefense; growth = &t.defenseGrowth; break;
        case 4: base = &t.baseHp; growth = &t.hpGrowth; break;
        case 3: base = &t.baseMagic; growth = &t.magicGrowth; break;
        default: break;
        }
        va[1]->setVisible(true);
        if (base) setPreProperty(va[1], *base, level, *growth, true, true);
    }
    if (m_magicPowerRow && va[2]) {
        va[2]->setVisible(true);
        setPreProperty(va[2], m_pTarget->baseMagicPower, level, m_pTarget->magicPowerIncrement, false,
                       magicPowerPlus);
    }
}

// Value at a level is base plus growth for each level above the first, cut to a whole number. Base
// "5" with growth "1.5" at level 4 gives 5 + 3 * 1.5 = 9.5, shown as "+9%" when both marks are
// asked for.
void MagicNewLvUpPanel::setPreProperty(marmot::MMLabelTTF* label, const std::string& base, int level,
                                       const std::string& growth, bool percent, bool plus)
{
    if (label == nullptr) return;
    const float value = static_cast<float>(std::atof(base.c_str())) +
                        static_cast<float>(level - 1) * static_cast<float>(std::atof(growth.c_str()));
    const std::string text = (plus ? "+" : "") + std::to_string(static_cast<int>(value)) + (percent ? "%" : "");
    label->setString(text.c_str());
}

// The label shows the true numbers even when the bar is capped: 500 of 400 reads as such beside a
// full bar, while 150 of 400 fills it to 37.5 percent.
void MagicNewLvUpPanel::showPercentAndScaleUI(marmot::MMProgressTimer* bar, marmot::MMLabelTTF* label, int value,
                                              int needed)
{
    if (label) label->setString(
        (UIHelper::shownFigure(std::to_string(value)) + "/" + UIHelper::shownFigure(std::to_string(needed))).c_str());
    if (bar == nullptr) return;
    // Nothing needed means a full bar, which also avoids dividing by zero.
    float share = needed != 0 ? static_cast<float>(value) / static_cast<float>(needed) : 1.0f;
    if (share > 1.0f) share = 1.0f;
    bar->setPercentage(share * 100.0f);
}

// Stores the mode that callBackOK reads and swallow compares, then moves the marks to match.
void MagicNewLvUpPanel::setSelectedBtnType(int mode)
{
    m_mode = mode;
    showSelectedBtnByType(mode);
}

// Mode 0 hides both marks; a number outside 0 to 2 changes nothing.
void MagicNewLvUpPanel::showSelectedBtnByType(int mode)
{
    if (mode < 0 || mode > 2) return;
    show(c1, mode == 1);
    show(c2, mode == 2);
}

// Type 1 shows the confirm menu with its two captions, type 0 the normal menu with the exit
// caption. One of the two is visible at a time; another type is ignored.
void MagicNewLvUpPanel::showMessageBtnType(int type)
{
    if (type != 0 && type != 1) return;
    const bool confirm = type == 1;
    show(m_pMenuSelected, confirm);
    show(m_pLeftFont, confirm);
    show(m_pRightFont, confirm);
    show(m_pMenuNormal, !confirm);
    show(m_pExitFont, !confirm);
}

// Previews a whole range: kind 0 takes qualities up to 1, another kind up to 2. It goes by quality
// and leaves the selected flags alone, so no marks appear in the rows.
void MagicNewLvUpPanel::showPreLevelUpAll(int kind)
{
    ItemManager* tables = ItemManager::shareManager();
    // Clears the mark an earlier preview may have left on reaching the cap; preview sets it again
    // if this range reaches it too.
    if (tables->getMagicWeaponLevelMax()) tables->setMagicWeaponLevelMax(false);
    const int bound = kind == 0 ? 1 : 2;
    m_selectedIds.clear();
    m_gained = 0;
    for (unsigned int i = 0; m_pMaterials && i < m_pMaterials->count(); ++i) {
        auto* magic = static_cast<MagicWeapon*>(m_pMaterials->objectAtIndex(i));
        if (strtoi(magic->quality) > bound) continue;
        m_selectedIds.push_back(magic->instanceId);
        m_gained += getExpValue(magic->quality) + strtoi(magic->exp);
    }
    if (m_gained != 0) preview(m_gained, false);
}

// Sends the picked materials as one comma-separated list: for target "17" and picks "4" and "9"
// the message is "LvUpMagic 17 4,9".
void MagicNewLvUpPanel::sendMessageData()
{
    if (m_pTarget == nullptr) return;
    if (m_selectedIds.empty()) {
        ItemScreens::toast("请选择法宝原料");
        return;
    }
    // The chosen materials the player still holds.
    Person* me = ItemScreens::player("MagicNewLvUpPanel");
    std::string ids;
    // Ids are checked again because an item may have left the player's bag after it was picked;
    // one no longer found is dropped from the list.
    for (const std::string& id : m_selectedIds)
        if (me && me->getMagicByID(id)) ids += (ids.empty() ? "" : ",") + id;
    // Picks were made but none is still held, so no message goes out.
    if (ids.empty()) return;
    GameManager::shareManager()->sendMessage("LvUpMagic " + m_pTarget->instanceId + " " + ids, false);
}

// Checks the target before choosing the request: it must still be the player's and below the cap.
// The result is shown later, by updateUILevelUp.
void MagicNewLvUpPanel::callBackOK(marmot::MMObject*)
{
    if (m_pTarget == nullptr) return;
    // The item fed, as the player holds it now: one gone meanwhile is not named.
    Person* me = ItemScreens::player("MagicNewLvUpPanel");
    if (me == nullptr || me->getMagicByID(m_pTarget->instanceId) == nullptr) {
        marmot::MMLog("MagicNewLvUpPanel: magic item %s is no longer the player's", m_pTarget->instanceId.c_str());
        return;
    }
    // The table's level count is the cap (not a fixed 200).
    if (strtoi(m_pTarget->level) >= ItemManager::shareManager()->getMagicWeaponLevelCount()) {
        ItemScreens::toast("已满级");
        return;
    }
    // In mode 0 the ids picked by hand are sent. In a swallow mode the message names the mode
    // instead of ids, such as "LvUpMagicAll 17 2", and goes out only while there are materials.
    if (m_mode == 0) {
        sendMessageData();
    } else if (m_pMaterials && m_pMaterials->count() > 0) {
        GameManager::shareManager()->sendMessage(
            "LvUpMagicAll " + m_pTarget->instanceId + " " + std::to_string(m_mode), false);
    }
}

void MagicNewLvUpPanel::callBackCancel(marmot::MMObject*)
{
    // Flags first, then the reload: the cells draw their marks from the flags.
    clearSelection();
    if (m_pTableView) m_pTableView->reload(m_pRows, CellType_MagicLevelUpCell, true);
    // Set here as well because showBaseInfo returns before touching the buttons when there is no
    // target.
    setSelectedBtnType(0);
    showMessageBtnType(0);
    showBaseInfo(m_pTarget);
}

// Common path of the two swallow buttons: mode 1 covers qualities up to 1, mode 2 up to 2.
// Pressing the button of the mode already on does nothing.
void MagicNewLvUpPanel::swallow(int mode)
{
    if (m_mode == mode) return;
    const int bound = mode == 1 ? 1 : 2;
    if (m_pMaterials == nullptr || m_pMaterials->count() == 0) {
        ItemScreens::toast("没有法宝可以超度");
        return;
    }
    // Looks for one material in the range with equiptorid "0" and stops at the first. Without one
    // the toast explains and the present choice stays as it was.
    bool any = false;
    for (unsigned int i = 0; i < m_pMaterials->count() && !any; ++i) {
        auto* magic = static_cast<MagicWeapon*>(m_pMaterials->objectAtIndex(i));
        any = strtoi(magic->quality) <= bound && magic->equiptorid == "0";
    }
    if (!any) {
        ItemScreens::toast(mode == 1 ? "没有丙级及其以下法宝 可以吞噬" : "没有乙级及其以下法宝 可以吞噬");
        return;
    }
    clearSelection();
    if (m_pTableView) m_pTableView->reload(m_pRows, CellType_MagicLevelUpCell, true);
    // This resets the mode and the menus, so both are set after it. It also takes back an earlier
    // preview before the new one is drawn.
    showBaseInfo(m_pTarget);
    setSelectedBtnType(mode);
    showMessageBtnType(1);
    showPreLevelUpAll(mode == 1 ? 0 : 1);
}

void MagicNewLvUpPanel::swallowAll(marmot::MMObject*)
{
    swallow(1);
}

void MagicNewLvUpPanel::swallowPart(marmot::MMObject*)
{
    swallow(2);
}

// Leaves for the panel that was open before, reached through the tip manager rather than through
// the parent.
void MagicNewLvUpPanel::callBackExit(marmot::MMObject*)
{
    // Going back may already remove this panel and drop the last reference; holding one keeps the
    // getParent call below valid.
    retain();
    auto* host = dynamic_cast<HelpPage*>(Singleton<TipManager>::getInstance()->getHelpPage());
    if (host) host->backToPanel(nullptr);
    if (getParent()) removeFromParentAndCleanup(true);
    release();
}

// Answer to a successful feeding. The target is looked up by the award's id so that its new level
// and experience are shown, and the materials are fetched again because those used up are gone.
void MagicNewLvUpPanel::updateUILevelUp(marmot::MMObject* object)
{
    auto* award = dynamic_cast<NpcExpAwardData*>(object);
    if (award == nullptr) return;
    Person* me = ItemScreens::player("MagicNewLvUpPanel");
    MagicWeapon* target = me ? me->getMagicByID(award->id) : nullptr;
    if (target == nullptr) {
        marmot::MMLog("MagicNewLvUpPanel: the award names no owned magic item %s; going back", award->id.c_str());
        // Deferred as in initUI: the panel is not taken down in the middle of a notification.
        scheduleOnce(schedule_selector(MagicNewLvUpPanel::goBack), 0);
        return;
    }
    // The poster keeps the award record; the screen only reads it.
    keepRecord(m_pTarget, target);
    showBaseInfo(target);
    setSelectedBtnType(0);
    reloadCharacter(target);
    ItemScreens::toast("恭喜英雄，强化成功!");
}

std::string MagicNewLvUpPanel::levelText() const
{
    return m_pPreLvLabel ? m_pPreLvLabel->getString() : "";
}

std::string MagicNewLvUpPanel::expText() const
{
    return m_pExpLabel ? m_pExpLabel->getString() : "";
}

// Rows count from 1. A hidden value gives an empty text, so this tells whether a preview is on
// show, while currentText returns the label's text whether visible or not.
std::string MagicNewLvUpPanel::previewText(int row) const
{
    return row >= 1 && row <= 3 && va[row - 1] && va[row - 1]->isVisible() ? va[row - 1]->getString() : "";
}

std::string MagicNewLvUpPanel::currentText(int row) const
{
    return row >= 1 && row <= 3 && vb[row - 1] ? vb[row - 1]->getString() : "";
}

// False for a row number outside 1 to 3 and for a row the layout did not bind.
bool MagicNewLvUpPanel::rowShown(int row) const
{
    return row >= 1 && row <= 3 && node[row - 1] && node[row - 1]->isVisible();
}

marmot::MMPoint MagicNewLvUpPanel::rowPosition(int row) const
{
    return row >= 1 && row <= 3 && node[row - 1] ? node[row - 1]->getPosition() : marmot::MMPoint();
}

marmot::MMNode* MagicNewLvUpPanel::expBar() const
{
    return nodeHead ? nodeHead->getChildByTag(kBarTag) : nullptr;
}

// True while the confirm menu is up, that is after showMessageBtnType(1).
bool MagicNewLvUpPanel::confirmShown() const
{
    return m_pMenuSelected && m_pMenuSelected->isVisible();
}

// ---------------------------------------------------------------- the material rows

MagicLevelUpCell::MagicLevelUpCell()
{
    m_pSlots = new marmot::MMArray();
    m_pSlots->init();
}

MagicLevelUpCell::~MagicLevelUpCell()
{
    for (marmot::MMNode*& slot : m_pCell) MM_SAFE_RELEASE(slot);
    m_pSlots->release();
}

MagicLevelUpCell* MagicLevelUpCell::create()
{
    auto* cell = new MagicLevelUpCell();
    if (!cell->init()) {
        delete cell;
        return nullptr;
    }
    cell->autorelease();
    return cell;
}

bool MagicLevelUpCell::init()
{
    return true;
}

void MagicLevelUpCell::onEnter()
{
    TableCell::onEnter();
}

bool MagicLevelUpCell::onAssignCCBMemberVariable(marmot::MMObject* target, const char* member, marmot::MMNode* bound)
{
    if (target != this || member == nullptr) return false;
    const std::string key(member);
    // Slots are named "m_pCell0" onwards, counting from 0 unlike the panel's "node1" to "node3".
    for (int i = 0; i < kSlots; ++i) {
        if (key == "m_pCell" + std::to_string(i)) {
            bindLayoutMember(m_pCell[i], bound, member);
            return true;
        }
    }
    return false;
}

marmot::SEL_MenuHandler MagicLevelUpCell::onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* selector)
{
    if (target == this && selector && std::strcmp(selector, "callBackBtn") == 0) {
        return menu_selector(MagicLevelUpCell::callBackBtn);
    }
    return nullptr;
}

marmot::extension::SEL_CCControlHandler MagicLevelUpCell::onResolveCCBCCControlSelector(marmot::MMObject*,
                                                                                      const char*)
{
    return nullptr;
}

void MagicLevelUpCell::onNodeLoaded(marmot::MMNode*, marmot::extension::MMNodeLoader*)
{
    // Emptied first so that a repeated call does not list the slots twice; unbound slots are left
    // out.
    m_pSlots->removeAllObjects();
    for (marmot::MMNode* slot : m_pCell) {
        if (slot) m_pSlots->addObject(slot);
    }
}

void MagicLevelUpCell::setParentPanel(MMPanel* panel)
{
    // Becomes null for another kind of panel; taps then still flip the flag but no preview
    // follows.
    m_pParent = dynamic_cast<MagicNewLvUpPanel*>(panel);
}

void MagicLevelUpCell::setMenuTouchPriority(int priority)
{
    ItemScreens::setMenusPriority(this, priority);
}

marmot::MMNode* MagicLevelUpCell::slotNode(int index) const
{
    return index >= 0 && index < kSlots ? m_pCell[index] : nullptr;
}

// Null before a row is set, and for an index outside it, which is how the unused slots of a short
// last row are told apart.
MagicWeapon* MagicLevelUpCell::materialAt(int index) const
{
    if (m_pRow == nullptr || index < 0 || index >= static_cast<int>(m_pRow->count())) return nullptr;
    return dynamic_cast<MagicWeapon*>(m_pRow->objectAtIndex(index));
}

// The row is an array cut by the panel and held in its m_pRows; the cell keeps a plain pointer to
// it. Every slot is redrawn, since a cell may have shown a fuller row before.
void MagicLevelUpCell::setData(marmot::MMObject* row)
{
    m_pRow = dynamic_cast<marmot::MMArray*>(row);
    for (int i = 0; i < kSlots; ++i) showNode(m_pCell[i], materialAt(i));
}

// Hides the slot when it has no material. The parts are found by tag, and a missing name or level
// label is passed over.
void MagicLevelUpCell::showNode(marmot::MMNode* slot, MagicWeapon* material)
{
    if (slot == nullptr) return;
    slot->setVisible(material != nullptr);
    if (material == nullptr) return;
    auto* icon = dynamic_cast<marmot::MMSprite*>(slot->getChildByTag(kIconTag));
    ItemScreens::showIcon(icon, material->code, "magic001_b.png");
    UIHelper::setQualityBgFrame(material->quality, dynamic_cast<marmot::MMSprite*>(slot->getChildByTag(kFrameTag)),
                                icon);
    ItemScreens::showFrame(dynamic_cast<marmot::MMSprite*>(slot->getChildByTag(kHexagonTag)),
                           UIHelper::getQualityOfHexagonBg(material->quality));
    // The mark follows the record's flag, so a reload after clearSelection removes it.
    show(slot->getChildByTag(kMarkTag), material->getSelected());
    if (auto* label = dynamic_cast<marmot::MMLabelTTF*>(slot->getChildByTag(kNameTag))) {
        label->setString(material->name.c_str());
    }
    if (auto* label = dynamic_cast<marmot::MMLabelTTF*>(slot->getChildByTag(kLevelTag))) {
        label->setString(UIHelper::levelText(material->level).c_str());
    }
}

void MagicLevelUpCell::callBackBtn(marmot::MMObject* sender)
{
    if (isConditionTrue()) return;
    auto* button = dynamic_cast<marmot::MMNode*>(sender);
    // A sender that is not a node gives -1, which materialAt answers with null and the check below
    // rejects.
    const int index = button ? button->getTag() - kButtonTagBase : -1;
    MagicWeapon* material = materialAt(index);
    if (index < 0 || index >= kSlots || material == nullptr) {
        marmot::MMLog("MagicLevelUpCell: no material at slot %d", index);
        return;
    }
    // The flag is on the same record the panel holds in m_pMaterials, so it must be flipped before
    // updateUIInfo counts. The mark is changed directly, which spares a table reload for each tap.
    material->setSelected(!material->getSelected());
    show(m_pCell[index]->getChildByTag(kMarkTag), material->getSelected());
    if (m_pParent) m_pParent->updateUIInfo();
}

// ---------------------------------------------------------------- loaders

MagicNewLvUpPanelLoader* MagicNewLvUpPanelLoader::loader()
{
    auto* loader = new MagicNewLvUpPanelLoader();
    loader->autorelease();
    return loader;
}

marmot::MMNode* MagicNewLvUpPanelLoader::createCCNode(marmot::MMNode*, marmot::extension::MMBReader*)
{
    return MagicNewLvUpPanel::create();
}

MagicLevelUpCellLoader* MagicLevelUpCellLoader::loader()
{
    auto* loader = new MagicLevelUpCellLoader();
    loader->autorelease();
    return loader;
}

marmot::MMNode* MagicLevelUpCellLoader::createCCNode(marmot::MMNode*, marmot::extension::MMBReader*)
{
    return MagicLevelUpCell::create();
}
