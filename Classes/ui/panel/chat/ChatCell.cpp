/*
 * Fills one chat row from a Speaks line and passes taps on it to the panel. ChatCellLoader creates
 * the row, then the layout reader binds the layout's nodes to its members by name, and setData may
 * be called as often as needed after that. setData picks one of three groups and calls the
 * matching show method, which reads the line from m_pRecord; those methods therefore need a record
 * in place. Nodes the layout did not supply stay null and are skipped where this code calls them
 * directly.
 */
#include "Classes/ui/panel/chat/ChatCell.h"

#include <cstring>

#include "Classes/framework/uiControl/MMPanel.h"
#include "Classes/framework/utils/LayoutMember.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/ReplyBody.h"
#include "Classes/main/controller/WordController.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/object/Character.h"
#include "Classes/main/object/Speaks.h"
#include "extensions/GUI/MMControlExtension/MMScale9Sprite.h"
#include "marmot/MMMacros.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"

// Gives back the row's reference on each bound node and on the current line. m_pParentPanel is
// missing from the list on purpose: the row holds no reference on it.
ChatCell::~ChatCell()
{
    MM_SAFE_RELEASE(m_pOthersChat);
    MM_SAFE_RELEASE(m_sOthersIconBG);
    MM_SAFE_RELEASE(m_sOthersIcon);
    MM_SAFE_RELEASE(m_sOthersChatBG);
    MM_SAFE_RELEASE(m_lOthersName);
    MM_SAFE_RELEASE(m_lOthersContent);
    MM_SAFE_RELEASE(m_pMenu);
    MM_SAFE_RELEASE(m_pOthersBtn);
    MM_SAFE_RELEASE(m_pMyselfChat);
    MM_SAFE_RELEASE(m_sMyselfIconBG);
    MM_SAFE_RELEASE(m_sMyselfIcon);
    MM_SAFE_RELEASE(m_sMyselfChatBG);
    MM_SAFE_RELEASE(m_lMyselfName);
    MM_SAFE_RELEASE(m_lMyselfContent);
    MM_SAFE_RELEASE(m_pSystemChat);
    MM_SAFE_RELEASE(m_sSystemBg);
    MM_SAFE_RELEASE(m_lSystemContent);
    MM_SAFE_RELEASE(m_lSystemName);
    MM_SAFE_RELEASE(m_pRecord);
}

ChatCell* ChatCell::create()
{
    auto* cell = new ChatCell();
    if (!cell->init()) {
        delete cell;
        return nullptr;
    }
    cell->autorelease();
    return cell;
}

// Runs before the reader has bound anything, so the layout members are still null here and must
// not be used.
bool ChatCell::init()
{
    return TableCell::init();
}

// The strings are the member names written in the layout, so a renamed C++ field must keep its old
// string here or the node stays unbound. Returns true once a name is matched, and false for
// another target, a null name or an unknown one.
bool ChatCell::onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node)
{
    if (target != this || name == nullptr) return false;
    const std::string member(name);
    if (member == "m_pOthersChat") bindLayoutMember(m_pOthersChat, node, name);
    else if (member == "m_sOthersIconBG") bindLayoutMember(m_sOthersIconBG, node, name);
    else if (member == "m_sOthersIcon") bindLayoutMember(m_sOthersIcon, node, name);
    else if (member == "m_sOthersChatBG") bindLayoutMember(m_sOthersChatBG, node, name);
    else if (member == "m_lOthersName") bindLayoutMember(m_lOthersName, node, name);
    else if (member == "m_lOthersContent") bindLayoutMember(m_lOthersContent, node, name);
    else if (member == "m_pMenu") bindLayoutMember(m_pMenu, node, name);
    else if (member == "m_pOthersBtn") bindLayoutMember(m_pOthersBtn, node, name);
    else if (member == "m_pMyselfChat") bindLayoutMember(m_pMyselfChat, node, name);
    else if (member == "m_sMyselfIconBG") bindLayoutMember(m_sMyselfIconBG, node, name);
    else if (member == "m_sMyselfIcon") bindLayoutMember(m_sMyselfIcon, node, name);
    else if (member == "m_sMyselfChatBG") bindLayoutMember(m_sMyselfChatBG, node, name);
    else if (member == "m_lMyselfName") bindLayoutMember(m_lMyselfName, node, name);
    else if (member == "m_lMyselfContent") bindLayoutMember(m_lMyselfContent, node, name);
    else if (member == "m_pSystemChat") bindLayoutMember(m_pSystemChat, node, name);
    else if (member == "m_sSystemBg") bindLayoutMember(m_sSystemBg, node, name);
    else if (member == "m_lSystemContent") bindLayoutMember(m_lSystemContent, node, name);
    else if (member == "m_lSystemName") bindLayoutMember(m_lSystemName, node, name);
    else return false;
    return true;
}

