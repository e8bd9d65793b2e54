/*
 * Shows a companion's stats at the present rank beside those of the next one, lists the items the
 * step costs, and sends the rank-up command. setData fills the whole panel from one record and
 * leaves the cost entries in m_pNeedArray, which the item slots, the detail popup and the shortage
 * check then share. The record is retained for display, while its id is kept separately so that
 * the player's current record can be looked up before sending and after an answer. When items are
 * short, a message box offers the shop or a price in ingots, and the message box case decides what
 * its OK button does. Results and refresh requests arrive as notifications while the panel is on
 * stage.
 */
#include "Classes/ui/panel/xianyou/XianyouAdvancePanel.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "Classes/framework/Maths.h"
#include "Classes/framework/PanelType.h"
#include "Classes/framework/Singleton.h"
#include "Classes/framework/utils/AwardData.h"
#include "Classes/framework/utils/LayoutMember.h"
#include "Classes/framework/utils/SmartRes.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/GameInfo.h"
#include "Classes/main/GameManager.h"
#include "Classes/main/controller/WordController.h"
#include "Classes/main/manager/ItemManager.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/manager/TalentManager.h"
#include "Classes/main/manager/TipManager.h"
#include "Classes/main/object/Item.h"
#include "Classes/main/object/Mifa.h"
#include "Classes/main/object/NPC.h"
#include "Classes/main/object/Person.h"
#include "Classes/main/object/StrengthenData.h"
#include "Classes/main/object/Talent.h"
#include "Classes/ui/panel/bag/ItemInfo.h"
#include "Classes/ui/panel/common/CommonInfo.h"
#include "Classes/ui/panel/messagebox/MessageBoxManager.h"
#include "Classes/ui/panel/xianyou/CompanionViews.h"
#include "Classes/ui/panel/xianyou/XianyouAdvanceSuccess.h"
#include "Classes/ui/uiMain/HelpPage.h"
#include "marmot/MMMacros.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMBool.h"
#include "marmot/cocoa/MMInteger.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"
#include "marmot/support/MMNotificationCenter.h"

namespace {

using companionviews::post;

// Ids above this figure are looked up as secret arts; 80000 itself and anything below it are
// looked up as talents.
constexpr long long kSecretArtFloor = 80000;

marmot::MMNotificationCenter* centre()
{
    return marmot::MMNotificationCenter::sharedNotificationCenter();
}

void clearEntries(marmot::MMArray* entries)
{
    if (entries) entries->removeAllObjects();
}

}  // namespace

XianyouAdvancePanel::~XianyouAdvancePanel()
{
    MM_SAFE_RELEASE(m_needNode);
    MM_SAFE_RELEASE(m_infoNode);
    MM_SAFE_RELEASE(m_imgNode);
    MM_SAFE_RELEASE(m_advanceFont);
    MM_SAFE_RELEASE(m_closeFont);
    MM_SAFE_RELEASE(m_inbornLabel);
    MM_SAFE_RELEASE(m_pNpc);
    clearEntries(m_pNeedArray);
    MM_SAFE_RELEASE(m_pNeedArray);
    marmot::MMLog("XianyouAdvancePanel进入析构");
}

XianyouAdvancePanel* XianyouAdvancePanel::create()
{
    auto* panel = new XianyouAdvancePanel();
    if (!panel->init()) {
        delete panel;
        return nullptr;
    }
    panel->autorelease();
    return panel;
}

bool XianyouAdvancePanel::init()
{
    if (!MMPanel::init()) return false;
    setPanelType(PanelType_Advance);
    m_pNeedArray = marmot::MMArray::create();
    // create gives an autoreleased array, so the panel takes its own reference and gives it back
    // in the destructor. onIcon and getMissItems use the array without a null check and depend on
    // this step.
    m_pNeedArray->retain();
    return true;
}

void XianyouAdvancePanel::onEnter()
{
    MMPanel::onEnter();
    // Paired with the removal in onExit, so that these notifications reach the panel only while it
    // is entered.
    centre()->addObserver(this, callfuncO_selector(XianyouAdvancePanel::advanceResult), "UI_AdvanceResult", nullptr);
    centre()->addObserver(this, callfuncO_selector(XianyouAdvancePanel::refresh), "UI_AdvancePanelRefresh", nullptr);
}

