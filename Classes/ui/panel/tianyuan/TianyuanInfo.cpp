/*
 * Shows one goal as eight companion slots and two awards, and opens an info popup when one of them
 * is tapped. The layout reader creates the view through the loader, hands over the named nodes and
 * resolves the two tap handlers; onNodeLoaded then sets the menus' priorities. setData keeps the
 * goal and fills the slots from it, looking up names, pictures and quality in the managers. The
 * tap handlers find their entry in the same kept goal by the tag of the tapped button, so without
 * a goal they do nothing.
 */
#include "Classes/ui/panel/tianyuan/TianyuanInfo.h"

#include <cstdlib>
#include <cstring>

#include "Classes/framework/utils/KeptRecord.h"
#include "Classes/framework/utils/LayoutMember.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/manager/ItemManager.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/object/Character.h"
#include "Classes/main/object/Equipe.h"
#include "Classes/main/object/Item.h"
#include "Classes/main/object/TianyuanCollectData.h"
#include "Classes/main/object/WuGong.h"
#include "marmot/MMDirector.h"
#include "marmot/MMMacros.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"
#include "marmot/touch_dispatcher/MMTouchDispatcher.h"

namespace {

// Lower numbers get a touch first, so the view sees it ahead of its own menus at -200. It
// registers without swallowing and so does not itself keep the touch from them.
constexpr int kDetailTouchPriority = -210;
constexpr int kDetailMenuPriority = -200;

// Leading digits; anything else reads as 0.
int kindOf(const std::string& text)
{
    return std::atoi(text.c_str());
}

// Falls back to friend000_b.png when the named frame is not in the cache. If that one is missing
// too, the sprite keeps the picture it had.
void showFrame(marmot::MMSprite* sprite, const std::string& name)
{
    if (sprite == nullptr) return;
    marmot::MMSpriteFrameCache* cache = marmot::MMSpriteFrameCache::sharedSpriteFrameCache();
    marmot::MMSpriteFrame* frame = cache->spriteFrameByName(name.c_str());
    if (frame == nullptr) frame = cache->spriteFrameByName("friend000_b.png");
    if (frame) sprite->setDisplayFrame(frame);
}

}  // namespace

TianyuanInfo::~TianyuanInfo()
{
    MM_SAFE_RELEASE(m_lTitle);
    MM_SAFE_RELEASE(m_pNPCMenu);
    for (auto*& button : m_pIconBtn) MM_SAFE_RELEASE(button);
    MM_SAFE_RELEASE(m_pAwardMenu);
    MM_SAFE_RELEASE(m_pAwardIconBtn0);
    MM_SAFE_RELEASE(m_pAwardIconBtn1);
    MM_SAFE_RELEASE(m_sAwardIcon0);
    MM_SAFE_RELEASE(m_sAwardIcon1);
    MM_SAFE_RELEASE(m_lAwardCountLabel0);
    MM_SAFE_RELEASE(m_lAwardCountLabel1);
    for (auto*& holder : m_pNode) MM_SAFE_RELEASE(holder);
    MM_SAFE_RELEASE(m_pGoal);
}

TianyuanInfo* TianyuanInfo::create()
{
    auto* view = new TianyuanInfo();
    if (!view->init()) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

bool TianyuanInfo::init()
{
    MM_SAFE_RELEASE_NULL(m_pGoal);
    m_touchPriority = kDetailTouchPriority;
    return true;
}

void TianyuanInfo::onEnter()
{
    TableCell::onEnter();
}

void TianyuanInfo::onExit()
{
    TableCell::onExit();
}

void TianyuanInfo::registerWithTouchDispatcher()
{
    marmot::MMDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, kDetailTouchPriority, false);
}

