/*
 * Fills one ranking row from a player record and turns taps on it into requests or a popup. The
 * layout's nodes are bound first, then setData keeps the record and writes the labels and the
 * place picture from it, looking up the stage in LiudaoManager. The kept record is the state the
 * rest shares: onFollow sends its id, and onClicked hands it to a LiudaoRankTip. Without a record
 * both do nothing.
 */
#include "Classes/ui/panel/liudao/LiudaoRankCell.h"

#include <cstdio>
#include <cstdlib>

#include "Classes/framework/Singleton.h"
#include "Classes/framework/utils/KeptRecord.h"
#include "Classes/framework/utils/LayoutMember.h"
#include "Classes/framework/utils/SmartRes.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/GameManager.h"
#include "Classes/main/manager/LiudaoManager.h"
#include "Classes/main/manager/TipManager.h"
#include "Classes/main/object/Liudao.h"
#include "Classes/main/object/LiudaoArena.h"
#include "Classes/ui/panel/common/CommonInfo.h"
#include "Classes/ui/panel/liudao/LiudaoRankTip.h"
#include "extensions/GUI/MMScrollView/MMScrollView.h"
#include "marmot/MMMacros.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/sprite_nodes/MMSprite.h"

namespace {

// A null parent, an unused tag or a child that is not a TTF label is skipped, so a layout lacking
// one label still shows the others.
void setLabel(marmot::MMNode* parent, int tag, const std::string& text)
{
    auto* label = parent ? dynamic_cast<marmot::MMLabelTTF*>(parent->getChildByTag(tag)) : nullptr;
    if (label) label->setString(text.c_str());
}

}  // namespace

LiudaoRankCell::~LiudaoRankCell()
{
    marmot::MMLog("LiudaoRankCell进入析构");
    // The row holds a reference to each bound node and to its record, given back here; members
    // still null are passed over.
    MM_SAFE_RELEASE(m_infoNode);
    MM_SAFE_RELEASE(m_rankNode);
    MM_SAFE_RELEASE(m_menu);
    MM_SAFE_RELEASE(m_data);
}

LiudaoRankCell* LiudaoRankCell::create()
{
    auto* cell = new LiudaoRankCell();
    // A failed init deletes directly because the object is not in the autorelease pool yet. On
    // success the pool owns it, so the caller must add or retain it to keep it.
    if (!cell->init()) {
        delete cell;
        return nullptr;
    }
    cell->autorelease();
    return cell;
}

void LiudaoRankCell::onEnter()
{
    // The row's buttons answer at the list's priority. Inside the popup the
    // list sits far above the rows' usual priority, so the row notes where a
    // touch began just before its buttons do; else its tap guard would never
    // see a touch and drop every tap.
    auto* list = dynamic_cast<marmot::MMLayer*>(UIHelper::getParentEach(this, 3));
    // Lower numbers are served first: with the list at -600 the row gets -601 and its menu -600.
    // If the lookup yields no layer, both keep the priorities they had.
    if (list) m_touchPriority = list->getTouchPriority() - 1;
    TableCell::onEnter();
    if (m_menu && list) m_menu->setTouchPriority(list->getTouchPriority());
}

void LiudaoRankCell::onExit()
{
    TableCell::onExit();
}

bool LiudaoRankCell::onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node)
{
    // Names meant for another target, or unknown here, are answered with false to show that the
    // row did not take them.
    if (target != this || name == nullptr) return false;
    const std::string member(name);
    if (member == "infoNode") bindLayoutMember(m_infoNode, node, name);
    else if (member == "rankNode") bindLayoutMember(m_rankNode, node, name);
    else if (member == "menu") bindLayoutMember(m_menu, node, name);
    else return false;
    return true;
}

marmot::SEL_MenuHandler LiudaoRankCell::onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name)
{
    if (target == this && name && std::string(name) == "onFollow") return menu_selector(LiudaoRankCell::onFollow);
    return nullptr;
}

marmot::extension::SEL_CCControlHandler LiudaoRankCell::onResolveCCBCCControlSelector(marmot::MMObject*, const char*)
{
    return nullptr;
}

void LiudaoRankCell::onNodeLoaded(marmot::MMNode*, marmot::extension::MMNodeLoader*) {}

