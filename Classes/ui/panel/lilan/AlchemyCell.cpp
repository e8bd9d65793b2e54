/*
 * Fills one recipe row and answers its taps. setData does the main work: it keeps the recipe,
 * shows either the lock or the build button, and parses the recipe's texts into three slots, where
 * 0 and 1 are materials and 2 is the product. The id, kind and count of each slot are stored in
 * parallel arrays, and the tap handlers read only those arrays and the kept recipe, so they rely
 * on setData having run. Layout nodes arrive by name through onAssignCCBMemberVariable, and most
 * uses check them for null because a layout may leave one out.
 */
#include "Classes/ui/panel/lilan/AlchemyCell.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "Classes/framework/Singleton.h"
#include "Classes/framework/utils/AwardData.h"
#include "Classes/framework/utils/KeptRecord.h"
#include "Classes/framework/utils/LayoutMember.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/GameManager.h"
#include "Classes/main/manager/AlchemyManager.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/object/AlchemyData.h"
#include "Classes/main/object/Item.h"
#include "Classes/main/object/Person.h"
#include "Classes/ui/panel/messagebox/MessageBoxManager.h"
#include "marmot/MMMacros.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/sprite_nodes/MMSpriteFrame.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"

namespace {

// The award kind of silver in award texts.
const int kSilver = 101;
// White is for a plain count or a material still short, green for a material held in full.
const marmot::mmColor3B kWhite{255, 255, 255};
const marmot::mmColor3B kGreen{141, 240, 0};

// Gives null for a null list, an index past the end or an element of another class, so callers
// need a single null test.
AwardData* awardAt(marmot::MMArray* list, unsigned int i)
{
    return list && i < list->count() ? dynamic_cast<AwardData*>(list->objectAtIndex(i)) : nullptr;
}

// The id of an award text "kind:id:count" (the record of a silver award has none).
std::string idOf(const std::string& text)
{
    // The id lies between the first and the last colon: in "7:1203:5" these are at 1 and 6, so
    // four characters from 2 on give "1203". With fewer than two colons there is no id and the
    // result is empty.
    const size_t first = text.find(':');
    const size_t last = text.rfind(':');
    if (first == std::string::npos || last == first) return "";
    return text.substr(first + 1, last - first - 1);
}

// Splits on '|' and drops empty pieces, so "a||b|" gives "a" and "b", and an empty text gives an
// empty list.
std::vector<std::string> piecesOf(const std::string& text)
{
    std::vector<std::string> out;
    size_t start = 0;
    // The test is <= because after a trailing '|' start equals the size; substr still accepts that
    // position and the loop then leaves through the break.
    while (start <= text.size()) {
        const size_t bar = text.find('|', start);
        const std::string piece = text.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
        if (!piece.empty()) out.push_back(piece);
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    return out;
}

}  // namespace

// One release for each bound layout member and for the recipe, skipping those still null. A member
// added to onAssignCCBMemberVariable needs its line here as well.
AlchemyCell::~AlchemyCell()
{
    MM_SAFE_RELEASE(m_pTitleNode);
    MM_SAFE_RELEASE(m_pContentNode);
    MM_SAFE_RELEASE(m_pMenu);
    MM_SAFE_RELEASE(m_pBuildBtn);
    MM_SAFE_RELEASE(m_btnFont);
    MM_SAFE_RELEASE(m_pItemNode0);
    MM_SAFE_RELEASE(m_pItemNode1);
    MM_SAFE_RELEASE(m_pItemNode2);
    MM_SAFE_RELEASE(m_sOpenSprite);
    MM_SAFE_RELEASE(m_alchemyData);
}

// Returns an autoreleased row, or null when init fails; the failed one is deleted directly because
// it has not been handed to the autorelease pool yet.
AlchemyCell* AlchemyCell::create()
{
    auto* cell = new AlchemyCell();
    if (!cell->init()) {
        delete cell;
        return nullptr;
    }
    cell->autorelease();
    return cell;
}

// Matches the layout's member names to the fields. The names must agree with the layout letter for
// letter: the caption is called "btnFont" there, without the prefix of its field. An unknown name
// returns false.
bool AlchemyCell::onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node)
{
    if (target != this || name == nullptr) return false;
    const std::string member(name);
    if (member == "m_pTitleNode") bindLayoutMember(m_pTitleNode, node, name);
    else if (member == "m_pContentNode") bindLayoutMember(m_pContentNode, node, name);
    else if (member == "m_pMenu") bindLayoutMember(m_pMenu, node, name);
    else if (member == "m_pBuildBtn") bindLayoutMember(m_pBuildBtn, node, name);
    else if (member == "btnFont") bindLayoutMember(m_btnFont, node, name);
    else if (member == "m_pItemNode0") bindLayoutMember(m_pItemNode0, node, name);
    else if (member == "m_pItemNode1") bindLayoutMember(m_pItemNode1, node, name);
    else if (member == "m_pItemNode2") bindLayoutMember(m_pItemNode2, node, name);
    else if (member == "m_sOpenSprite") bindLayoutMember(m_sOpenSprite, node, name);
    else return false;
    return true;
}