void XianyouAdvancePanel::onExit()
{
    centre()->removeAllObservers(this);
    MMPanel::onExit();
}

bool XianyouAdvancePanel::onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node)
{
    if (target != this || name == nullptr) return false;
    const std::string m(name);
    if (m == "needNode") bindLayoutMember(m_needNode, node, name);
    else if (m == "infoNode") bindLayoutMember(m_infoNode, node, name);
    else if (m == "imgNode") bindLayoutMember(m_imgNode, node, name);
    else if (m == "advanceFont") bindLayoutMember(m_advanceFont, node, name);
    else if (m == "closeFont") bindLayoutMember(m_closeFont, node, name);
    else if (m == "inbornLabel") bindLayoutMember(m_inbornLabel, node, name);
    else return false;
    return true;
}

marmot::SEL_MenuHandler XianyouAdvancePanel::onResolveCCBCCMenuItemSelector(marmot::MMObject* target,
                                                                            const char* name)
{
    if (target != this || name == nullptr) return nullptr;
    if (std::strcmp(name, "onClose") == 0) return menu_selector(XianyouAdvancePanel::onClose);
    if (std::strcmp(name, "onAdvance") == 0) return menu_selector(XianyouAdvancePanel::onAdvance);
    if (std::strcmp(name, "onIcon") == 0) return menu_selector(XianyouAdvancePanel::onIcon);
    return nullptr;
}

marmot::extension::SEL_CCControlHandler XianyouAdvancePanel::onResolveCCBCCControlSelector(marmot::MMObject*,
                                                                                           const char*)
{
    // The panel's handlers are all menu selectors, so no control selector resolves here.
    return nullptr;
}

void XianyouAdvancePanel::onNodeLoaded(marmot::MMNode*, marmot::extension::MMNodeLoader*)
{
    // The cost slots stay hidden until setData has real entries for them; otherwise the layout's
    // own contents would show first.
    if (m_needNode) m_needNode->setVisible(false);
}

// Swaps the retained record and copies its id. The new record is retained before the old one is
// released, and the id copy stays usable for lookups after the player has lost the companion. Null
// clears both.
void XianyouAdvancePanel::keep(NPC* npc)
{
    if (npc == m_pNpc) return;
    if (npc) npc->retain();
    MM_SAFE_RELEASE(m_pNpc);
    m_pNpc = npc;
    m_npcId = npc ? npc->instanceId : std::string();
}

void XianyouAdvancePanel::setData(marmot::MMObject* object)
{
    auto* npc = dynamic_cast<NPC*>(object);
    // Anything that is not a companion leaves the panel as it was.
    if (npc == nullptr) return;
    // Has to come before the stat blocks, because setInfoNode reads m_pNpc and not this argument.
    keep(npc);

    if (m_imgNode) {
        // setData runs again on each refresh, so the former portrait must go or the sprites would
        // pile up.
        m_imgNode->removeAllChildrenWithCleanup(true);
        const std::string path = UIHelper::getCodeByType(0, npc->code, companionviews::kPortraitFolder);
        marmot::MMSprite* portrait = marmot::MMSprite::create(path.c_str());
        if (portrait == nullptr)
            portrait = marmot::MMSprite::create("image/element/character/renwu/friend000_a.png");
        if (portrait) {
            portrait->setScale(0.9f);
            m_imgNode->addChild(portrait);
        }
    }
    if (m_infoNode) {
        // Both blocks come from the same record: tag 0 shows the present rank, tag 1 the rank
        // after the advance.
        setInfoNode(m_infoNode->getChildByTag(0), false);
        setInfoNode(m_infoNode->getChildByTag(1), true);
    }
    refreshInbornLabel(npc);
    if (m_needNode) m_needNode->setVisible(true);

    // The same array is filled again on each refresh, so the entries of the former rank are
    // dropped first. The order of the new entries matters: an entry's index is also the tag of its
    // slot.
    clearEntries(m_pNeedArray);
    UIHelper::cutDownStr(m_pNeedArray, npc->getGradeItemByPotential(npc->potential));
    refreshNeedNode(m_pNeedArray);
}

