/*
 * Fills one row of the magic item list and turns its two buttons into requests to the parent
 * panel. The layout reader binds the child nodes by name, then setData copies a MagicWeapon into
 * them and picks the function button's caption and look by whether one of the player's companions
 * wears the item. A press does not rely on what was drawn: qianghua looks the wearer up again and
 * decides between strengthening and dismantling. Both buttons end in callbackFromSubUI on the
 * panel given to setParentPanel, so without a parent panel a press sends no request.
 */
#include "Classes/ui/panel/wugongs/MagicCell.h"

#include <cstring>

#include "Classes/framework/Maths.h"
#include "Classes/framework/uiControl/MMPanel.h"
#include "Classes/framework/utils/KeptRecord.h"
#include "Classes/framework/utils/LayoutMember.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/GameInfo.h"
#include "Classes/main/manager/ItemManager.h"
#include "Classes/main/object/MagicWeapon.h"
#include "Classes/main/object/NPC.h"
#include "Classes/main/object/Person.h"
#include "Classes/ui/panel/ItemScreens.h"
#include "marmot/MMMacros.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"

namespace {

// Row requests to the magic item list.
enum { kStrengthen = 0, kDetail = 2, kDecompose = 3 };

// Swaps pictures only: the button still takes presses while it looks disabled, which is why
// qianghua repeats the checks and answers with a toast. The disabled look uses one frame for both
// states, so a press shows no change. A frame missing from the cache leaves the old picture in
// place.
void setLook(marmot::MMMenuItemImage* button, bool enabled)
{
    if (button == nullptr) return;
    marmot::MMSpriteFrameCache* cache = marmot::MMSpriteFrameCache::sharedSpriteFrameCache();
    marmot::MMSpriteFrame* normal = cache->spriteFrameByName(enabled ? "bt_normal_001.png" : "bt_disable_001.png");
    marmot::MMSpriteFrame* down = cache->spriteFrameByName(enabled ? "bt_down_001.png" : "bt_disable_001.png");
    if (normal) button->setNormalSpriteFrame(normal);
    if (down) button->setSelectedSpriteFrame(down);
}

}  // namespace

// Drops the references held on the bound nodes and the shown item. m_pParentPanel is left alone
// because setParentPanel stores it as a plain pointer.
MagicCell::~MagicCell()
{
    MM_SAFE_RELEASE(pic);
    MM_SAFE_RELEASE(name);
    MM_SAFE_RELEASE(person);
    MM_SAFE_RELEASE(eclass);
    MM_SAFE_RELEASE(lv);
    MM_SAFE_RELEASE(attType);
    MM_SAFE_RELEASE(funBtn);
    MM_SAFE_RELEASE(m1);
    for (int i = 0; i < 3; ++i) {
        MM_SAFE_RELEASE(s[i]);
        MM_SAFE_RELEASE(v[i]);
    }
    MM_SAFE_RELEASE(m_pSubLayer);
    MM_SAFE_RELEASE(btnFont);
    MM_SAFE_RELEASE(equipTo);
    MM_SAFE_RELEASE(m_pMagic);
}

MagicCell* MagicCell::create()
{
    auto* cell = new MagicCell();
    // A cell that fails init has not been autoreleased yet, so it is deleted directly.
    if (!cell->init()) {
        delete cell;
        return nullptr;
    }
    cell->autorelease();
    return cell;
}

bool MagicCell::init()
{
    m_atCap = false;
    return TableCell::init();
}

void MagicCell::onEnter()
{
    TableCell::onEnter();
}

bool MagicCell::onAssignCCBMemberVariable(marmot::MMObject* target, const char* member, marmot::MMNode* node)
{
    // False tells the caller that this cell did not take the name, either because it belongs to
    // another target or because it is unknown. Layout names count from 1 and the arrays from 0, so
    // "s3" lands in s[2].
    if (target != this || member == nullptr) return false;
    const std::string key(member);
    if (key == "pic") bindLayoutMember(pic, node, member);
    else if (key == "name") bindLayoutMember(name, node, member);
    else if (key == "person") bindLayoutMember(person, node, member);
    else if (key == "eclass") bindLayoutMember(eclass, node, member);
    else if (key == "lv") bindLayoutMember(lv, node, member);
    else if (key == "attType") bindLayoutMember(attType, node, member);
    else if (key == "funBtn") bindLayoutMember(funBtn, node, member);
    else if (key == "m1") bindLayoutMember(m1, node, member);
    else if (key == "s1") bindLayoutMember(s[0], node, member);
    else if (key == "s2") bindLayoutMember(s[1], node, member);
    else if (key == "s3") bindLayoutMember(s[2], node, member);
    else if (key == "v1") bindLayoutMember(v[0], node, member);
    else if (key == "v2") bindLayoutMember(v[1], node, member);
    else if (key == "v3") bindLayoutMember(v[2], node, member);
    else if (key == "m_pSubLayer") bindLayoutMember(m_pSubLayer, node, member);
    else if (key == "btnFont") bindLayoutMember(btnFont, node, member);
    else if (key == "equipTo") bindLayoutMember(equipTo, node, member);
    else return false;
    return true;
}

marmot::SEL_MenuHandler MagicCell::onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* selector)
{
    if (target != this || selector == nullptr) return nullptr;
    if (std::strcmp(selector, "qianghua") == 0) return menu_selector(MagicCell::qianghua);
    if (std::strcmp(selector, "callBackIconBtn") == 0) return menu_selector(MagicCell::callBackIconBtn);
    return nullptr;
}

