/*
 * Runs the fusion screen for one target companion. Entering calls setData, which finds the target
 * and its recipe and passes eight requirements to showOneRequirement; that draws each slot and
 * gathers the counts and flags onCombine later judges by. A slot state is 1 for owned, 0 for
 * missing and 2 for empty. onCombine sends the request, shows a toast or opens a question, storing
 * a case number first so that msgBoxCallBackOK knows which question was answered.
 */
#include "Classes/ui/panel/xianyou/XianyouCombinePanel.h"

#include <cstring>

#include "Classes/framework/Maths.h"
#include "Classes/framework/PanelType.h"
#include "Classes/framework/Singleton.h"
#include "Classes/framework/utils/KeptRecord.h"
#include "Classes/framework/utils/LayoutMember.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/GameInfo.h"
#include "Classes/main/GameManager.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/object/CombineBuddaData.h"
#include "Classes/main/object/Item.h"
#include "Classes/main/object/NPC.h"
#include "Classes/main/object/Person.h"
#include "Classes/ui/battle/Transform.h"
#include "Classes/ui/panel/messagebox/MessageBoxManager.h"
#include "Classes/ui/panel/xianyou/CompanionViews.h"
#include "Classes/ui/uiMain/HelpPage.h"
#include "marmot/MMMacros.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMInteger.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"
#include "marmot/textures/MMTextureCache.h"

namespace {

MessageBoxManager* boxes()
{
    return Singleton<MessageBoxManager>::getInstance();
}

// Compares type ids, so of several copies the first in the list is taken. Drawing a slot and
// opening its detail both use this search and thus agree on the copy. Null when there is no
// player, no list or no match.
NPC* firstOwned(Person* me, const std::string& typeId)
{
    marmot::MMArray* owned = me ? me->getNpcList() : nullptr;
    for (unsigned int i = 0; owned && i < owned->count(); ++i) {
        auto* npc = dynamic_cast<NPC*>(owned->objectAtIndex(i));
        if (npc && npc->typeId == typeId) return npc;
    }
    return nullptr;
}

// Falls back to a stock portrait when the companion's own frame is not loaded. The fallback may be
// missing as well, so callers must check for null.
marmot::MMSpriteFrame* headFrame(const std::string& code, const char* fallback)
{
    marmot::MMSpriteFrameCache* cache = marmot::MMSpriteFrameCache::sharedSpriteFrameCache();
    const std::string name = UIHelper::getCodeByType(3, code, companionviews::kPortraitFolder);
    marmot::MMSpriteFrame* frame = cache->spriteFrameByName(name.c_str());
    return frame ? frame : cache->spriteFrameByName(fallback);
}

}  // namespace

XianyouCombinePanel::~XianyouCombinePanel()
{
    MM_SAFE_RELEASE(m_pQualityBg);
    MM_SAFE_RELEASE(m_pNameLabel);
    MM_SAFE_RELEASE(m_pCountLabel);
    MM_SAFE_RELEASE(m_iconMenu);
    MM_SAFE_RELEASE(m_iconNode);
    MM_SAFE_RELEASE(m_pNpcImg);
    MM_SAFE_RELEASE(m_pFrameNode);
    marmot::MMTextureCache* textures = marmot::MMTextureCache::sharedTextureCache();
    // Takes the portraits out of the shared cache, so they do not stay there after the screen is
    // gone. The comparison below avoids removing the default a second time when it was the one
    // shown.
    textures->removeTextureForKey(kDefaultPortrait);
    if (!m_sPortraitPath.empty() && m_sPortraitPath != kDefaultPortrait)
        textures->removeTextureForKey(m_sPortraitPath.c_str());
    marmot::MMLog("XianyouCombinePanel进入析构");
    MM_SAFE_RELEASE(m_pRecipe);
}

XianyouCombinePanel* XianyouCombinePanel::create()
{
    auto* panel = new XianyouCombinePanel();
    if (!panel->init()) {
        delete panel;
        return nullptr;
    }
    panel->autorelease();
    return panel;
}

