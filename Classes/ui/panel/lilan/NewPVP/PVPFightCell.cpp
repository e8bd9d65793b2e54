/*
 * Fills one row for a debate position and sends the attack on it. setData() takes a position
 * record and follows one of two paths, free or held, and each path sets what the other may have
 * changed, because a row can be shown again with another record. It also stores the position and
 * the holder's id, which callBackFightBtn() later puts into the command, so a tap refers to the
 * record shown last. Title and name are laid out by hand from measured label widths.
 */
#include "Classes/ui/panel/lilan/NewPVP/PVPFightCell.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>

#include "Classes/framework/Singleton.h"
#include "Classes/framework/uiControl/MMPanel.h"
#include "Classes/framework/uiControl/ScrollPanelType.h"
#include "Classes/framework/utils/LayoutMember.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/GameInfo.h"
#include "Classes/main/GameManager.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/object/Character.h"
#include "Classes/main/object/Item.h"
#include "Classes/main/object/LundaoData.h"
#include "Classes/main/object/Person.h"
#include "Classes/ui/panel/messagebox/MessageBoxManager.h"
#include "marmot/MMMacros.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"

namespace {

// The item the attack asks for.
const char* const kTokenItem = "40125";
// Stands in the time, status and award labels of a free position.
const char* const kNoHolder = "－－－－";

// Type ids are 64-bit numbers while the lookup takes text; 24 bytes hold the longest value, 20
// characters with its sign, and the terminator.
std::string decimal(int64_t value)
{
    char text[24];
    std::snprintf(text, sizeof text, "%" PRId64, value);
    return text;
}

// Gives null for a null parent, a missing tag or a child that is not a label, so callers need a
// single check.
marmot::MMLabelTTF* labelOf(marmot::MMNode* parent, int tag)
{
    return parent ? dynamic_cast<marmot::MMLabelTTF*>(parent->getChildByTag(tag)) : nullptr;
}

}  // namespace

// Releases each field that onAssignCCBMemberVariable() can bind; the two lists have to stay in
// step.
PVPFightCell::~PVPFightCell()
{
    MM_SAFE_RELEASE(m_sIconSprite);
    MM_SAFE_RELEASE(m_lTimeLabel);
    MM_SAFE_RELEASE(m_lStatusLabel);
    MM_SAFE_RELEASE(m_lAwardLabel);
    MM_SAFE_RELEASE(m_sBtnFont);
    MM_SAFE_RELEASE(m_sFrameSprite);
    MM_SAFE_RELEASE(nameNode);
    MM_SAFE_RELEASE(titleNode);
    MM_SAFE_RELEASE(m_pMenu);
    MM_SAFE_RELEASE(m_pIconBtn);
    MM_SAFE_RELEASE(m_pFightBtn);
}

PVPFightCell* PVPFightCell::create()
{
    auto* cell = new PVPFightCell();
    if (!cell->init()) {
        delete cell;
        return nullptr;
    }
    cell->autorelease();
    return cell;
}

bool PVPFightCell::init()
{
    // No position has been shown yet; setData() replaces this with the record's index.
    m_position = -1;
    m_nPlayerID = 0;
    return true;
}

void PVPFightCell::onEnter()
{
    TableCell::onEnter();
}

// Binds the layout's named nodes to the fields. False tells the caller that the name is not one of
// this row's, or that the target is another object.
bool PVPFightCell::onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node)
{
    if (target != this || name == nullptr) return false;
    const std::string member(name);
    if (member == "m_pMenu") bindLayoutMember(m_pMenu, node, name);
    else if (member == "m_pIconBtn") bindLayoutMember(m_pIconBtn, node, name);
    else if (member == "m_pFightBtn") bindLayoutMember(m_pFightBtn, node, name);
    else if (member == "m_sIconSprite") bindLayoutMember(m_sIconSprite, node, name);
    else if (member == "m_lTimeLabel") bindLayoutMember(m_lTimeLabel, node, name);
    else if (member == "m_lStatusLabel") bindLayoutMember(m_lStatusLabel, node, name);
    else if (member == "m_lAwardLabel") bindLayoutMember(m_lAwardLabel, node, name);
    else if (member == "m_sBtnFont") bindLayoutMember(m_sBtnFont, node, name);
    else if (member == "m_sFrameSprite") bindLayoutMember(m_sFrameSprite, node, name);
    else if (member == "nameNode") bindLayoutMember(nameNode, node, name);
    else if (member == "titleNode") bindLayoutMember(titleNode, node, name);
    else return false;
    return true;
}

// Maps the layout's selector names to the two button handlers; other names and other targets give
// null.
marmot::SEL_MenuHandler PVPFightCell::onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name)
{
    if (target != this || name == nullptr) return nullptr;
    const std::string selector(name);
    if (selector == "callBackIconBtn") return menu_selector(PVPFightCell::callBackIconBtn);
    if (selector == "callBackFightBtn") return menu_selector(PVPFightCell::callBackFightBtn);
    return nullptr;
}

marmot::extension::SEL_CCControlHandler PVPFightCell::onResolveCCBCCControlSelector(marmot::MMObject*, const char*)
{
    return nullptr;
}