// Fills one stat block: the child tagged 0 is the caption, the child tagged 1 holds four labels
// for health, attack, defense and magic in that order. With `after` set, the gains of the next
// step are added; an attack of 1200 with a gain of 150 comes to 1350.
void XianyouAdvancePanel::setInfoNode(marmot::MMNode* block, bool after)
{
    if (block == nullptr || m_pNpc == nullptr) return;
    auto* title = dynamic_cast<marmot::MMLabelTTF*>(block->getChildByTag(0));
    marmot::MMNode* values = block->getChildByTag(1);
    // The loop below takes exactly four labels by index, so a block of another shape is left alone
    // and logged.
    if (values == nullptr || values->getChildrenCount() != 4) {
        marmot::MMLog("XianyouAdvancePanel: a stat block needs four value labels");
        return;
    }
    const NPC* npc = m_pNpc;
    // Summed wide: a figure at the end of the int range plus its gain stays a figure.
    long long stats[4] = {std::atoll(npc->maxhp.c_str()), std::atoll(npc->attack.c_str()),
                          std::atoll(npc->defense.c_str()), std::atoll(npc->magic.c_str())};
    const int rank = strtoi(npc->potential);
    std::string caption = npc->name;
    if (!after) {
        // A companion at rank 0 shows its bare name, without "+0".
        if (npc->potential != "0") caption += "+" + UIHelper::shownFigure(npc->potential);
    } else {
        StrengthenData gains;
        // The gains are asked for with the present rank, not the next one; only the caption counts
        // one up.
        PersonManager::shareManager()->optStrengthenAdd(&gains, npc->quality, rank);
        stats[0] += strtoi(gains.hpAdd);
        stats[1] += strtoi(gains.attackAdd);
        stats[2] += strtoi(gains.defendAdd);
        stats[3] += strtoi(gains.mpAdd);
        // Widened before adding 1, so a rank at the end of the int range does not overflow.
        caption += "+" + UIHelper::shownFigure(std::to_string(static_cast<long long>(rank) + 1));
    }
    if (title) title->setString(caption.c_str());
    for (int i = 0; i < 4; ++i) {
        // Labels are found by child order, not by tag, so moving them in the layout would mix up
        // the stats.
        auto* label = dynamic_cast<marmot::MMLabelTTF*>(values->getChildren()->objectAtIndex(i));
        if (label) label->setString(UIHelper::shownFigure(std::to_string(stats[i])).c_str());
    }
}

void XianyouAdvancePanel::refreshInbornLabel(const NPC* npc)
{
    if (m_inbornLabel == nullptr || npc == nullptr) return;
    // Counts from 1 for the rank about to be reached, while the id array counts from 0: potential
    // "2" gives g = 3 and reads arcaneTalentId[2].
    const int g = strtoi(npc->potential) + 1;
    // Only seven steps have an entry. Outside them the label keeps its text and the array is not
    // read.
    if (g < 1 || g > 7) return;
    const std::string id = npc->arcaneTalentId[g - 1];
    if (std::strtoll(id.c_str(), nullptr, 10) > kSecretArtFloor) {
        // An id without a record still gives the full phrase, with nothing between the brackets;
        // the talent branch does the same.
        Mifa* art = ItemManager::shareManager()->getMifaByType(id);
        m_inbornLabel->setString(("解锁秘法：【" + (art ? art->name : std::string()) + "】").c_str());
    } else {
        Talent* talent = Singleton<TalentManager>::getInstance()->getTalentByTypeID(id);
        m_inbornLabel->setString(("解锁天赋：【" + (talent ? talent->inbornName : std::string()) + "】").c_str());
    }
}