bool XianyouCombinePanel::init()
{
    if (!MMPanel::init()) return false;
    // The background is optional: if its frame is not loaded, the panel still opens without it.
    if (auto* frame = marmot::MMSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("bg_059.png")) {
        marmot::MMSprite* background = marmot::MMSprite::createWithSpriteFrame(frame);
        background->setPosition(marmot::MMPoint(0, 220));
        addChild(background, -1);
    }
    setPanelType(PanelType_CombinePanel);
    // Slots count as empty until setData has looked at them.
    for (int& state : m_slotState) state = 2;
    // Forcing is allowed until a missing companion of quality 4 or 5 forbids it, and -1 means that
    // no such companion has been met.
    m_bForceAllowed = true;
    m_nMissingGrade = -1;
    m_bInLineup = false;
    m_bEnoughPills = false;
    m_bForced = false;
    return true;
}

void XianyouCombinePanel::onEnter()
{
    MMPanel::onEnter();
    // Filled on entering, when the layout's nodes are already bound, so the screen shows what the
    // player holds at that moment.
    setData();
}

void XianyouCombinePanel::onExit()
{
    MMPanel::onExit();
}

bool XianyouCombinePanel::onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node)
{
    if (target != this || name == nullptr) return false;
    const std::string member(name);
    if (member == "qualityBg") bindLayoutMember(m_pQualityBg, node, name);
    else if (member == "nameLabel") bindLayoutMember(m_pNameLabel, node, name);
    else if (member == "countLabel") bindLayoutMember(m_pCountLabel, node, name);
    else if (member == "iconMenu") bindLayoutMember(m_iconMenu, node, name);
    else if (member == "iconNode") bindLayoutMember(m_iconNode, node, name);
    else if (member == "npcImg") bindLayoutMember(m_pNpcImg, node, name);
    else if (member == "frameNode") bindLayoutMember(m_pFrameNode, node, name);
    else return false;
    return true;
}

marmot::SEL_MenuHandler XianyouCombinePanel::onResolveCCBCCMenuItemSelector(marmot::MMObject* target,
                                                                            const char* name)
{
    if (target != this || name == nullptr) return nullptr;
    if (std::strcmp(name, "onInfo") == 0) return menu_selector(XianyouCombinePanel::onInfo);
    if (std::strcmp(name, "onCombine") == 0) return menu_selector(XianyouCombinePanel::onCombine);
    if (std::strcmp(name, "onClose") == 0) return menu_selector(XianyouCombinePanel::onClose);
    return nullptr;
}

marmot::extension::SEL_CCControlHandler XianyouCombinePanel::onResolveCCBCCControlSelector(marmot::MMObject*,
                                                                                          const char*)
{
    return nullptr;
}

void XianyouCombinePanel::onNodeLoaded(marmot::MMNode*, marmot::extension::MMNodeLoader*)
{
    // Blanks the layout's own text, which would otherwise remain when setData stops early for want
    // of a target or recipe.
    if (m_pCountLabel) m_pCountLabel->setString(" ");
    if (m_pNameLabel) m_pNameLabel->setString(" ");
}