// Icon names count from 0 and holder names from 1: m_pIconBtn0 and node1 both belong to slot 0,
// m_pIconBtn7 and node8 to slot 7. A name matched nowhere returns false, which tells the reader
// that this view did not take the node.
bool TianyuanInfo::onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node)
{
    if (target != this || name == nullptr) return false;
    const std::string member(name);
    for (int i = 0; i < kSlots; ++i) {
        if (member == "m_pIconBtn" + std::to_string(i)) {
            bindLayoutMember(m_pIconBtn[i], node, name);
            return true;
        }
        if (member == "node" + std::to_string(i + 1)) {
            bindLayoutMember(m_pNode[i], node, name);
            return true;
        }
    }
    if (member == "m_lTitle") bindLayoutMember(m_lTitle, node, name);
    else if (member == "m_pNPCMenu") bindLayoutMember(m_pNPCMenu, node, name);
    else if (member == "m_pAwardMenu") bindLayoutMember(m_pAwardMenu, node, name);
    else if (member == "m_pAwardIconBtn0") bindLayoutMember(m_pAwardIconBtn0, node, name);
    else if (member == "m_pAwardIconBtn1") bindLayoutMember(m_pAwardIconBtn1, node, name);
    else if (member == "m_sAwardIcon0") bindLayoutMember(m_sAwardIcon0, node, name);
    else if (member == "m_sAwardIcon1") bindLayoutMember(m_sAwardIcon1, node, name);
    else if (member == "m_lAwardCountLabel0") bindLayoutMember(m_lAwardCountLabel0, node, name);
    else if (member == "m_lAwardCountLabel1") bindLayoutMember(m_lAwardCountLabel1, node, name);
    else return false;
    return true;
}

marmot::SEL_MenuHandler TianyuanInfo::onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name)
{
    if (target != this || name == nullptr) return nullptr;
    if (std::strcmp(name, "callBackAwardIconBtn") == 0) return menu_selector(TianyuanInfo::callBackAwardIconBtn);
    if (std::strcmp(name, "callBackNPCIconBtn") == 0) return menu_selector(TianyuanInfo::callBackNPCIconBtn);
    return nullptr;
}

marmot::extension::SEL_CCControlHandler TianyuanInfo::onResolveCCBCCControlSelector(marmot::MMObject*, const char*)
{
    return nullptr;
}

void TianyuanInfo::onNodeLoaded(marmot::MMNode*, marmot::extension::MMNodeLoader*)
{
    if (m_pNPCMenu) {
        m_pNPCMenu->setTouchPriority(kDetailMenuPriority);
        m_pNPCMenu->setVisible(true);
    }
    if (m_pAwardMenu) m_pAwardMenu->setTouchPriority(kDetailMenuPriority);
}

void TianyuanInfo::setData(marmot::MMObject* object)
{
    // An object of another type casts to null, so the old goal is dropped while the widgets keep
    // what they last showed. The goal has to be in place before the slots are filled, because
    // showOneNPC asks it for the owned mark.
    keepRecord(m_pGoal, dynamic_cast<TianyuanCollectData*>(object));
    if (m_pGoal == nullptr) return;
    for (int i = 0; i < kSlots; ++i) showOneNPC(m_pGoal->npcIds[i], m_pIconBtn[i], m_pNode[i]);
    showAward(m_sAwardIcon0, m_pAwardIconBtn0, m_lAwardCountLabel0, m_pGoal->award1ID, m_pGoal->award1Type,
              m_pGoal->awardCount1);
    showAward(m_sAwardIcon1, m_pAwardIconBtn1, m_lAwardCountLabel1, m_pGoal->award2ID, m_pGoal->award2Type,
              m_pGoal->awardCount2);
}

void TianyuanInfo::showOneNPC(const std::string& npcTypeId, marmot::MMMenuItemImage* button, marmot::MMNode* holder)
{
    // Only the text "0" marks a free slot; its button and holder are hidden together and nothing
    // is looked up.
    const bool shown = npcTypeId != "0";
    if (button) button->setVisible(shown);
    if (holder) holder->setVisible(shown);
    if (!shown || holder == nullptr) return;
    Character* kind = PersonManager::shareManager()->getCharacterByType(npcTypeId);
    if (kind == nullptr) {
        marmot::MMLog("出错啦，配置表里没有该typeid的npc");
        return;
    }
    // Children are found by tag and checked by type, so a holder lacking one of them just goes
    // without that part.
    if (auto* name = dynamic_cast<marmot::MMLabelTTF*>(holder->getChildByTag(kName))) name->setString(kind->name.c_str());
    auto* portrait = dynamic_cast<marmot::MMSprite*>(holder->getChildByTag(kPortrait));
    if (portrait) {
        showFrame(portrait, UIHelper::getCodeByType(3, kind->code, "image/element/character/renwu/"));
        if (auto* frame = dynamic_cast<marmot::MMSprite*>(holder->getChildByTag(kQualityFrame)))
            UIHelper::setQualityBgFrame(kind->quality, frame, portrait);
    }
    if (button) UIHelper::setQualityBgImage(kind->quality, button, portrait);
    // Set both ways, since the same holder is reused when another goal is shown.
    if (marmot::MMNode* owned = holder->getChildByTag(kOwnedMark))
        owned->setVisible(m_pGoal && m_pGoal->isHaveActiveNPC(npcTypeId));
}