void PVPFightCell::onNodeLoaded(marmot::MMNode*, marmot::extension::MMNodeLoader*) {}

void PVPFightCell::checkClick() {}

void PVPFightCell::setParentPanel(MMPanel* panel)
{
    m_parentPanel = panel;
}

// The fallback is the text "NULL", not a null pointer, so the result can be turned into a
// std::string for every index, including the initial -1.
const char* PVPFightCell::titleOf(int index)
{
    switch (index) {
    case 0: return "天庭";
    case 1: return "花果山";
    case 2: return "东海龙宫";
    case 3: return "地府";
    default: return "NULL";
    }
}

void PVPFightCell::setData(marmot::MMObject* data)
{
    // Cleared before the type check, so a row given something other than a position record does
    // not keep the previous holder's id. The position and the labels stay as they were in that
    // case.
    m_nPlayerID = 0;
    auto* record = dynamic_cast<LundaoPositionStatusData*>(data);
    if (record == nullptr) return;
    m_position = record->getPosition();
    showTitleByPositon(m_position);
    OtherPlayerData* holder = record->getOtherPlayerData();
    // The record has to carry a player object even for a free position, since the id is read
    // before getHasPlayer() is checked.
    m_nPlayerID = holder->getActorID();
    if (m_sFrameSprite) m_sFrameSprite->setVisible(record->getHasPlayer());

    // Free position: the name, the three labels, the portrait, the border, the caption and the
    // button picture are all reset here, so that nothing of an earlier holder remains on a reused
    // row.
    if (!record->getHasPlayer()) {
        showNameNode(nameNode, "", "", false);
        for (marmot::MMLabelTTF* label : {m_lTimeLabel, m_lStatusLabel, m_lAwardLabel}) {
            if (label) label->setString(kNoHolder);
        }
        if (m_sIconSprite && marmot::MMSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("bg_056.png"))
            m_sIconSprite->initWithSpriteFrameName("bg_056.png");
        // That picture is the lock of the lineup's closed places: on a free
        // position, which the player can take, its slot stays empty.
        if (m_sIconSprite) m_sIconSprite->setVisible(false);
        // A row shown again for an empty position drops the quality border its
        // holder's portrait had.
        UIHelper::removeQualityBg(m_sIconSprite);
        // The caption tells the two cases apart, 占领 for a free position and 挑战 for a held one; the
        // tap handler is the same for both.
        if (m_sBtnFont) m_sBtnFont->setString("占领");
        if (m_pIconBtn && marmot::MMSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("bg_054.png"))
            m_pIconBtn->setNormalImage(marmot::MMSprite::createWithSpriteFrameName("bg_054.png"));
        return;
    }

    if (m_sBtnFont) m_sBtnFont->setString("挑战");
    // Undoes the hiding done for a free position when the row is used again for a held one.
    if (m_sIconSprite) m_sIconSprite->setVisible(true);
    // The copy is owned here and released after its code and quality have been read. If the type
    // is unknown, picture and border are left alone, but the name and the labels below are still
    // filled.
    if (Character* kind = PersonManager::shareManager()->copyNpcByType(decimal(holder->getActorTypeId()), 0)) {
        // Code type 3 gives the name of a sprite frame, looked up in the frame cache, whereas the
        // worship page uses type 0 to get a picture file.
        const std::string frame = UIHelper::getCodeByType(3, kind->code, "image/element/character/renwu/");
        if (m_sIconSprite && marmot::MMSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(frame.c_str()))
            m_sIconSprite->initWithSpriteFrameName(frame.c_str());
        UIHelper::setNpcQualityBgImage(kind->quality, m_pIconBtn, m_sIconSprite);
        kind->release();
    }
    showNameNode(nameNode, holder->getName(), std::to_string(holder->getLevel()), true);
    // Shared by the three texts below, each copied into its label before the next one overwrites
    // it. The longest, the minutes with a 20-character number, takes 35 bytes in UTF-8 plus the
    // terminator.
    char text[64];
    std::snprintf(text, sizeof text, "已占领%" PRId64 "分钟", record->getOccupiedMinutes());
    if (m_lTimeLabel) m_lTimeLabel->setString(text);
    // The percent sign is the full-width character, so printf does not read it as a conversion: a
    // value of 15 gives 所有属性-15％.
    std::snprintf(text, sizeof text, "所有属性-%d％", record->getDebuffValue());
    if (m_lStatusLabel) m_lStatusLabel->setString(text);
    std::snprintf(text, sizeof text, "已获得%d因果", record->getGanwu());
    if (m_lAwardLabel) m_lAwardLabel->setString(text);
}

// Only position 0, 天庭, shows the icon beside its title.
void PVPFightCell::showTitleByPositon(int index)
{
    shwoTitleNode(titleNode, titleOf(index), index == 0);
}

