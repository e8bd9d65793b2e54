/*
 * Shows the tower ranking in a popup whose contents come from LiudaoManager. Once the layout is
 * loaded, onNodeLoaded builds the table and dresses the frame; onEnter then subscribes to the
 * update notification and asks the server for the ranks. Each notification leads to updataRank,
 * which reads the manager afresh and refills the table and the player's own rank. onExit undoes
 * the subscription and the request's hold on this screen.
 */
#include "Classes/ui/panel/liudao/LiudaoRankLayer.h"

#include <cstdio>

#include "Classes/framework/uiControl/MMTableViewLayer.h"
#include "Classes/framework/utils/LayoutMember.h"
#include "Classes/main/GameManager.h"
#include "Classes/main/manager/LiudaoManager.h"
#include "Classes/ui/panel/common/CommonInfo.h"
#include "marmot/MMMacros.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/support/MMNotificationCenter.h"

namespace {

// The table is kept in no field: getTable finds it under listNode by this tag, so no other child
// there may use it.
const int kListTag = 100;

}  // namespace

LiudaoRankLayer::~LiudaoRankLayer()
{
    marmot::MMLog("LiudaoRankLayer进入析构");
    MM_SAFE_RELEASE(m_rankLabel);
    MM_SAFE_RELEASE(m_listNode);
    MM_SAFE_RELEASE(m_commonInfo);
}

LiudaoRankLayer* LiudaoRankLayer::create()
{
    auto* popup = new LiudaoRankLayer();
    if (!popup->init()) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

bool LiudaoRankLayer::init()
{
    return TipLayer::init();
}

bool LiudaoRankLayer::onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node)
{
    if (target != this || name == nullptr) return false;
    const std::string member(name);
    // These members stay null if the layout lacks them, which is why the later methods test each
    // before use.
    if (member == "rankLabel") bindLayoutMember(m_rankLabel, node, name);
    else if (member == "listNode") bindLayoutMember(m_listNode, node, name);
    else if (member == "commonInfo") bindLayoutMember(m_commonInfo, node, name);
    else return false;
    return true;
}

marmot::SEL_MenuHandler LiudaoRankLayer::onResolveCCBCCMenuItemSelector(marmot::MMObject*, const char*)
{
    return nullptr;
}

marmot::extension::SEL_CCControlHandler LiudaoRankLayer::onResolveCCBCCControlSelector(marmot::MMObject*,
                                                                                        const char*)
{
    return nullptr;
}

void LiudaoRankLayer::onNodeLoaded(marmot::MMNode*, marmot::extension::MMNodeLoader*)
{
    if (m_listNode) {
        MMTableViewLayer* table = MMTableViewLayer::create();
        // The view is 540 wide from x -270, so it is centred on listNode. Its height of 600 over
        // rows of 120 shows five rows at a time.
        table->setTablePar(marmot::MMSize(540, 600), marmot::MMPoint(-270, -305), marmot::MMSize(540, 120),
                           CellType_LiudaoRankCell, false);
        m_listNode->addChild(table, 100, kListTag);
    }
    if (m_commonInfo) {
        m_commonInfo->setTitle("排行榜", true);
        m_commonInfo->setInfoUIType(2);
        m_commonInfo->setInfoBtnType(0);
        m_commonInfo->setSubTitle("", false);
        // The cast turns a pointer to a method of this class into the frame's general callback
        // type. It is valid only because the target passed beside it is this same popup.
        m_commonInfo->setCloseBtnCallBack(this, static_cast<CommonInfo::Callback>(&LiudaoRankLayer::close));
        if (auto* closeBtn = m_commonInfo->getBtnByType(CommonInfo_BtnClose)) closeBtn->setScale(0.85f);
    }
}

void LiudaoRankLayer::onEnter()
{
    TipLayer::onEnter();
    if (m_commonInfo) m_commonInfo->moveBgToCenter();
    // Subscribing comes before the request, so an answer cannot arrive while nobody is listening.
    marmot::MMNotificationCenter::sharedNotificationCenter()->addObserver(
        this, callfuncO_selector(LiudaoRankLayer::updataRank), "uiUpdataLiudaoRank", nullptr);
    GameManager::shareManager()->askForScreen(this, "GetLiudaoRanks", false);
}

void LiudaoRankLayer::onExit()
{
    GameManager::shareManager()->screenLeft(this);
    // The notification centre does not retain its observers. Left registered, a closed popup would
    // be called after its destruction.
    marmot::MMNotificationCenter::sharedNotificationCenter()->removeAllObservers(this);
    TipLayer::onExit();
}

// Null until onNodeLoaded has added the table, and for good if the layout has no listNode; callers
// must test the result.
MMTableViewLayer* LiudaoRankLayer::getTable() const
{
    return m_listNode ? dynamic_cast<MMTableViewLayer*>(m_listNode->getChildByTag(kListTag)) : nullptr;
}

void LiudaoRankLayer::setTipLayerTouchPriority(int priority)
{
    TipLayer::setTipLayerTouchPriority(priority);
    if (m_commonInfo) m_commonInfo->setTipLayerTouchPriority(priority, false);
    // The table is a separate touch receiver, so it has to follow each change of the popup's
    // priority; it is passed over while it does not exist.
    if (MMTableViewLayer* table = getTable()) table->setTouchPriority(priority);
}

// Takes nothing from the notification's object: the manager must already hold the new list and
// rank when the notification is posted.
void LiudaoRankLayer::updataRank(marmot::MMObject*)
{
    LiudaoManager* manager = LiudaoManager::shareManager();
    if (MMTableViewLayer* table = getTable()) table->reload(manager->getRankArr(), CellType_LiudaoRankCell, true);
    if (m_rankLabel) {
        // Sixteen characters hold any 32-bit int, sign and terminator included.
        char text[16];
        std::snprintf(text, sizeof text, "%d", manager->m_rank);
        // Rank 0 means the player is not on the list and shows "20开外"; rank 7 shows "7".
        m_rankLabel->setString(manager->m_rank != 0 ? text : "20开外");
    }
}

void LiudaoRankLayer::close(marmot::MMObject*)
{
    // Removal runs onExit and may drop the last reference, so no member may be touched after this
    // call.
    removeFromParentAndCleanup(true);
}

LiudaoRankLayerLoader* LiudaoRankLayerLoader::loader()
{
    auto* made = new LiudaoRankLayerLoader();
    made->autorelease();
    return made;
}

marmot::MMNode* LiudaoRankLayerLoader::createCCNode(marmot::MMNode*, marmot::extension::MMBReader*)
{
    return LiudaoRankLayer::create();
}