// Reads the target's type id from GameInfo, so whoever opens the panel has to store it there
// first. An unknown target or a missing recipe ends in a message box with no listener, and nothing
// further is drawn.
void XianyouCombinePanel::setData()
{
    // Has to precede the slot loop, because showOneRequirement adds to the current count instead
    // of setting it.
    setCurrentCount(0);
    setCombineCount(0);
    PersonManager* people = PersonManager::shareManager();
    const std::string typeId = GameInfo::getInstance()->getNPCID();
    Character* target = people->getCharacterByType(typeId);
    if (target == nullptr) {
        boxes()->setMsg(("没有该类型" + typeId + "的伙伴").c_str(), 0, nullptr, true, false);
        return;
    }
    m_sTargetType = target->typeId;
    keepRecord(m_pRecipe, people->getCombinNPCByTypeID(m_sTargetType));
    // With no recipe kept, onCombine and onInfo return at once.
    if (m_pRecipe == nullptr) {
        boxes()->setMsg(("没有该类型" + typeId + "的融合data").c_str(), 0, nullptr, true, false);
        return;
    }
    if (m_pNameLabel) m_pNameLabel->setString(target->name.c_str());
    if (m_pNpcImg) {
        std::string path = UIHelper::getCodeByType(0, target->code, companionviews::kPortraitFolder);
        // The portrait shown so far leaves the cache before initWithFile replaces it. The new path
        // is remembered below for the destructor to remove.
        if (marmot::MMTexture2D* shown = m_pNpcImg->getTexture())
            marmot::MMTextureCache::sharedTextureCache()->removeTexture(shown);
        if (!UIHelper::isFileExist(path)) path = kDefaultPortrait;
        m_pNpcImg->initWithFile(path.c_str());
        m_sPortraitPath = path;
    }
    if (m_pQualityBg) {
        const std::string hexagon = UIHelper::getQualityOfHexagonBg(target->quality);
        if (auto* frame = marmot::MMSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(hexagon.c_str()))
            m_pQualityBg->setDisplayFrame(frame);
    }
    // The recipe has a fixed eight places, and those it does not use come out as state 2.
    for (int k = 0; k < 8; ++k) showOneRequirement(m_pRecipe->requirement[k], k);

    Person* me = companionviews::player("XianyouCombinePanel");
    // No player, or no pills held, counts as zero.
    int pills = 0;
    if (sClient::Item* held = me ? me->getItemByType(kPillType) : nullptr) pills = strtoi(held->count);
    if (m_pCountLabel)
        m_pCountLabel->setString(
            (UIHelper::shownFigure(std::to_string(pills)) + "/" + UIHelper::shownFigure(m_pRecipe->drugCount)).c_str());
    // Holding exactly the required number is enough: 10 needed and 10 held passes.
    m_bEnoughPills = strtoi(m_pRecipe->drugCount) <= pills;
    int combine = 0;
    // Counts the slots that ask for someone, owned or not. With five in use and four owned this
    // gives 5 against a current count of 4. It must follow the loop that sets the states.
    for (int state : m_slotState)
        if (state != 2) ++combine;
    setCombineCount(combine);
}

// Draws one slot and records its state: an owned companion in colour, a missing one in grey, an
// unused place without its frame. Portrait, frame and button live under three parents but share
// the slot number as their tag, which is how they are found together.
void XianyouCombinePanel::showOneRequirement(const std::string& typeId, int slot)
{
    marmot::MMLog("typeid==%s", typeId.c_str());
    if (slot < 0 || slot > 7) return;
    auto* portrait = m_iconNode ? dynamic_cast<marmot::MMSprite*>(m_iconNode->getChildByTag(slot)) : nullptr;
    marmot::MMNode* frame = m_pFrameNode ? m_pFrameNode->getChildByTag(slot) : nullptr;
    auto* button = m_iconMenu ? dynamic_cast<marmot::MMMenuItemImage*>(m_iconMenu->getChildByTag(slot)) : nullptr;
    // Shown first, since an earlier pass may have hidden it; the empty case below hides it again.
    if (frame) frame->setVisible(true);
    Person* me = companionviews::player("XianyouCombinePanel");
    PersonManager* people = PersonManager::shareManager();

    if (NPC* owned = firstOwned(me, typeId)) {
        marmot::MMSpriteFrame* head = headFrame(owned->code, "friend010_d.png");
        if (portrait == nullptr && head && m_iconNode) {
            // A portrait made here sits where the button is and gets the slot as its tag, so the
            // next pass finds it and only swaps the frame.
            portrait = marmot::MMSprite::createWithSpriteFrame(head);
            if (button) portrait->setPosition(button->getPosition());
            m_iconNode->addChild(portrait, 0, slot);
        } else if (portrait && head) {
            portrait->setDisplayFrame(head);
        }
        UIHelper::setQualityBgImage(owned->quality, button, portrait);
        setCurrentCount(getCurrentCount() + 1);
        // The state is also the kind that onInfo passes to showNPCInfo, where 1 opens the owned
        // copy.
        m_slotState[slot] = 1;
        // These two flags are raised by any single slot. onCombine refuses companions in the
        // lineup, but only asks about protectors.
        if (strtoi(owned->position) > 0) m_bInLineup = true;
        if (owned->inhufa) m_bInProtector = true;
        return;
    }
    // "0" marks an unused place. A type the tables do not know is treated alike, so neither counts
    // towards the companions needed.
    Character* wanted = typeId != "0" ? people->getCharacterByType(typeId) : nullptr;
    if (wanted == nullptr) {
        m_slotState[slot] = 2;
        if (frame) frame->setVisible(false);
        return;
    }
    marmot::MMSpriteFrame* head = headFrame(wanted->code, "friend000_b.png");
    if (portrait == nullptr && head && m_iconNode) {
        portrait = marmot::MMSprite::createWithSpriteFrame(head);
        if (button) portrait->setPosition(button->getPosition());
        m_iconNode->addChild(portrait, 0, slot);
    } else if (portrait && head) {
        portrait->setDisplayFrame(head);
    }
    // Grey tells a missing companion from an owned one; the button's image below is greyed too.
    if (portrait) Transform::TransformCCSpriteToGray(portrait);
    if (button) {
        marmot::MMSprite* normal = marmot::MMSprite::create();
        Transform::TransformCCSpriteToGray(normal);
        button->setNormalImage(normal);
        UIHelper::setNpcQualityBgFrame(wanted->quality, normal, portrait);
    }
    m_slotState[slot] = 0;
    // Quality 4 or 5 rules out forcing and picks the toast onCombine shows, 0 for 4 and 1 for 5.
    // At 3 or below the companion's price is kept instead. One price field is enough, because
    // forcing is offered only when exactly one companion is missing.
    switch (strtoi(wanted->quality)) {
    case 4:
        m_bForceAllowed = false;
        m_nMissingGrade = 0;
        break;
    case 5:
        m_bForceAllowed = false;
        m_nMissingGrade = 1;
        break;
    default:
        if (strtoi(wanted->quality) <= 3) m_nForcePrice = strtoi(wanted->compelPrice);
        break;
    }
}