// Maps the layout's selector names to the tap handlers; a name not listed here goes on to
// TableCell.
marmot::SEL_MenuHandler AlchemyCell::onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name)
{
    if (target == this && name) {
        const std::string selector(name);
        if (selector == "callBackBuild") return menu_selector(AlchemyCell::callBackBuild);
        if (selector == "callBackItemOne") return menu_selector(AlchemyCell::callBackItemOne);
        if (selector == "callBackItemTwo") return menu_selector(AlchemyCell::callBackItemTwo);
        if (selector == "callBackItemThree") return menu_selector(AlchemyCell::callBackItemThree);
    }
    return TableCell::onResolveCCBCCMenuItemSelector(target, name);
}

void AlchemyCell::onNodeLoaded(marmot::MMNode*, marmot::extension::MMNodeLoader*) {}

// An object that is not an AlchemyData counts as no recipe, and the row is then not redrawn.
// Otherwise the order matters: the slots must be parsed and their type ids completed before
// showItem looks up the player's stock by them.
void AlchemyCell::setData(marmot::MMObject* object)
{
    keepRecord(m_alchemyData, dynamic_cast<AlchemyData*>(object));
    if (m_alchemyData == nullptr) return;
    const int opensAt = std::atoi(m_alchemyData->m_needGoldMetallurgyLv.c_str());
    const int level = Singleton<AlchemyManager>::getInstance()->getAlchemyLevel();
    // The opening level itself is enough: a recipe opening at 5 is locked at level 4 and open at
    // level 5.
    const bool locked = opensAt > level;
    // Both states are set each time, so calling setData again on the same row undoes what the
    // previous recipe left visible.
    if (m_sOpenSprite) m_sOpenSprite->setVisible(locked);
    if (m_pBuildBtn) m_pBuildBtn->setVisible(!locked);
    if (m_btnFont) m_btnFont->setVisible(!locked);
    if (locked && m_sOpenSprite) {
        char frameName[64];
        // The number is padded to three digits for levels below 100: 5 gives "bg_lianjin_005.png"
        // and 12 gives "bg_lianjin_012.png".
        std::snprintf(frameName, sizeof frameName, opensAt < 10 ? "bg_lianjin_00%d.png" : "bg_lianjin_0%d.png",
                      opensAt);
        marmot::MMSpriteFrame* frame =
            marmot::MMSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(frameName);
        // Without a matching frame the sprite keeps the picture it had, and only the log tells.
        if (frame) m_sOpenSprite->setDisplayFrame(frame);
        else marmot::MMLog("AlchemyCell: no lock frame %s", frameName);
    }
    showTitle();

    // The arrays own the parsed awards and are autoreleased, so the bare pointers in items hold
    // for this call. What the tap handlers need later is copied into the m_item arrays below.
    marmot::MMArray* materials = marmot::MMArray::create();
    UIHelper::cutDownStr(materials, m_alchemyData->m_needStr);
    marmot::MMArray* products = marmot::MMArray::create();
    UIHelper::getAwardByStr(products, m_alchemyData->m_awardStr);
    const std::vector<std::string> materialTexts = piecesOf(m_alchemyData->m_needStr);
    const std::vector<std::string> productTexts = piecesOf(m_alchemyData->m_awardStr);
    // From here on the index is the slot: awards, texts, nodes and the m_item arrays all use the
    // same order.
    AwardData* items[3] = {awardAt(materials, 0), awardAt(materials, 1), awardAt(products, 0)};
    const std::string texts[3] = {materialTexts.size() > 0 ? materialTexts[0] : "",
                                  materialTexts.size() > 1 ? materialTexts[1] : "",
                                  productTexts.empty() ? "" : productTexts[0]};
    if (items[0] == nullptr || items[1] == nullptr || items[2] == nullptr)
        marmot::MMLog("AlchemyCell: recipe %s lacks materials or a product (needStr %s, awardStr %s)",
                      m_alchemyData->m_id.c_str(), m_alchemyData->m_needStr.c_str(),
                      m_alchemyData->m_awardStr.c_str());
    marmot::MMNode* nodes[3] = {m_pItemNode0, m_pItemNode1, m_pItemNode2};
    for (int i = 0; i < 3; ++i) {
        AwardData* award = items[i];
        // The records of some kinds (silver) carry no type id of their own.
        if (award && award->typeId.empty()) award->typeId = idOf(texts[i]);
        // A missing item is neither shown nor asked for.
        m_itemIds[i] = award ? award->typeId : "";
        // A missing award gets the same kind 7 and count 0 that the fields start with.
        m_itemKinds[i] = award ? award->kind : 7;
        m_itemCounts[i] = award ? std::atoi(award->count.c_str()) : 0;
        if (nodes[i]) nodes[i]->setVisible(award != nullptr);
        // Only the materials show the player's stock; the product in slot 2 shows its bare count.
        if (award && nodes[i]) showItem(nodes[i], award, i < 2);
    }
}