marmot::extension::SEL_CCControlHandler MagicCell::onResolveCCBCCControlSelector(marmot::MMObject*, const char*)
{
    return nullptr;
}

void MagicCell::onNodeLoaded(marmot::MMNode*, marmot::extension::MMNodeLoader*)
{
    for (marmot::MMLabelTTF* holder : v) {
        if (holder) holder->setString(" ");
    }
}

void MagicCell::checkClick() {}

void MagicCell::setParentPanel(MMPanel* panel)
{
    m_pParentPanel = panel;
}

void MagicCell::setMenuTouchPriority(int priority)
{
    ItemScreens::setMenusPriority(this, priority);
}

// Counts icons that are bound and visible; an unbound slot counts as hidden.
int MagicCell::statSlotsShown() const
{
    int shown = 0;
    for (marmot::MMSprite* icon : s) shown += icon && icon->isVisible() ? 1 : 0;
    return shown;
}

// Slots run from 1 to 3, so slot 2 gives v[1]; another number gives null, as does a slot the
// layout did not bind.
marmot::MMLabelTTF* MagicCell::getStatValue(int slot) const
{
    return slot >= 1 && slot <= 3 ? v[slot - 1] : nullptr;
}

void MagicCell::setData(marmot::MMObject* object)
{
    auto* magic = dynamic_cast<MagicWeapon*>(object);
    // Anything but a MagicWeapon leaves the row, and the item kept for the buttons, as they were.
    if (magic == nullptr) return;
    keepRecord(m_pMagic, magic);
    if (name) name->setString(magic->name.c_str());
    if (lv) lv->setString(UIHelper::levelText(magic->level).c_str());
    Person* me = ItemScreens::player("MagicCell");
    // Stays null when there is no player or no companion matches equiptorid; both cases are shown
    // as unworn.
    NPC* wearer = me ? me->getNpcByID(magic->equiptorid) : nullptr;
    if (person) person->setVisible(wearer != nullptr);
    if (equipTo) {
        equipTo->setVisible(wearer != nullptr);
        if (wearer) equipTo->setString(wearer->name.c_str());
    }
    // The sub layer sits 20 units lower when the wearer's line is hidden.
    if (m_pSubLayer) m_pSubLayer->setPosition(wearer ? marmot::MMPoint(0, 0) : marmot::MMPoint(0, -20));
    ItemScreens::showIcon(pic, magic->code, "magic012_b.png");
    // No icon exists for another scope: the scope mark is hidden then.
    if (attType) attType->setVisible(ItemScreens::showFrame(attType, UIHelper::getScopeName(magic->affectScope)));
    ItemScreens::showMagicLine(magic, m1, pic, eclass, s, v,
                               [](marmot::MMLabelTTF* value, const ItemScreens::MagicStat& stat, size_t) {
                                   // Kind 2 is a plain figure, the others are percentages: a value
                                   // of "12" reads "12" for kind 2 and "12%" otherwise.
                                   value->setString((stat.kind == 2 ? stat.value : stat.value + "%").c_str());
                               });

    m_atCap = false;
    if (wearer) {
        if (btnFont) btnFont->setString("强化");
        // The cap is the level table's count: with a count of 50, level 50 greys the button and
        // level 49 does not. An unworn item keeps m_atCap false whatever its level.
        m_atCap = strtoi(magic->level) >= ItemManager::shareManager()->getMagicWeaponLevelCount();
        setLook(funBtn, !m_atCap);
    } else {
        if (btnFont) btnFont->setString("分解");
        setLook(funBtn, strtoi(magic->canDessemble) != 0);
    }
}

// Decides by the item's state at the time of the press, since it may have been put on, taken off
// or levelled after setData drew the row.
void MagicCell::qianghua(marmot::MMObject*)
{
    if (isConditionTrue() || m_pMagic == nullptr) return;
    marmot::MMLog("强化法宝");
    Person* me = ItemScreens::player("MagicCell");
    NPC* wearer = me ? me->getNpcByID(m_pMagic->equiptorid) : nullptr;
    m_atCap = false;
    if (wearer) {
        if (strtoi(m_pMagic->level) >= ItemManager::shareManager()->getMagicWeaponLevelCount()) {
            m_atCap = true;
            ItemScreens::toast("该法宝已强化到最高等级!");
            return;
        }
        // The id goes into GameInfo before the panel is told, because the request itself carries
        // no item and MagicNewLvUpPanel reads the id from there on entering.
        GameInfo::getInstance()->setQianghuaMagic(m_pMagic->instanceId);
        if (m_pParentPanel) m_pParentPanel->callbackFromSubUI(kStrengthen, nullptr);
        return;
    }
    if (btnFont) btnFont->setString("分解");
    if (strtoi(m_pMagic->canDessemble) == 0) {
        ItemScreens::toast("该法宝不能分解!");
        return;
    }
    // Unlike strengthening, dismantling hands over the record itself.
    if (m_pParentPanel) m_pParentPanel->callbackFromSubUI(kDecompose, m_pMagic);
}

void MagicCell::callBackIconBtn(marmot::MMObject*)
{
    if (isConditionTrue() || m_pMagic == nullptr) return;
    marmot::MMLog("图标按钮callBackIconBtn");
    if (m_pParentPanel) m_pParentPanel->callbackFromSubUI(kDetail, m_pMagic);
}

MagicCellLoader* MagicCellLoader::loader()
{
    auto* loader = new MagicCellLoader();
    loader->autorelease();
    return loader;
}

marmot::MMNode* MagicCellLoader::createCCNode(marmot::MMNode*, marmot::extension::MMBReader*)
{
    return MagicCell::create();
}
