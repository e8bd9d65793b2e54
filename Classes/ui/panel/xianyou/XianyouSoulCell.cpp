/*
 * Shows one kind of spirit stone in a row and lets the player recruit the companion it belongs to
 * once enough are held. setData keeps the record and decides between the recruit button and a
 * label telling why recruiting is not possible. The button handler does not rely on that display:
 * it checks ownership and the count again against the player's current list before sending the
 * command. Tapping the icon passes the companion type to PersonManager and asks for the info view.
 */
#include "Classes/ui/panel/xianyou/XianyouSoulCell.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "Classes/framework/Maths.h"
#include "Classes/framework/Singleton.h"
#include "Classes/framework/utils/KeptRecord.h"
#include "Classes/framework/utils/LayoutMember.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/GameManager.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/object/Person.h"
#include "Classes/main/object/SoulNPC.h"
#include "Classes/ui/panel/messagebox/MessageBoxManager.h"
#include "Classes/ui/panel/xianyou/CompanionViews.h"
#include "extensions/GUI/MMControlExtension/MMScale9Sprite.h"
#include "marmot/MMMacros.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"

namespace {

// Goes by companion type, not by stone instance. Without a player the answer is false, so callers
// that need the player must test for him themselves.
bool owns(const std::string& typeId)
{
    Person* me = companionviews::player("XianyouSoulCell");
    return me != nullptr && me->isHavaNPC(typeId);
}

}  // namespace

// Gives back the nodes bound in onAssignCCBMemberVariable and the record kept by setData. The
// parent panel is not released, because setParentPanel takes no reference to it.
XianyouSoulCell::~XianyouSoulCell()
{
    MM_SAFE_RELEASE(m_pGetBtn);
    MM_SAFE_RELEASE(m_IconBtn);
    MM_SAFE_RELEASE(m_pNameLabel);
    MM_SAFE_RELEASE(m_lCount);
    MM_SAFE_RELEASE(m_pIconBG);
    MM_SAFE_RELEASE(m_pIcon);
    MM_SAFE_RELEASE(m_lCanGetLabel);
    MM_SAFE_RELEASE(m_sQuality);
    MM_SAFE_RELEASE(m_pGetBtnFt);
    MM_SAFE_RELEASE(m_sCanGetBg);
    marmot::MMLog("XianyouSoulCell进入析构");
    MM_SAFE_RELEASE(m_pSoul);
}

XianyouSoulCell* XianyouSoulCell::create()
{
    auto* cell = new XianyouSoulCell();
    if (!cell->init()) {
        delete cell;
        return nullptr;
    }
    cell->autorelease();
    return cell;
}

bool XianyouSoulCell::init()
{
    return true;
}

// The names must equal those in the layout, and each member bound here has its release in the
// destructor; a new one needs both.
bool XianyouSoulCell::onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node)
{
    if (target != this || name == nullptr) return false;
    const std::string member(name);
    if (member == "m_pGetBtn") bindLayoutMember(m_pGetBtn, node, name);
    else if (member == "m_IconBtn") bindLayoutMember(m_IconBtn, node, name);
    else if (member == "m_pNameLabel") bindLayoutMember(m_pNameLabel, node, name);
    else if (member == "m_lCount") bindLayoutMember(m_lCount, node, name);
    else if (member == "m_pIconBG") bindLayoutMember(m_pIconBG, node, name);
    else if (member == "m_pIcon") bindLayoutMember(m_pIcon, node, name);
    else if (member == "m_lCanGetLabel") bindLayoutMember(m_lCanGetLabel, node, name);
    else if (member == "m_sQuality") bindLayoutMember(m_sQuality, node, name);
    else if (member == "m_pGetBtnFt") bindLayoutMember(m_pGetBtnFt, node, name);
    else if (member == "m_sCanGetBg") bindLayoutMember(m_sCanGetBg, node, name);
    else return false;
    return true;
}

// Compares the layout's callback names one by one; null for an unknown name or when the target is
// another object.
marmot::SEL_MenuHandler XianyouSoulCell::onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name)
{
    if (target != this || name == nullptr) return nullptr;
    if (std::strcmp(name, "callBackBtnPeiYang") == 0) return menu_selector(XianyouSoulCell::callBackBtnPeiYang);
    if (std::strcmp(name, "callBackBtnChuanGong") == 0) return menu_selector(XianyouSoulCell::callBackBtnChuanGong);
    if (std::strcmp(name, "callBackIconBtn") == 0) return menu_selector(XianyouSoulCell::callBackIconBtn);
    if (std::strcmp(name, "callBackBtnHuashen") == 0) return menu_selector(XianyouSoulCell::callBackBtnHuashen);
    return nullptr;
}

marmot::extension::SEL_CCControlHandler XianyouSoulCell::onResolveCCBCCControlSelector(marmot::MMObject*, const char*)
{
    return nullptr;
}

void XianyouSoulCell::onNodeLoaded(marmot::MMNode*, marmot::extension::MMNodeLoader*) {}