// Places the cost slots by how many entries there are and hides the rest. Row n - 1 of the table
// holds the x positions: two entries stand at -60 and 196, and the third slot is hidden.
void XianyouAdvancePanel::refreshNeedNode(marmot::MMArray* entries)
{
    if (m_needNode == nullptr || entries == nullptr) return;
    const unsigned int n = entries->count();
    static const float kPlaces[3][3] = {{68, 0, 0}, {-60, 196, 0}, {-60, 68, 196}};
    // Keeps n - 1 inside the table; with any other number of entries the slots stay as they were.
    if (n < 1 || n > 3) return;
    for (unsigned int i = 0; i < 3; ++i) {
        marmot::MMNode* slot = m_needNode->getChildByTag(static_cast<int>(i));
        if (slot == nullptr) continue;
        if (i < n) {
            slot->setPositionX(kPlaces[n - 1][i]);
            setNeedNode(slot, dynamic_cast<AwardData*>(entries->objectAtIndex(i)));
            slot->setVisible(true);
        } else {
            slot->setVisible(false);
        }
    }
}

// Expects the background at tag 0, a menu at tag 1 whose first item is the icon, and the count
// label at tag 2. A part that is absent or of another type is passed over, so the others still get
// filled.
void XianyouAdvancePanel::setNeedNode(marmot::MMNode* slot, AwardData* entry)
{
    if (slot == nullptr || entry == nullptr) return;
    auto* background = dynamic_cast<marmot::MMSprite*>(slot->getChildByTag(0));
    auto* menu = dynamic_cast<marmot::MMMenu*>(slot->getChildByTag(1));
    auto* count = dynamic_cast<marmot::MMLabelTTF*>(slot->getChildByTag(2));
    marmot::MMMenuItemImage* icon = nullptr;
    if (menu && menu->getChildren() && menu->getChildren()->count() > 0)
        icon = dynamic_cast<marmot::MMMenuItemImage*>(menu->getChildren()->objectAtIndex(0));
    if (icon) {
        const std::string name = UIHelper::getCodeByType(1, entry->code, companionviews::kPortraitFolder);
        // Asked first, so that no sprite is made from an unknown frame name; the icon then keeps
        // the image it had.
        if (marmot::MMSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(name.c_str()))
            icon->setNormalImage(marmot::MMSprite::createWithSpriteFrameName(name.c_str()));
    }
    if (count) {
        // Uses the same figure as getMissItems, so the label and the shortage check agree: 12 held
        // of 30 reads as 12, a slash and 30.
        const long long held = companionviews::ownedOf(companionviews::player("XianyouAdvancePanel"), *entry);
        count->setString(
            (UIHelper::shownFigure(std::to_string(held)) + "/" + UIHelper::shownFigure(entry->count)).c_str());
    }
    UIHelper::setNpcQualityBgFrame(entry->quality, background, icon);
}

void XianyouAdvancePanel::onIcon(marmot::MMObject* sender)
{
    auto* button = dynamic_cast<marmot::MMNode*>(sender);
    // The tapped item sits in a menu and the menu in its slot, so the slot is two parents up. Its
    // tag is the index into m_pNeedArray.
    marmot::MMNode* slot = button && button->getParent() ? button->getParent()->getParent() : nullptr;
    if (slot == nullptr) return;
    const int index = slot->getTag();
    // The tag comes from the layout and the array can hold fewer than three entries, so both ends
    // are checked.
    if (index < 0 || static_cast<unsigned int>(index) >= m_pNeedArray->count()) return;
    auto* entry = dynamic_cast<AwardData*>(m_pNeedArray->objectAtIndex(index));
    if (entry == nullptr) return;
    sClient::Item* copy = ItemManager::shareManager()->copyItemByType(entry->typeId);
    if (copy == nullptr) return;
    auto* detail = dynamic_cast<ItemInfo*>(UIHelper::getCCBLayer("mmb/", "ItemInfo", ItemInfoLoader::loader(), nullptr,
                                                                 "CommonInfo", CommonInfoLoader::loader()));
    if (detail) {
        detail->setData(copy, true);
        detail->setPosition(SmartRes::sharedRes()->getCenter());
        Singleton<TipManager>::getInstance()->addTip(detail);
    }
    // This method holds its own reference to the copy and gives it back here, also when no detail
    // layer came up.
    copy->release();
}