// Kind 1 turns the type into the instance the player owns; other kinds show the type itself. The
// choice is stored in PersonManager before the post, ready for whoever handles it.
void XianyouCombinePanel::showNPCInfo(int kind, const std::string& typeId)
{
    PersonManager* people = PersonManager::shareManager();
    if (kind == 1) {
        NPC* owned = firstOwned(companionviews::player("XianyouCombinePanel"), typeId);
        // The companion may have gone since the slot was drawn, and then no detail opens.
        if (owned == nullptr) return;
        people->setShowNPCInfoType(1);
        people->setShowNPCInfoID(owned->instanceId);
    } else {
        people->setShowNPCInfoType(2);
        people->setShowNPCInfoID(typeId);
    }
    companionviews::post("UIShowNPCInfo");
}

void XianyouCombinePanel::onInfo(marmot::MMObject* sender)
{
    auto* button = dynamic_cast<marmot::MMNode*>(sender);
    if (button == nullptr || m_pRecipe == nullptr) return;
    // One handler serves all the portraits: tags 0 to 7 are recipe slots, and any other tag means
    // the target companion.
    const int slot = button->getTag();
    if (slot >= 0 && slot < 8) {
        if (m_slotState[slot] == 2) {
            marmot::MMLog("XianyouCombinePanel: slot %d is empty", slot);
            return;
        }
        showNPCInfo(m_slotState[slot], m_pRecipe->requirement[slot]);
        return;
    }
    showNPCInfo(0, m_sTargetType);
}

// The checks run in a fixed order: pills, protectors, number of companions, then lineup and the
// terms for forcing. With five needed, three or fewer end in a toast, five send the plain request,
// and four lead on to the forced one.
void XianyouCombinePanel::onCombine(marmot::MMObject*)
{
    if (m_pRecipe == nullptr) return;
    Person* me = companionviews::player("XianyouCombinePanel");
    if (me == nullptr) return;
    if (!m_bEnoughPills) {
        // Stored before the box opens, because msgBoxCallBackOK has only this number to tell which
        // question was answered.
        setMessageBoxCase(kPillsCase);
        boxes()->setMsg("融合丹不足，是否去商城购买融合丹？", 1, this, true, false);
        return;
    }
    // Agreeing clears the flag and calls this method again, so the remaining checks still apply.
    if (m_bInProtector) {
        setMessageBoxCase(kProtectorCase);
        boxes()->setMsg("融合需要的伙伴有在护法中，是否强制融合？", 1, this, true, false);
        return;
    }
    const int combine = getCombineCount();
    const int current = getCurrentCount();
    if (current < combine - 1) {
        m_bForced = false;
        companionviews::toast("伙伴不足，无法融合！");
        return;
    }
    if (current == combine) {
        if (m_bInLineup) {
            m_bForced = false;
            companionviews::toast("用于融合的伙伴不能上阵");
            return;
        }
        // The last word tells whether the fusion is forced: " false" here with everyone present, "
        // true" once the player has agreed to pay.
        GameManager::shareManager()->sendMessage("CombineBudda " + m_pRecipe->id + " false", false);
        return;
    }
    // From here on exactly one companion is missing.
    if (current != combine - 1) return;
    if (!m_bForceAllowed) {
        m_bForced = false;
        companionviews::toast(m_nMissingGrade == 0 ? "缺少的伙伴品质为圣级，不能强制合成！"
                                                   : "缺少的伙伴品质为神级，不能强制合成！");
        return;
    }
    if (m_bInLineup) {
        m_bForced = false;
        companionviews::toast("用于融合的伙伴不能上阵");
        return;
    }
    // VIP 6 passes and VIP 5 is asked about recharging instead.
    if (strtoi(me->vip) < 6) {
        setMessageBoxCase(kVipCase);
        boxes()->setMsg("VIP6级就可以强行融合，是否去充值？", 1, this, true, false);
        return;
    }
    setMessageBoxCase(kForceCase);
    // Names the price taken from the one missing companion when its slot was drawn.
    const std::string question = "伙伴不足，是否花费" + std::to_string(m_nForcePrice) + "元宝强制合成伙伴？";
    boxes()->setMsg(question.c_str(), 1, this, true, false);
}