// Fills the row from a stone record. An object of another type is ignored and the row keeps what
// it showed before, as does the record behind the buttons.
void XianyouSoulCell::setData(marmot::MMObject* object)
{
    auto* stones = dynamic_cast<SoulNPC*>(object);
    if (stones == nullptr) return;
    keepRecord(m_pSoul, stones);
    if (m_pNameLabel) m_pNameLabel->setString(stones->name.c_str());
    if (m_sQuality) {
        const std::string hexagon = UIHelper::getQualityOfHexagonBg(stones->quality);
        // The frame is set only if the cache knows it; otherwise the previous picture stays.
        if (auto* frame = marmot::MMSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(hexagon.c_str()))
            m_sQuality->setDisplayFrame(frame);
    }
    companionviews::showHeadFrame(m_pIcon, stones->code);
    UIHelper::setQualityBgFrame(stones->quality, m_pIconBG, m_pIcon);
    if (m_lCount) m_lCount->setString(UIHelper::shownFigure(stones->count).c_str());

    const bool owned = owns(stones->typeId);
    // A negative count is treated as none. The 64-bit type keeps the difference below from
    // overflowing whatever two int values come in.
    const long long held = std::max(0, strtoi(stones->count));
    const long long need = strtoi(stones->spiritToRecruit);
    // Recruiting needs a companion not yet owned and enough stones; exactly the required number is
    // enough.
    const bool canRecruit = !owned && held >= need;
    if (m_pGetBtn) {
        m_pGetBtn->setVisible(canRecruit);
        m_pGetBtn->setEnabled(canRecruit);
    }
    if (m_pGetBtnFt) m_pGetBtnFt->setVisible(canRecruit);
    if (m_lCanGetLabel) {
        m_lCanGetLabel->setVisible(!canRecruit);
        // Ownership is tested first, since it rules out recruiting however many stones are held.
        // Otherwise the label names the shortfall: 3 held of 10 needed shows 7. It cannot be zero
        // or less, because that case is canRecruit.
        if (owned) {
            m_lCanGetLabel->setString("已拥有该伙伴");
        } else if (!canRecruit) {
            m_lCanGetLabel->setString(("再获得" + UIHelper::shownFigure(std::to_string(need - held)) + "可召唤").c_str());
        }
    }
    // The background is fitted to the text with 18 units to spare, so it has to be sized after the
    // label's string is set.
    if (m_sCanGetBg) {
        m_sCanGetBg->setVisible(!canRecruit);
        if (!canRecruit && m_lCanGetLabel)
            m_sCanGetBg->setPreferredSize(marmot::MMSize(m_lCanGetLabel->getContentSize().width + 18, 30));
    }
}

// Stores a plain pointer without retaining it; the panel has to outlive its use here.
void XianyouSoulCell::setParentPanel(MMPanel* panel)
{
    m_pParentPanel = panel;
}

// A button's touches are handled by the menu that contains it, so the priority goes to the parent.
// One less than the given value puts the menu just ahead of it. A missing button, or one whose
// parent is not a menu, is skipped.
void XianyouSoulCell::setMenuTouchPriority(int priority)
{
    for (marmot::MMMenuItemImage* button : {m_pGetBtn, m_IconBtn}) {
        if (auto* menu = button ? dynamic_cast<marmot::MMMenu*>(button->getParent()) : nullptr)
            menu->setTouchPriority(priority - 1);
    }
}

// Recruits with the stones shown. It ends silently when the stones are gone from the list or have
// become too few, and sends the command only after all checks pass.
void XianyouSoulCell::callBackBtnPeiYang(marmot::MMObject*)
{
    if (isConditionTrue() || m_pSoul == nullptr) return;
    // A row still shown after its recruit only tells (its record is kept).
    if (owns(m_pSoul->typeId)) {
        Singleton<MessageBoxManager>::getInstance()->setMsg("已经有该伙伴，不能再召唤！", 0, nullptr, true, false);
        return;
    }
    // The stones as the player holds them now (the list may be reloading).
    Person* me = companionviews::player("XianyouSoulCell");
    // Looks the stones up by instance id in the player's present list. The kept record may hold an
    // older count, so the figures compared below are taken from this entry, while the id is the
    // same in both.
    const SoulNPC* now =
        me ? listedRecord<SoulNPC>(me->getSoulNPCList(), m_pSoul->instanceId, &SoulNPC::instanceId) : nullptr;
    if (now == nullptr) return;
    const int held = strtoi(now->count);
    if (held < strtoi(now->spiritToRecruit)) return;
    GameManager::shareManager()->sendMessage("RecruitBySpirit " + m_pSoul->instanceId, false);
    marmot::MMLog("招募灵魂石,name==%s,ItemID==%s,SpiritToRecruit==%s,count==%d", m_pSoul->name.c_str(),
                  m_pSoul->instanceId.c_str(), now->spiritToRecruit.c_str(), held);
}

void XianyouSoulCell::callBackBtnChuanGong(marmot::MMObject*)
{
    if (isConditionTrue()) return;
}

// Type and id are stored in PersonManager before the notification is posted, because the
// notification itself carries neither of them.
void XianyouSoulCell::callBackIconBtn(marmot::MMObject*)
{
    if (isConditionTrue() || m_pSoul == nullptr) return;
    marmot::MMLog("icon btn");
    PersonManager::shareManager()->setShowNPCInfoType(3);
    PersonManager::shareManager()->setShowNPCInfoID(m_pSoul->typeId);
    companionviews::post("UIShowNPCInfo");
}

void XianyouSoulCell::callBackBtnHuashen(marmot::MMObject*)
{
    if (isConditionTrue()) return;
    marmot::MMLog("进化按钮");
}

XianyouSoulCellLoader* XianyouSoulCellLoader::loader()
{
    auto* loader = new XianyouSoulCellLoader();
    loader->autorelease();
    return loader;
}

// Called by the layout reader for the row's root node; going through create() gives it an
// initialised, autoreleased cell.
marmot::MMNode* XianyouSoulCellLoader::createCCNode(marmot::MMNode*, marmot::extension::MMBReader*)
{
    return XianyouSoulCell::create();
}