// Ties the layout's "callBackBtn" entry to the method. Any other name resolves to null, so a new
// button in the layout needs its own line here.
marmot::SEL_MenuHandler ChatCell::onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name)
{
    if (target != this || name == nullptr) return nullptr;
    if (std::strcmp(name, "callBackBtn") == 0) return menu_selector(ChatCell::callBackBtn);
    return nullptr;
}

marmot::extension::SEL_CCControlHandler ChatCell::onResolveCCBCCControlSelector(marmot::MMObject*, const char*)
{
    return nullptr;
}

// Puts the three groups on the same origin, whatever position the layout gave them, since only one
// of them is visible at a time.
void ChatCell::onNodeLoaded(marmot::MMNode*, marmot::extension::MMNodeLoader*)
{
    for (marmot::MMLayer* group : {m_pOthersChat, m_pMyselfChat, m_pSystemChat}) {
        if (group) group->setPosition(marmot::MMPoint(0, 0));
    }
}

void ChatCell::setData(marmot::MMObject* object)
{
    auto* line = dynamic_cast<Speaks*>(object);
    // The new line is retained before the old one is released, so it survives even if the old one
    // held the last reference to it. Setting the same line again changes no count but still
    // redraws the row below.
    if (line != m_pRecord) {
        if (line) line->retain();
        MM_SAFE_RELEASE(m_pRecord);
        m_pRecord = line;
    }
    // By now m_pRecord is null too, so the old bubble stays drawn but a tap on it does nothing.
    if (line == nullptr) {
        marmot::MMLog("ChatCell: a row element that is not a chat line");
        return;
    }
    auto show = [](marmot::MMNode* group, bool visible) {
        if (group) group->setVisible(visible);
    };
    // The channel decides first: a system line is one even when it is the player's.
    if (line->channel == 4) {
        show(m_pOthersChat, false);
        show(m_pMyselfChat, false);
        show(m_pSystemChat, true);
        showSystemMsg();
        return;
    }
    // All three groups are set on either path, because the same row may have shown a line of
    // another kind before.
    show(m_pSystemChat, false);
    show(m_pOthersChat, !line->isMe);
    show(m_pMyselfChat, line->isMe);
    if (line->isMe) showMyselfMsg();
    else showOthersMsg();
}

void ChatCell::setParentPanel(MMPanel* panel)
{
    m_pParentPanel = panel;
}

// Lower numbers are asked first: a priority of -129 gives the menu -130. Without a bound menu the
// call does nothing, so it has to come after the layout is loaded.
void ChatCell::setMenuTouchPriority(int priority)
{
    if (m_pMenu) m_pMenu->setTouchPriority(priority - 1);
}

// Does nothing while isConditionTrue() holds, or without a line or a panel. In ChatPanel the call
// ends in callbackFromChild, which opens the popup for this line.
void ChatCell::callBackBtn(marmot::MMObject*)
{
    if (isConditionTrue() || m_pRecord == nullptr || m_pParentPanel == nullptr) return;
    m_pParentPanel->callbackFromChild(0, m_pRecord);
}

// The room of a line's name: over its bubble (480 points, the name 4 in
// from its side), or across a system line's (600).
constexpr float kNameRoom = 470;
constexpr float kSystemNameRoom = 570;

void ChatCell::showSystemMsg()
{
    UIHelper::showName(m_lSystemName, "[系统]" + m_pRecord->speakerName, kSystemNameRoom, "：");
    if (m_lSystemContent) m_lSystemContent->setString(cutDownContent(m_pRecord->content, kContentLimit).c_str());
}