// Adds one new entry to `out` for each cost the player cannot cover, with the shortage as its
// count: 30 needed and 12 held give "18". Only the type id and count are filled in. Without a
// player the holdings read as 0, so each positive cost is missing in full.
void XianyouAdvancePanel::getMissItems(marmot::MMArray* out)
{
    Person* me = companionviews::player("XianyouAdvancePanel");
    for (unsigned int i = 0; out && i < m_pNeedArray->count(); ++i) {
        auto* entry = dynamic_cast<AwardData*>(m_pNeedArray->objectAtIndex(i));
        if (entry == nullptr) continue;
        const long long needed = std::atoll(entry->count.c_str());
        const long long owned = companionviews::ownedOf(me, *entry);
        if (owned >= needed) continue;
        auto* missing = new AwardData();
        missing->typeId = entry->typeId;
        missing->count = std::to_string(needed - owned);
        out->addObject(missing);
        // The array holds its own reference after addObject, so the one from new is given up.
        missing->release();
    }
}

// Looks the companion up by id in the player's record, because the retained m_pNpc stays valid
// even after the player has lost it. On a miss it leaves the screen and shows a message itself, so
// a caller that gets null only has to stop.
NPC* XianyouAdvancePanel::heldNow()
{
    Person* me = companionviews::player("XianyouAdvancePanel");
    NPC* held = me ? me->getNpcByID(m_npcId) : nullptr;
    if (held == nullptr) {
        marmot::MMLog("XianyouAdvancePanel: companion %s is no longer the player's", m_npcId.c_str());
        // Told after going back: the screen's change clears what was shown over it.
        back();
        Singleton<MessageBoxManager>::getInstance()->setDynamicMsg(
            WordController::GetInstance()->GetWordByKey("CompanionGone"));
    }
    return held;
}

void XianyouAdvancePanel::onAdvance(marmot::MMObject*)
{
    // The record is tested first, so a panel that was given no companion does not report one as
    // gone.
    if (m_pNpc == nullptr || heldNow() == nullptr) return;
    marmot::MMArray* missing = marmot::MMArray::create();
    getMissItems(missing);
    if (missing->count() == 0) {
        // The last word is false when the items suffice; msgBoxCallBackOK sends the same command
        // with true once the ingot price is accepted.
        GameManager::shareManager()->sendMessage("upgradeActorRank " + m_npcId + " false", false);
        return;
    }
    std::string text = "道具不足无法进阶，";
    Person* me = companionviews::player("XianyouAdvancePanel");
    // Below VIP 5, or without a player record, the box offers the shop; from 5 up it offers to pay
    // for the shortage in ingots.
    if (me == nullptr || strtoi(me->vip) < 5) {
        text += "是否前往商城购买？";
        setMessageBoxCase(kShopCase);
    } else {
        long long cost = 0;
        for (unsigned int i = 0; i < missing->count(); ++i) {
            auto* entry = static_cast<AwardData*>(missing->objectAtIndex(i));
            sClient::Item* item = ItemManager::shareManager()->getItemByType(entry->typeId);
            // The entries carry shortages, not full needs: 18 missing at 5 ingots each add 90. An
            // item without a record adds nothing to the price.
            cost += static_cast<long long>(item ? strtoi(item->dollar) : 0) * strtoi(entry->count);
        }
        // The sum is held at the int limit before it is narrowed, since a larger one could turn
        // negative and pass the balance check on confirming.
        m_nCostDollar = static_cast<int>(cost > 2147483647LL ? 2147483647LL : cost);
        text += "是否花费" + std::to_string(m_nCostDollar) + "元宝强制进阶？";
        // The case has to match the question being asked, because msgBoxCallBackOK has nothing
        // else to tell the two boxes apart.
        setMessageBoxCase(kIngotCase);
    }
    Singleton<MessageBoxManager>::getInstance()->setMsg(text.c_str(), 1, this, true, false);
    missing->removeAllObjects();
}

