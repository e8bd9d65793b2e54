/*
 * Fills one row of the VIP privilege page from a VIPData: a title, numbered privilege lines, and
 * either a gift preview button or a bought mark. VIPCellLoader creates the cell, whose nodes are
 * bound by name; setData then splits the description with cutDownStr and stacks the lines with
 * showAwardLabel. The row is kept after setData because callBackBtn later finds the gift through
 * it and posts the gift's awards as a notification.
 */
#include "Classes/ui/panel/Recharge/VIPCell.h"

#include <cstring>

#include "Classes/framework/Maths.h"
#include "Classes/framework/utils/KeptRecord.h"
#include "Classes/framework/utils/LayoutMember.h"
#include "Classes/framework/utils/WordFormat.h"
#include "Classes/main/manager/ItemManager.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/object/Item.h"
#include "Classes/main/object/Person.h"
#include "Classes/main/object/VIPData.h"
#include "marmot/MMMacros.h"
#include "marmot/cocoa/MMString.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/support/MMNotificationCenter.h"

namespace {

// Marks a slot without a privilege line. showAwardLabel compares a text's number with 10086, so
// the two must change together.
const char kEmptyLine[] = "10086";

}  // namespace

VIPCell::~VIPCell()
{
    // The cell gives up its references to the bound nodes and the kept row; a member that was
    // never bound is still null and is skipped.
    for (auto*& line : m_pVIPAward) MM_SAFE_RELEASE(line);
    MM_SAFE_RELEASE(m_pMenu);
    MM_SAFE_RELEASE(m_pBtn);
    MM_SAFE_RELEASE(btnFlipLabel);
    MM_SAFE_RELEASE(m_sBtnFont);
    MM_SAFE_RELEASE(titleFlipLabel);
    MM_SAFE_RELEASE(m_pRow);
}

VIPCell* VIPCell::create()
{
    auto* cell = new VIPCell();
    if (!cell->init()) {
        delete cell;
        return nullptr;
    }
    cell->autorelease();
    return cell;
}

bool VIPCell::init()
{
    return TableCell::init();
}

bool VIPCell::onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node)
{
    if (target != this || name == nullptr) return false;
    const std::string member(name);
    // Names m_pVIPAward0 to m_pVIPAward4 go to the array slot of the same number.
    for (int i = 0; i < kLines; ++i) {
        if (member == "m_pVIPAward" + std::to_string(i)) {
            bindLayoutMember(m_pVIPAward[i], node, name);
            return true;
        }
    }
    if (member == "m_pMenu") bindLayoutMember(m_pMenu, node, name);
    else if (member == "m_pBtn") bindLayoutMember(m_pBtn, node, name);
    else if (member == "btnFlipLabel") bindLayoutMember(btnFlipLabel, node, name);
    else if (member == "m_sBtnFont") bindLayoutMember(m_sBtnFont, node, name);
    else if (member == "titleFlipLabel") bindLayoutMember(titleFlipLabel, node, name);
    else return false;
    return true;
}

marmot::SEL_MenuHandler VIPCell::onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name)
{
    if (target != this || name == nullptr) return nullptr;
    if (std::strcmp(name, "callBackBtn") == 0) return menu_selector(VIPCell::callBackBtn);
    return nullptr;
}

marmot::extension::SEL_CCControlHandler VIPCell::onResolveCCBCCControlSelector(marmot::MMObject*, const char*)
{
    return nullptr;
}

void VIPCell::onNodeLoaded(marmot::MMNode*, marmot::extension::MMNodeLoader*)
{
    // A starting value; setMenuTouchPriority replaces it when called.
    if (m_pMenu) m_pMenu->setTouchPriority(-2059);
    if (titleFlipLabel) titleFlipLabel->setFontSize(28);
    if (btnFlipLabel) btnFlipLabel->setString("礼包预览");
}

// Empty pieces are skipped and use up no number: "a||b" gives "1.a", "2.b" and three empty marks.
// The last piece ends at the text's size, and start then becomes size + 1, which ends the loop; an
// empty text yields five marks.
std::vector<std::string> VIPCell::cutDownStr(const std::string& text)
{
    std::vector<std::string> lines(kLines, kEmptyLine);
    int k = 0;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('|', start);
        if (end == std::string::npos) end = text.size();
        const std::string piece = text.substr(start, end - start);
        if (!piece.empty()) {
            if (k < kLines) lines[k] = WordFormat::format("%d.%s", {k + 1, piece});
            else marmot::MMLog("VIPCell: privilege line %d of \"%s\" not shown", k + 1, text.c_str());
            // Counts past kLines too, so that the log names the number a dropped line would have
            // had.
            ++k;
        }
        start = end + 1;
    }
    return lines;
}

// Places the label below its anchor by the label's own height: with the anchor at y 200 and a
// height of 30, it lands at 170. The text is set first because the height depends on it. A hidden
// label keeps its old text but is still moved, since the next line may use it as anchor.
void VIPCell::showAwardLabel(marmot::MMLabelTTF* label, const std::string& text, marmot::MMLabelTTF* anchor)
{
    if (label == nullptr) return;
    if (strtoi(text) == 10086) {
        label->setVisible(false);
    } else {
        label->setVisible(true);
        label->setString(text.c_str());
    }
    if (anchor)
        label->setPosition(marmot::MMPoint(anchor->getPositionX(),
                                           anchor->getPositionY() - label->getContentSize().height));
}

void VIPCell::setData(marmot::MMObject* object)
{
    auto* row = dynamic_cast<VIPData*>(object);
    // Null or an object of another type leaves the cell showing what it had.
    if (row == nullptr) return;
    keepRecord(m_pRow, row);
    if (titleFlipLabel) titleFlipLabel->setString(("VIP" + row->level + "特权").c_str());
    const std::vector<std::string> lines = cutDownStr(row->description);
    for (int i = 0; i < kLines; ++i) showAwardLabel(m_pVIPAward[i], lines[i], i > 0 ? m_pVIPAward[i - 1] : nullptr);
    Person* me = PersonManager::shareManager()->getMe();
    // Without a player the gift counts as not bought, so the button shows.
    const bool bought = me && me->isBoughtVipGift(row->vipAwardID);
    if (m_sBtnFont) m_sBtnFont->setVisible(bought);
    if (m_pBtn) m_pBtn->setVisible(!bought);
    if (btnFlipLabel) btnFlipLabel->setVisible(!bought);
}

void VIPCell::setMenuTouchPriority(int priority)
{
    // The row notes where a touch began before its menu takes the touch.
    m_touchPriority = priority + 1;
    if (m_pMenu) m_pMenu->setTouchPriority(priority + 2);
}

// Posts nothing when no row was set or no item has the type vipAwardID. The notification carries
// the item's award text, not the cell or the row.
void VIPCell::callBackBtn(marmot::MMObject*)
{
    if (isConditionTrue() || m_pRow == nullptr) return;
    const sClient::Item* gift = ItemManager::shareManager()->getItemByType(m_pRow->vipAwardID);
    if (gift == nullptr) return;
    marmot::MMNotificationCenter::sharedNotificationCenter()->postNotification(
        "UIVIPAwardList", marmot::MMString::create(gift->awardToString));
}

VIPCellLoader* VIPCellLoader::loader()
{
    auto* made = new VIPCellLoader();
    made->autorelease();
    return made;
}

marmot::MMNode* VIPCellLoader::createCCNode(marmot::MMNode*, marmot::extension::MMBReader*)
{
    return VIPCell::create();
}
