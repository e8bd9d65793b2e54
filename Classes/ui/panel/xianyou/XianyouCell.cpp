/*
 * Draws one companion into a reusable list row and passes its presses on. The layout reader binds
 * the nodes, onNodeLoaded blanks them, and setData fills them from the companion, which is then
 * kept for the two buttons. The rank button hands the companion to the parent panel, while the
 * portrait stores the id in PersonManager and posts a request for the detail view. Since a row may
 * be given another companion later, setData sets the rank, the lineup mark and the caption for
 * both outcomes.
 */
#include "Classes/ui/panel/xianyou/XianyouCell.h"

#include <cstring>
#include <string>

#include "Classes/framework/Maths.h"
#include "Classes/framework/uiControl/MMPanel.h"
#include "Classes/framework/utils/KeptRecord.h"
#include "Classes/framework/utils/LayoutMember.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/object/NPC.h"
#include "Classes/main/object/Person.h"
#include "Classes/ui/panel/xianyou/CompanionViews.h"
#include "marmot/MMMacros.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"

namespace {

// The companion screen's request for the rank button (callbackFromSubUI kind).
constexpr int kRankRequest = 2;

}  // namespace

XianyouCell::~XianyouCell()
{
    // Releases the bound nodes and the companion. m_pParentPanel is absent because the cell only
    // borrows it.
    MM_SAFE_RELEASE(m_pMenu);
    MM_SAFE_RELEASE(m_pBtn);
    MM_SAFE_RELEASE(m_IconBtn);
    MM_SAFE_RELEASE(m_pNameLabel);
    MM_SAFE_RELEASE(m_pValueLabel);
    MM_SAFE_RELEASE(m_pIcon);
    MM_SAFE_RELEASE(m_pIconBG);
    MM_SAFE_RELEASE(btnFont);
    MM_SAFE_RELEASE(m_sMaxGrade);
    MM_SAFE_RELEASE(m_sQuality);
    MM_SAFE_RELEASE(m_pGradeLabel);
    MM_SAFE_RELEASE(m_sTeamSprite);
    MM_SAFE_RELEASE(m_pLvLabel);
    MM_SAFE_RELEASE(m_pNeedCount);
    marmot::MMLog("XianyouCell进入析构");
    MM_SAFE_RELEASE(m_pNpc);
}

XianyouCell* XianyouCell::create()
{
    auto* cell = new XianyouCell();
    if (!cell->init()) {
        delete cell;
        return nullptr;
    }
    cell->autorelease();
    return cell;
}

bool XianyouCell::init()
{
    // The children come from the layout, so there is nothing to build here and nothing that can
    // fail.
    return true;
}

void XianyouCell::onExit()
{
    TableCell::onExit();
}

bool XianyouCell::onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node)
{
    // Names meant for another owner, or unknown to this row, return false and stay unbound here.
    if (target != this || name == nullptr) return false;
    const std::string member(name);
    if (member == "m_pMenu") bindLayoutMember(m_pMenu, node, name);
    else if (member == "m_pBtn") bindLayoutMember(m_pBtn, node, name);
    else if (member == "m_IconBtn") bindLayoutMember(m_IconBtn, node, name);
    else if (member == "m_pNameLabel") bindLayoutMember(m_pNameLabel, node, name);
    else if (member == "m_pValueLabel") bindLayoutMember(m_pValueLabel, node, name);
    else if (member == "m_pIcon") bindLayoutMember(m_pIcon, node, name);
    else if (member == "m_pIconBG") bindLayoutMember(m_pIconBG, node, name);
    else if (member == "btnFont") bindLayoutMember(btnFont, node, name);
    else if (member == "m_sMaxGrade") bindLayoutMember(m_sMaxGrade, node, name);
    else if (member == "m_sQuality") bindLayoutMember(m_sQuality, node, name);
    else if (member == "m_pGradeLabel") bindLayoutMember(m_pGradeLabel, node, name);
    else if (member == "m_sTeamSprite") bindLayoutMember(m_sTeamSprite, node, name);
    else if (member == "m_pLvLabel") bindLayoutMember(m_pLvLabel, node, name);
    else if (member == "m_pNeedCount") bindLayoutMember(m_pNeedCount, node, name);
    else return false;
    return true;
}

marmot::SEL_MenuHandler XianyouCell::onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name)
{
    if (target != this || name == nullptr) return nullptr;
    if (std::strcmp(name, "callBackBtn") == 0) return menu_selector(XianyouCell::callBackBtn);
    if (std::strcmp(name, "callBackIconBtn") == 0) return menu_selector(XianyouCell::callBackIconBtn);
    return nullptr;
}

marmot::extension::SEL_CCControlHandler XianyouCell::onResolveCCBCCControlSelector(marmot::MMObject*, const char*)
{
    return nullptr;
}

void XianyouCell::onNodeLoaded(marmot::MMNode*, marmot::extension::MMNodeLoader*)
{
    // Clears the layout's own text so that it does not show before the first setData. The maximum
    // mark is hidden here and setData leaves it so; the button caption tells that the limit is
    // reached.
    if (m_pLvLabel) m_pLvLabel->setString(" ");
    if (m_pValueLabel) m_pValueLabel->setString(" ");
    if (m_sMaxGrade) m_sMaxGrade->setVisible(false);
}