// Lays the three title parts out from left to right by their measured widths and then sizes the
// parent to fit. With widths 60, 30 and 50 they start at 0, 73 and 116, and the title becomes 166
// wide.
void AlchemyCell::showTitle()
{
    if (m_pTitleNode == nullptr || m_alchemyData == nullptr) return;
    marmot::MMNode* first = m_pTitleNode->getChildByTag(0);
    marmot::MMNode* second = m_pTitleNode->getChildByTag(1);
    marmot::MMNode* third = m_pTitleNode->getChildByTag(2);
    // The text has to be set before the widths are read below, since a label's content size
    // follows its string.
    if (auto* gain = dynamic_cast<marmot::MMLabelTTF*>(second)) gain->setString(m_alchemyData->m_getEXP.c_str());
    int x = 0;
    if (first) {
        first->setPosition(marmot::MMPoint(0, 0));
        x = static_cast<int>(first->getContentSize().width + 13);
    }
    // A part that is absent takes neither width nor gap, so the next one moves up into its place.
    if (second) {
        second->setPosition(marmot::MMPoint(static_cast<float>(x), -1));
        x = static_cast<int>(x + second->getContentSize().width + 13);
    }
    if (third) {
        third->setPosition(marmot::MMPoint(static_cast<float>(x), 0));
        x = static_cast<int>(x + third->getContentSize().width);
    }
    m_pTitleNode->setContentSize(marmot::MMSize(static_cast<float>(x), 27));
}

// Reads the stock afresh on each call, so a tap on build tests the current amount and not the one
// drawn earlier. No player, or no such item, counts as 0.
int AlchemyCell::ownedOf(int kind, const std::string& id)
{
    Person* me = PersonManager::shareManager()->getMe();
    if (me == nullptr) return 0;
    // Silver is a figure on the player and not an item, so the id plays no part for it.
    if (kind == kSilver) return std::atoi(me->coin.c_str());
    sClient::Item* item = me->getItemByType(id);
    return item ? std::atoi(item->count.c_str()) : 0;
}

// Finds the parts of an item node by tag: 0 holds the quality background (again tag 0 inside it),
// 1 is the icon, 3 the count and 4 the name. A part that is absent or of another class is skipped.
void AlchemyCell::showItem(marmot::MMNode* itemNode, AwardData* award, bool showOwned)
{
    if (itemNode == nullptr || award == nullptr) return;
    auto* icon = dynamic_cast<marmot::MMSprite*>(itemNode->getChildByTag(1));
    if (icon) {
        const std::string frameName = UIHelper::getCodeByType(1, award->code, "image/element/character/renwu/");
        marmot::MMSpriteFrameCache* cache = marmot::MMSpriteFrameCache::sharedSpriteFrameCache();
        marmot::MMSpriteFrame* frame = cache->spriteFrameByName(frameName.c_str());
        // An unknown picture falls back to a stock frame; if that is not loaded either, the icon
        // stays as it was.
        if (frame == nullptr) frame = cache->spriteFrameByName("friend000_b.png");
        if (frame) icon->setDisplayFrame(frame);
    }
    auto* count = dynamic_cast<marmot::MMLabelTTF*>(itemNode->getChildByTag(3));
    auto* name = dynamic_cast<marmot::MMLabelTTF*>(itemNode->getChildByTag(4));
    if (count) {
        // This is the final text for a product; for a material the stock line further down
        // replaces it.
        count->setString(UIHelper::shownFigure(award->count).c_str());
        count->setColor(kWhite);
    }
    if (name) name->setString(award->name.c_str());
    marmot::MMNode* holder = itemNode->getChildByTag(0);
    auto* background = holder ? dynamic_cast<marmot::MMMenuItemImage*>(holder->getChildByTag(0)) : nullptr;
    if (background) UIHelper::setQualityBgImage(award->quality, background, icon);

    if (showOwned && count) {
        const std::string id = award->typeId;
        const int need = std::atoi(award->count.c_str());
        int owned = ownedOf(award->kind, id);
        // The stock is capped at the need, so the figure never reads above full: with 5 needed, 12
        // held shows "5/5" in green and 3 held shows "3/5" in white. The cap does not disturb the
        // colour test, which only asks whether owned is below need.
        if (owned > need) owned = need;
        const std::string text = std::to_string(owned) + "/" + award->count;
        count->setString(text.c_str());
        count->setColor(owned < need ? kWhite : kGreen);
    }
}