std::string ChatCell::speakerShownName(const Speaks& line)
{
    // A player's words are kept whatever became of his name: one that did
    // not come, or is no name a player could have, reads as a stand-in.
    if (line.speakerName.empty() || !replybody::withinNameLimit(line.speakerName))
        return WordController::GetInstance()->GetWordByKey("Chat_NamelessSpeaker");
    return line.speakerName;
}

void ChatCell::showMyselfMsg()
{
    UIHelper::showName(m_lMyselfName, speakerShownName(*m_pRecord), kNameRoom, "(VIP" + m_pRecord->speakerVipLevel + ")");
    if (m_lMyselfContent) m_lMyselfContent->setString(cutDownContent(m_pRecord->content, kContentLimit).c_str());
    // The bubble's position now names its lower right corner, the mirror of the lower left one
    // used in showOthersMsg.
    if (m_sMyselfChatBG) m_sMyselfChatBG->setAnchorPoint(marmot::MMPoint(1, 0));
    showPortrait(m_sMyselfIcon, m_sMyselfIconBG);
}

void ChatCell::showOthersMsg()
{
    UIHelper::showName(m_lOthersName, speakerShownName(*m_pRecord), kNameRoom, "(VIP" + m_pRecord->speakerVipLevel + ")");
    if (m_lOthersContent) m_lOthersContent->setString(cutDownContent(m_pRecord->content, kContentLimit).c_str());
    if (m_sOthersChatBG) m_sOthersChatBG->setAnchorPoint(marmot::MMPoint(0, 0));
    showPortrait(m_sOthersIcon, m_sOthersIconBG);
}

// Needs m_pRecord set. With no character for the speaker's type, both sprites keep what they
// showed. With a character but no cached frame, only the icon's picture stays, and the quality
// background is still set.
void ChatCell::showPortrait(marmot::MMSprite* icon, marmot::MMSprite* background)
{
    Character* look = PersonManager::shareManager()->getCharacterByType(m_pRecord->speakerTypeId);
    if (look == nullptr) return;
    const std::string frame = UIHelper::getCodeByType(3, look->code, "image/element/character/renwu/");
    marmot::MMSpriteFrame* portrait = marmot::MMSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(frame.c_str());
    if (portrait && icon) icon->setDisplayFrame(portrait);
    UIHelper::setQualityBgFrame(look->quality, background, icon);
}

// Copies whole characters until the next one would start past the limit, so the result can run a
// few bytes over it. With limit 144, three-byte characters start at 0, 3, up to 144: 49 of them,
// 147 bytes. Plain ASCII stops at 145 bytes.
std::string ChatCell::cutDownContent(const std::string& text, int limit)
{
    // A lead byte of two or more bytes is taken with its continuation bytes,
    // so no character is ever split, whatever its length.
    std::string out;
    size_t index = 0;
    // A negative limit counts as 0, which still lets the first character through.
    while (index < text.size() && index <= static_cast<size_t>(limit < 0 ? 0 : limit)) {
        const auto lead = static_cast<unsigned char>(text[index]);
        size_t length = 1;
        // Bytes below 0xC0 are taken singly, stray continuation bytes included, so each round
        // moves on by at least one byte and the loop ends on malformed text too.
        if (lead >= 0xC0) {
            while (index + length < text.size() && (static_cast<unsigned char>(text[index + length]) & 0xC0) == 0x80)
                ++length;
        }
        out.append(text, index, length);
        index += length;
    }
    return out;
}

// The loader is autoreleased, so a caller that keeps it past the current pool must retain it.
ChatCellLoader* ChatCellLoader::loader()
{
    auto* made = new ChatCellLoader();
    made->autorelease();
    return made;
}

// Makes the layout's root a ChatCell, which is what lets the `target != this` checks above accept
// the root's own bindings. Returns null if the cell's init fails.
marmot::MMNode* ChatCellLoader::createCCNode(marmot::MMNode*, marmot::extension::MMBReader*)
{
    return ChatCell::create();
}
