/*
 * Lets the player pick which attribute receives the inherited buff. After loading, refresh copies
 * yesterday's stars and the percent from LiudaoManager into the labels and sets the buttons' touch
 * priority. A press goes to onStartBuf, which turns the tag of the button's parent into a buff
 * kind and posts it as text; the choice itself is not stored here.
 */
#include "Classes/ui/panel/liudao/LiudaoStartBuf.h"

#include <cstdio>
#include <string>

#include "Classes/framework/utils/LayoutMember.h"
#include "Classes/main/manager/LiudaoManager.h"
#include "extensions/GUI/MMControlExtension/MMControlButton.h"
#include "marmot/MMMacros.h"
#include "marmot/cocoa/MMString.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/support/MMNotificationCenter.h"

namespace {

// Set on each of the four buttons in refresh; lower numbers receive touches earlier.
const int kButtonPriority = -522;

void showText(marmot::MMNode* parent, int tag, const std::string& text)
{
    auto* label = parent ? dynamic_cast<marmot::MMLabelTTF*>(parent->getChildByTag(tag)) : nullptr;
    if (label) label->setString(text.c_str());
}

}  // namespace

LiudaoStartBuf* LiudaoStartBuf::create()
{
    // The constructor is private, so building goes through the base's make, which the friend
    // declaration in the header lets in.
    return make<LiudaoStartBuf>();
}

LiudaoStartBuf::~LiudaoStartBuf()
{
    MM_SAFE_RELEASE(m_infoNode);
    MM_SAFE_RELEASE(m_btnNode);
}

bool LiudaoStartBuf::onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node)
{
    if (target != this || name == nullptr) return false;
    const std::string member(name);
    if (member == "infoNode") bindLayoutMember(m_infoNode, node, name);
    else if (member == "btnNode") bindLayoutMember(m_btnNode, node, name);
    else return false;
    return true;
}

marmot::extension::SEL_CCControlHandler LiudaoStartBuf::onResolveCCBCCControlSelector(marmot::MMObject* target,
                                                                                       const char* name)
{
    // The buttons are control buttons, so their handler is resolved here and not through the menu
    // selectors, which stay null in the base class.
    if (target == this && name && std::string(name) == "onStartBuf")
        return cccontrol_selector(LiudaoStartBuf::onStartBuf);
    return nullptr;
}

void LiudaoStartBuf::onNodeLoaded(marmot::MMNode*, marmot::extension::MMNodeLoader*)
{
    // The nodes are bound by now; an earlier refresh would find them null and fill nothing.
    refresh();
}

void LiudaoStartBuf::refresh()
{
    LiudaoManager* manager = LiudaoManager::shareManager();
    char text[24];
    std::snprintf(text, sizeof text, "%d", manager->m_yesterdayStars);
    showText(m_infoNode, 0, text);
    char percent[24];
    // The doubled sign prints one percent sign, so 15 becomes "15%". The same text serves the info
    // label and all four buttons.
    std::snprintf(percent, sizeof percent, "%d%%", manager->m_inheritedBuff);
    showText(m_infoNode, 1, percent);
    // Each child of btnNode tagged 0 to 3 is one choice, holding its button under tag 0 and its
    // percent label under tag 2. A missing choice is skipped and the rest are still filled.
    for (int tag = 0; tag < 4; ++tag) {
        marmot::MMNode* buff = m_btnNode ? m_btnNode->getChildByTag(tag) : nullptr;
        if (buff == nullptr) continue;
        showText(buff, 2, percent);
        if (auto* button = dynamic_cast<marmot::extension::MMControlButton*>(buff->getChildByTag(0)))
            button->setTouchPriority(kButtonPriority);
    }
}

int LiudaoStartBuf::kindOfTag(int tag)
{
    // The buttons stand for life, attack, defence and magic, as the floor
    // view's percent labels do; the wire's kinds are 0 attack, 1 defence,
    // 2 life, 3 magic.
    static const int kinds[] = {2, 0, 1, 3};
    // The range is tested before the table is read. Tag 0 gives kind 2, tag 1 gives 0, and tag 4
    // or -1 gives -1.
    return tag >= 0 && tag < 4 ? kinds[tag] : -1;
}

void LiudaoStartBuf::onStartBuf(marmot::MMObject* sender, unsigned int)
{
    auto* button = dynamic_cast<marmot::MMNode*>(sender);
    if (button == nullptr || button->getParent() == nullptr) return;
    // Each button has tag 0 inside its own group, so only the parent's tag tells them apart. A
    // press in the group tagged 1 posts "0", attack.
    const int kind = kindOfTag(button->getParent()->getTag());
    if (kind < 0) return;
    marmot::MMNotificationCenter::sharedNotificationCenter()->postNotification(
        "UI_LIUDAO_CHOICEBUF", marmot::MMString::createWithFormat("%d", kind));
}