// Recovers the kind from the slot whose id matches, as ownedOf needs it to tell silver from items.
// If both materials share an id the first slot's kind is used, and an id in neither slot is looked
// up as an item.
bool AlchemyCell::isMaterialReady(std::string id, int need)
{
    const int kind = id == m_itemIds[0] ? m_itemKinds[0] : id == m_itemIds[1] ? m_itemKinds[1] : 7;
    return ownedOf(kind, id) >= need;
}

// Sends the make request when both materials suffice, otherwise opens the shortage box. Nothing is
// deducted here; the panel redraws on "UIUpdateMakeAlchemist".
void AlchemyCell::callBackBuild(marmot::MMObject*)
{
    if (isConditionTrue() || m_alchemyData == nullptr) return;
    bool ready = true;
    // Only slots 0 and 1 are tested, since slot 2 is the product. A slot with an empty id is
    // passed over, so a recipe with one material can still be made.
    for (int i = 0; i < 2; ++i) {
        if (!m_itemIds[i].empty() && !isMaterialReady(m_itemIds[i], m_itemCounts[i])) ready = false;
    }
    if (ready) {
        GameManager::shareManager()->sendMessage("MakeAlchemist " + m_alchemyData->m_id);
        return;
    }
    MessageBoxManager* boxes = Singleton<MessageBoxManager>::getInstance();
    // The row passes itself as the box's callback, which is how OK arrives at msgBoxCallBackOK.
    boxes->setMsg("材料不足，是否去历练获取炼金材料", 1, this, true, false);
    boxes->setMsgLabel("系统提示", "确定", "关闭");
}

void AlchemyCell::msgBoxCallBackOK(marmot::MMObject*)
{
    GameManager::shareManager()->sendMessage("GetCurrentTempleTask");
}

void AlchemyCell::msgBoxCallBackCancel(marmot::MMObject*) {}

void AlchemyCell::msgBoxCallBackClose(marmot::MMObject*) {}

void AlchemyCell::showBaseInfo(int kind, std::string id)
{
    marmot::MMLog("AlchemyCell::showBaseInfo,type==%d,typeID==%s", kind, id.c_str());
    UIHelper::showInfoByEntityType(kind, id, 2);
}

void AlchemyCell::callBackItemOne(marmot::MMObject*)
{
    // The id is empty when the recipe had no award for this slot, and then there is nothing to
    // show. The other two item handlers follow the same rule for their slots.
    if (!isConditionTrue() && !m_itemIds[0].empty()) showBaseInfo(m_itemKinds[0], m_itemIds[0]);
}

void AlchemyCell::callBackItemTwo(marmot::MMObject*)
{
    if (!isConditionTrue() && !m_itemIds[1].empty()) showBaseInfo(m_itemKinds[1], m_itemIds[1]);
}

void AlchemyCell::callBackItemThree(marmot::MMObject*)
{
    if (!isConditionTrue() && !m_itemIds[2].empty()) showBaseInfo(m_itemKinds[2], m_itemIds[2]);
}

AlchemyCellLoader* AlchemyCellLoader::loader()
{
    auto* made = new AlchemyCellLoader();
    made->autorelease();
    return made;
}

// The parent and the reader are not needed. The result is null when the row's init fails.
marmot::MMNode* AlchemyCellLoader::createCCNode(marmot::MMNode*, marmot::extension::MMBReader*)
{
    return AlchemyCell::create();
}