void XianyouCombinePanel::msgBoxCallBackOK(marmot::MMObject*)
{
    switch (getMessageBoxCase()) {
    case kForceCase: {
        Person* me = companionviews::player("XianyouCombinePanel");
        if (me == nullptr || m_pRecipe == nullptr) return;
        // The ingots are compared only after the player agrees, with the player's record fetched
        // again. A balance equal to the price is enough: 100 held for a price of 100 goes through.
        if (strtoi(me->dollar) < m_nForcePrice) {
            // Replaces the case, so that the next OK leads to recharging and not back into this
            // branch.
            setMessageBoxCase(kIngotsShortCase);
            boxes()->setMsg("元宝不足，请充值！", 0, this, true, false);
            // The title and button texts are set after setMsg has opened the box they belong to.
            boxes()->setMsgLabel("元宝不足", "充    值", "取    消");
            return;
        }
        GameManager::shareManager()->sendMessage("CombineBudda " + m_pRecipe->id + " true", false);
        return;
    }
    case kIngotsShortCase:
        marmot::MMLog("融合需要的元宝不足，跳转到充值界面");
        companionviews::post("UIChangeToRecharge");
        return;
    case kVipCase:
        marmot::MMLog("VIP等级不足，跳转到充值界面");
        companionviews::post("UIChangeToRecharge");
        return;
    case kProtectorCase:
        m_bForced = true;
        // Without this the repeated onCombine would stop at the same question again. The flag
        // stays down until the slots are next drawn.
        m_bInProtector = false;
        onCombine(nullptr);
        return;
    case kPillsCase:
        // The shop's sub index is stored before the panel change is posted, so it is in place when
        // the shop opens.
        GameInfo::getInstance()->setMacketSubIndex(1);
        companionviews::post("uiChangePanel", marmot::MMInteger::create(PanelType_Macket));
        return;
    default: return;
    }
}

void XianyouCombinePanel::msgBoxCallBackCancel(marmot::MMObject*)
{
    m_bForced = false;
}

// Dismissing the box changes nothing here; the next press of the combine button runs all the
// checks afresh.
void XianyouCombinePanel::msgBoxCallBackClose(marmot::MMObject*) {}

void XianyouCombinePanel::onClose(marmot::MMObject*)
{
    // Works only while the panel is a direct child of the HelpPage; under any other parent the
    // press does nothing.
    if (auto* host = dynamic_cast<HelpPage*>(getParent())) host->backToPanel(nullptr);
}

XianyouCombinePanelLoader* XianyouCombinePanelLoader::loader()
{
    auto* loader = new XianyouCombinePanelLoader();
    loader->autorelease();
    return loader;
}

marmot::MMNode* XianyouCombinePanelLoader::createCCNode(marmot::MMNode*, marmot::extension::MMBReader*)
{
    // Hands the reader an autoreleased panel, or null when init fails; the panel then takes its
    // place in the reader's tree and is bound by name.
    return XianyouCombinePanel::create();
}