// The steps are inclusive, so place 5 gives 500, place 6 gives 400 and place 11 gives 300. Zero
// and negative places also fall through to 300.
int LiudaoRankCell::awardOfPlace(int place)
{
    if (place == 1) return 800;
    if (place == 2) return 600;
    if (place >= 3 && place <= 5) return 500;
    if (place >= 6 && place <= 10) return 400;
    return 300;
}

void LiudaoRankCell::setData(marmot::MMObject* data)
{
    keepRecord(m_data, dynamic_cast<LiudaoArena*>(data));
    if (m_data == nullptr) return;
    // The rank arrives as text. Text without a leading number becomes 0, which takes the picture
    // number branch below and the award of 300.
    const int place = std::atoi(m_data->m_rank.c_str());

    // The name ends before the award's caption (奖励).
    UIHelper::showName(m_infoNode ? dynamic_cast<marmot::MMLabelTTF*>(m_infoNode->getChildByTag(0)) : nullptr,
                       m_data->m_name, 130);
    setLabel(m_infoNode, 1, UIHelper::levelText(m_data->m_level));
    Liudao* level = LiudaoManager::shareManager()->getLvByID(m_data->m_levelId);
    if (level) {
        char stage[64];
        // Group ids count from 100 here: group "103" with level index "5" reads "地狱3重5关".
        std::snprintf(stage, sizeof stage, "地狱%d重%s关", std::atoi(level->groupID.c_str()) - 100,
                      level->levelIndex.c_str());
        setLabel(m_infoNode, 2, stage);
    } else {
        marmot::MMLog("LiudaoRankCell: level %d of %s is not in the table", m_data->m_levelId, m_data->m_name.c_str());
        // Cleared on purpose: a row filled before would otherwise go on showing the stage of its
        // former record.
        setLabel(m_infoNode, 2, "");
    }
    setLabel(m_infoNode, 3, std::to_string(awardOfPlace(place)));

    if (m_rankNode == nullptr) return;
    // setData can run again on the same row, so the old medal or number goes first; otherwise the
    // pictures would pile up.
    m_rankNode->removeAllChildrenWithCleanup(true);
    static const char* const medals[] = {"ft_019.png", "ft_020.png", "ft_021.png"};
    marmot::MMNode* shown = nullptr;
    // The test also keeps place - 1 within the three medal names, 0 to 2.
    if (place >= 1 && place <= 3) {
        shown = marmot::MMSprite::createWithSpriteFrameName(medals[place - 1]);
    } else {
        shown = UIHelper::getNewNum(m_data->m_rank, 2, 0, 0, false);
        // Moves the number right by half its width, so with a centred anchor numbers of one or two
        // digits begin at the same left edge; one 40 wide sits at x 20.
        if (shown) shown->setPositionX(shown->getContentSize().width / 2);
    }
    if (shown) m_rankNode->addChild(shown);
}

void LiudaoRankCell::onFollow(marmot::MMObject*)
{
    // A true isConditionTrue or a missing record drops the tap before anything is sent.
    if (isConditionTrue() || m_data == nullptr) return;
    marmot::MMLog("发送加好友数据");
    GameManager::shareManager()->sendMessage("AddFriend " + m_data->m_id, false);
}

void LiudaoRankCell::onClicked()
{
    if (m_data == nullptr) return;
    // The cast gives null both when the layout fails to load and when its root is of another type;
    // either way no popup is queued.
    auto* tip = dynamic_cast<LiudaoRankTip*>(UIHelper::getCCBLayer(
        "mmb/", "LiudaoRankTip", LiudaoRankTipLoader::loader(), nullptr, "CommonInfo", CommonInfoLoader::loader()));
    if (tip == nullptr) {
        marmot::MMLog("LiudaoRankCell: the player popup could not be loaded");
        return;
    }
    // The record must be set before the popup is shown, because LiudaoRankTip writes its title
    // from it in onEnter.
    tip->setData(m_data);
    tip->setPosition(SmartRes::sharedRes()->getCenter());
    Singleton<TipManager>::getInstance()->addTip(tip);
}

LiudaoRankCellLoader* LiudaoRankCellLoader::loader()
{
    auto* made = new LiudaoRankCellLoader();
    made->autorelease();
    return made;
}

marmot::MMNode* LiudaoRankCellLoader::createCCNode(marmot::MMNode*, marmot::extension::MMBReader*)
{
    return LiudaoRankCell::create();
}