void XianyouAdvancePanel::msgBoxCallBackOK(marmot::MMObject*)
{
    switch (getMessageBoxCase()) {
    case kIngotCase: {
        Person* me = companionviews::player("XianyouAdvancePanel");
        // The balance is compared only now, after the player has agreed, so ingots spent or gained
        // while the box was open are counted.
        if (me == nullptr || strtoi(me->dollar) < m_nCostDollar) {
            MessageBoxManager* boxes = Singleton<MessageBoxManager>::getInstance();
            boxes->setMsg("英雄，你的元宝不足，通过充值可以获得元宝。", 1, this, true, false);
            boxes->setMsgLabel("元宝不足", "充    值", "取    消");
            // The box now asks something else, so its next OK must run the shop case and not this
            // payment again.
            setMessageBoxCase(kShopCase);
        } else if (heldNow() != nullptr) {
            GameManager::shareManager()->sendMessage("upgradeActorRank " + m_npcId + " true", false);
        }
        break;
    }
    case kShopCase:
        // Set before the post, so the sub index is in place when the panel change is handled.
        GameInfo::getInstance()->setMacketSubIndex(1);
        post("uiChangePanel", marmot::MMInteger::create(PanelType_Macket));
        break;
    default: break;
    }
}

void XianyouAdvancePanel::msgBoxCallBackCancel(marmot::MMObject*) {}

void XianyouAdvancePanel::msgBoxCallBackClose(marmot::MMObject*) {}

// Returns through the hosting HelpPage; under any other parent nothing happens.
void XianyouAdvancePanel::back()
{
    if (auto* host = dynamic_cast<HelpPage*>(getParent())) {
        // Going back may remove this panel from its host. The extra reference keeps it alive, and
        // autorelease gives it up later rather than at once, so callers such as refresh and
        // onClose can still return through a live object.
        retain();
        host->backToPanel(nullptr);
        autorelease();
    }
}

void XianyouAdvancePanel::onClose(marmot::MMObject*)
{
    back();
}

void XianyouAdvancePanel::advanceResult(marmot::MMObject* object)
{
    auto* success = dynamic_cast<marmot::MMBool*>(object);
    // A missing value or one of another type counts as a failure, just like false.
    if (success == nullptr || !success->getValue()) {
        companionviews::toast(companionviews::word("Partner_AdvanceFail"));
        // Stats and costs are read again after a failure, as holdings may differ from what is
        // shown.
        refresh(nullptr);
        return;
    }
    // The companion update came before this answer: show the record as it is now.
    Person* me = companionviews::player("XianyouAdvancePanel");
    NPC* now = me ? me->getNpcByID(m_npcId) : nullptr;
    if (now == nullptr) {
        back();
        return;
    }
    // The player may hold a new object under the same id, so the retained record is exchanged. The
    // panel's own labels are not redrawn on this path; that waits for refresh.
    keep(now);
    auto* popup = dynamic_cast<XianyouAdvanceSuccess*>(UIHelper::getCCBLayer(
        "mmb/", "XianyouAdvanceSuccess", XianyouAdvanceSuccessLoader::loader(), nullptr));
    if (popup == nullptr) {
        marmot::MMLog("XianyouAdvancePanel: the layout XianyouAdvanceSuccess gave no result popup");
        // Without the popup the panel itself has to show the new rank, so it is redrawn at once.
        refresh(nullptr);
        return;
    }
    popup->setPosition(SmartRes::sharedRes()->getCenter());
    popup->setData(now);
    Singleton<TipManager>::getInstance()->addTip(popup);
}

// Fetches the record by id and redraws everything through setData. The argument is ignored, so
// advanceResult can call it with null. An empty id, no player or an unknown id all count as a
// companion that is gone.
void XianyouAdvancePanel::refresh(marmot::MMObject*)
{
    Person* me = companionviews::player("XianyouAdvancePanel");
    NPC* now = me && !m_npcId.empty() ? me->getNpcByID(m_npcId) : nullptr;
    if (now == nullptr) {
        marmot::MMLog("XianyouAdvancePanel: companion %s is gone", m_npcId.c_str());
        back();
        Singleton<MessageBoxManager>::getInstance()->setDynamicMsg(
            WordController::GetInstance()->GetWordByKey("CompanionGone"));
        return;
    }
    setData(now);
}

XianyouAdvancePanelLoader* XianyouAdvancePanelLoader::loader()
{
    auto* loader = new XianyouAdvancePanelLoader();
    loader->autorelease();
    return loader;
}

marmot::MMNode* XianyouAdvancePanelLoader::createCCNode(marmot::MMNode*, marmot::extension::MMBReader*)
{
    // Null when init fails, as create passes the failure on.
    return XianyouAdvancePanel::create();
}