void XianyouCell::setData(marmot::MMObject* object)
{
    auto* npc = dynamic_cast<NPC*>(object);
    // Anything but an NPC is ignored, and the row goes on showing and serving the companion it
    // had.
    if (npc == nullptr) return;
    keepRecord(m_pNpc, npc);
    companionviews::showHeadFrame(m_pIcon, npc->code);
    UIHelper::setQualityBgFrame(npc->quality, m_pIconBG, m_pIcon);
    if (m_pNameLabel) m_pNameLabel->setString(npc->name.c_str());

    const int rank = strtoi(npc->potential);
    if (m_pGradeLabel) {
        // Rank 0 hides the label instead of showing "+0". The other branch has to show it again,
        // as the row may have hidden it for an earlier companion.
        if (rank >= 1) {
            m_pGradeLabel->setString(("+" + UIHelper::shownFigure(npc->potential)).c_str());
            if (m_pNameLabel) {
                // Places the rank right behind the name, so it must run after the name's text is
                // set, when the width is current. A name at x 100 that is 60 wide puts the rank at
                // 165.
                m_pGradeLabel->setPosition(marmot::MMPoint(
                    m_pNameLabel->getPositionX() + m_pNameLabel->getContentSize().width + 5,
                    m_pNameLabel->getPositionY()));
            }
            m_pGradeLabel->setVisible(true);
        } else {
            m_pGradeLabel->setVisible(false);
        }
    }
    if (m_sQuality) {
        const std::string hexagon = UIHelper::getQualityOfHexagonBg(npc->quality);
        // If the frame is not in the cache, the previous hexagon stays.
        if (auto* frame = marmot::MMSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(hexagon.c_str()))
            m_sQuality->setDisplayFrame(frame);
    }
    // The lineup mark as the lineup has it: a position outside its places
    // leaves the companion on the bench.
    Person* me = companionviews::player("XianyouCell");
    // Both conditions are needed: a companion with position 3 that isInLineup rejects is passed on
    // as 0 and gets no mark, and so is every companion when there is no player.
    showShangzhen(me && me->isInLineup(npc) ? strtoi(npc->position) : 0);
    if (m_pLvLabel) m_pLvLabel->setString(UIHelper::levelText(npc->level).c_str());
    if (m_pValueLabel) m_pValueLabel->setString(UIHelper::shownFigure(npc->sortValue).c_str());

    const int maxGrade = UIHelper::getMaxGradeByQuality(npc->quality);
    // With a limit of 5, ranks 5 and above read "降阶" and 4 reads "进阶". The caption alone changes;
    // callBackBtn sends the same request either way.
    if (btnFont) btnFont->setString(rank >= maxGrade ? "降阶" : "进阶");

    // The item list is looked up by the present rank, so it is the cost of the step that starts
    // there.
    const std::string items = npc->getGradeItemByPotential(npc->potential);
    marmot::MMLog("当前进阶所需材料==%s", items.c_str());
    const companionviews::ItemCount count =
        companionviews::countGradeItems(me, items);
    if (m_pNeedCount) {
        // Owned comes first, then needed: 2 held of 5 reads "2/5".
        m_pNeedCount->setString((UIHelper::shownFigure(std::to_string(count.owned)) + "/" +
                                 UIHelper::shownFigure(std::to_string(count.needed)))
                                    .c_str());
    }
}

void XianyouCell::setParentPanel(MMPanel* panel)
{
    // Borrowed, not retained: the panel has to outlive the cell or pass null here first, because
    // callBackBtn tests for null only.
    m_pParentPanel = panel;
}

void XianyouCell::setMenuTouchPriority(int priority)
{
    // One step ahead of the given priority, so the row's buttons are asked before whatever uses
    // that priority itself.
    if (m_pMenu) m_pMenu->setTouchPriority(priority - 1);
}

void XianyouCell::showShangzhen(int position)
{
    if (m_sTeamSprite) m_sTeamSprite->setVisible(position != 0);
}

void XianyouCell::callBackBtn(marmot::MMObject*)
{
    // isConditionTrue() comes from the base class and makes both buttons ignore the press when it
    // holds. The null checks cover a row that has no companion or panel yet.
    if (isConditionTrue() || m_pNpc == nullptr || m_pParentPanel == nullptr) return;
    m_pParentPanel->callbackFromSubUI(kRankRequest, m_pNpc);
}

void XianyouCell::callBackIconBtn(marmot::MMObject*)
{
    if (isConditionTrue() || m_pNpc == nullptr) return;
    marmot::MMLog("icon btn");
    // Kind and id are stored before the post, so they are in place when a listener opens the
    // detail. Kind 1 goes with an instance id, meaning this very companion and not its type.
    PersonManager::shareManager()->setShowNPCInfoType(1);
    PersonManager::shareManager()->setShowNPCInfoID(m_pNpc->instanceId);
    companionviews::post("UIShowNPCInfo");
}

XianyouCellLoader* XianyouCellLoader::loader()
{
    auto* loader = new XianyouCellLoader();
    loader->autorelease();
    return loader;
}

marmot::MMNode* XianyouCellLoader::createCCNode(marmot::MMNode*, marmot::extension::MMBReader*)
{
    return XianyouCell::create();
}