// Lays out an optional icon (tag 0) and the title (tag 1) from the left. With a title 90.6 wide
// and an icon of 40, the title starts at x 40 and the node is 90 + 40 = 130 wide; without the icon
// the title starts at 0 and the node is 90 wide. If the title label is missing, only the icon's
// visibility changes.
void PVPFightCell::shwoTitleNode(marmot::MMNode* node, std::string title, bool icon)
{
    if (node == nullptr) return;
    marmot::MMNode* image = node->getChildByTag(0);
    marmot::MMLabelTTF* text = labelOf(node, 1);
    if (image) image->setVisible(icon);
    if (text == nullptr) return;
    text->setString(title.c_str());
    float width = static_cast<float>(static_cast<int>(text->getContentSize().width));
    if (icon && image) {
        const float iconWidth = image->getContentSize().width;
        width = static_cast<float>(static_cast<int>(width + iconWidth));
        image->setPosition(marmot::MMPoint(0, 23));
        text->setPosition(marmot::MMPoint(iconWidth, 23));
    } else {
        // Needed on reused rows: it moves the title back from the place it had beside an icon.
        text->setPosition(marmot::MMPoint(0, 23));
    }
    node->setContentSize(marmot::MMSize(width, 46));
}

// Name is tag 0, level is tag 1. With no holder, the name and level arguments are ignored, the
// level label is hidden and 无人占领 is shown. A missing level label counts as width 0.
void PVPFightCell::showNameNode(marmot::MMNode* node, std::string name, std::string level, bool hasPlayer)
{
    if (node == nullptr) return;
    marmot::MMLabelTTF* nameLabel = labelOf(node, 0);
    marmot::MMLabelTTF* levelLabel = labelOf(node, 1);
    if (levelLabel) levelLabel->setVisible(hasPlayer);
    if (nameLabel == nullptr) return;
    float width = 0;
    if (hasPlayer) {
        // The name and its level end before the fight button.
        constexpr float kRoom = 310;
        // The level is set and measured before the name, because the name gets what the level
        // leaves of the 310. A level 80 wide leaves 230; one 270 wide would leave 40, so the
        // minimum of 60 applies. The leading spaces in the level text form the gap between the
        // two.
        float levelWidth = 0;
        if (levelLabel) {
            levelLabel->setString(("      " + UIHelper::levelText(level)).c_str());
            levelWidth = levelLabel->getContentSize().width;
        }
        UIHelper::showName(nameLabel, name, std::max(60.0f, kRoom - levelWidth));
        // Measured after showName(), since the level is placed behind the name as it is displayed.
        width = nameLabel->getContentSize().width;
        if (levelLabel) {
            levelLabel->setPosition(marmot::MMPoint(nameLabel->getContentSize().width, 15));
            width += levelWidth;
        }
    } else {
        // Removes the width limit before the fixed text is set, so a limit from a holder's name
        // does not apply to it.
        nameLabel->setWidthLimit(0);
        nameLabel->setString("无人占领");
        width = nameLabel->getContentSize().width;
    }
    node->setContentSize(marmot::MMSize(static_cast<float>(static_cast<int>(width)), 30));
}

// Checks, remembers the page to return to, then sends. A free position goes the same way, with the
// id its record carried. The token is only checked here; its count is not lowered.
void PVPFightCell::callBackFightBtn(marmot::MMObject*)
{
    marmot::MMLog("夺取位置");
    auto* page = dynamic_cast<MMPanel*>(UIHelper::getParentEach(this, 5));
    // Ignores the tap when the panel's condition holds. If no panel is found, this check is
    // skipped and the attack goes on.
    if (page && page->isConditionTrue()) return;
    Person* me = PersonManager::shareManager()->getMe();
    sClient::Item* token = me ? me->getItemByType(kTokenItem) : nullptr;
    // The count is text: "3" passes, while "0", an empty text or one that does not start with a
    // number reads as 0 and is refused. A missing player record ends in the same message, because
    // the token is then null.
    if (token == nullptr || std::atoi(token->count.c_str()) <= 0) {
        Singleton<MessageBoxManager>::getInstance()->setDynamicMsg("道德经卷不足");
        return;
    }
    // The trials pager opens on the fight page when it comes back.
    GameInfo::getInstance()->setLilianSubIndex(ScrollPanelType_PVPFight);
    char command[64];
    // Position 2 held by id 1001 gives "AttackLundao 2 1001". The longest numbers make 45
    // characters, which fits the buffer.
    std::snprintf(command, sizeof command, "AttackLundao %d %" PRId64, m_position, m_nPlayerID);
    marmot::MMLog("m_nPlayerID==%" PRId64, m_nPlayerID);
    GameManager::shareManager()->sendMessage(command, false);
}

void PVPFightCell::callBackIconBtn(marmot::MMObject*)
{
    marmot::MMLog("图标按钮callBackIconBtn");
    auto* page = dynamic_cast<MMPanel*>(UIHelper::getParentEach(this, 5));
    if (page) page->isConditionTrue();
}

PVPFightCellLoader* PVPFightCellLoader::loader()
{
    auto* made = new PVPFightCellLoader();
    made->autorelease();
    return made;
}

// Makes the layout reader build this row class for the root node; null when init() fails.
marmot::MMNode* PVPFightCellLoader::createCCNode(marmot::MMNode*, marmot::extension::MMBReader*)
{
    return PVPFightCell::create();
}