void TianyuanInfo::showAward(marmot::MMSprite* icon, marmot::MMMenuItemImage* button, marmot::MMLabelTTF* countLabel,
                             const std::string& id, const std::string& kindText, const std::string& count)
{
    // Kind 0, which text without leading digits also gives, means no award: the three widgets are
    // hidden and the lookup is skipped. The text "5" gives 5 and leads to the equipment lookup.
    const int kind = kindOf(kindText);
    marmot::MMLog("奖励类型%d", kind);
    if (kind == 0) {
        if (icon) icon->setVisible(false);
        if (countLabel) countLabel->setVisible(false);
        if (button) button->setVisible(false);
        return;
    }
    std::string code;
    // The defaults stand when the id is unknown or the kind has no lookup below. The award then
    // still appears with its count and quality 0, and showFrame uses its fallback if no frame
    // matches the name built from the empty code.
    std::string quality = "0";
    ItemManager* items = ItemManager::shareManager();
    if (kind == 3 || kind == 12) {
        if (WuGong* magic = items->getWuGongByType(id)) code = magic->code, quality = magic->quality;
    } else if (kind == 5) {
        if (Equipe* piece = items->getEquipByType(id)) code = piece->code, quality = piece->quality;
    } else if (kind == 7) {
        if (sClient::Item* item = items->getItemByType(id)) code = item->code, quality = item->quality;
    }
    if (countLabel) {
        countLabel->setString(("数量：" + count).c_str());
        // Visibility is switched back on here and below because an earlier goal without this award
        // may have hidden the widgets.
        countLabel->setVisible(true);
    }
    showFrame(icon, UIHelper::getCodeByType(1, code, "image/element/character/renwu/"));
    if (icon) icon->setVisible(true);
    if (button) {
        button->setVisible(true);
        UIHelper::setQualityBgImage(quality, button, icon);
    }
}

void TianyuanInfo::showTemplateInfo(const std::string& id, const std::string& kind)
{
    UIHelper::showInfoByEntityType(kindOf(kind), id, 2);
}

void TianyuanInfo::callBackNPCIconBtn(marmot::MMObject* sender)
{
    if (isConditionTrue() || m_pGoal == nullptr) return;
    auto* button = dynamic_cast<marmot::MMNode*>(sender);
    // The button's tag is the slot, 0 to 7. A sender that is not a node gives -1 and fails the
    // range check, so npcIds is not read out of bounds.
    const int slot = button ? button->getTag() : -1;
    if (slot < 0 || slot >= kSlots) return;
    showTemplateInfo(m_pGoal->npcIds[slot], "10");
}

void TianyuanInfo::callBackAwardIconBtn(marmot::MMObject* sender)
{
    if (isConditionTrue() || m_pGoal == nullptr) return;
    auto* button = dynamic_cast<marmot::MMNode*>(sender);
    // Award tags count from 1, unlike the companion slots: tag 1 opens award1, which setData shows
    // in the widgets numbered 0, and tag 2 opens award2. Other tags, or a sender that is no node,
    // are ignored.
    const int tag = button ? button->getTag() : 0;
    if (tag == 1) {
        marmot::MMLog("点击了第一个奖励图表");
        showTemplateInfo(m_pGoal->award1ID, m_pGoal->award1Type);
    } else if (tag == 2) {
        marmot::MMLog("点击了第二个奖励图表");
        showTemplateInfo(m_pGoal->award2ID, m_pGoal->award2Type);
    }
}

TianyuanInfoLoader* TianyuanInfoLoader::loader()
{
    auto* loader = new TianyuanInfoLoader();
    loader->autorelease();
    return loader;
}

marmot::MMNode* TianyuanInfoLoader::createCCNode(marmot::MMNode*, marmot::extension::MMBReader*)
{
    // Null when init fails; otherwise autoreleased, so it lives on only if something such as a
    // parent retains it.
    return TianyuanInfo::create();
}
