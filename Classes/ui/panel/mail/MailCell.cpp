/*
 * Fills one mailbox row from a mail record and passes a tap on its button back to the owning
 * panel. The loader makes the cell, the layout binds its labels and button by name, and
 * onNodeLoaded then sets the text limits before setData fills the row. setData can run again on
 * the same cell with another mail, so it sets the button's visibility for every type. The kept
 * record links showing and tapping: callBackBtnMail hands over whatever setData stored last.
 */
#include "Classes/ui/panel/mail/MailCell.h"

#include <cstring>
#include <ctime>

#include "Classes/framework/uiControl/MMPanel.h"
#include "Classes/framework/utils/KeptRecord.h"
#include "Classes/framework/utils/LayoutMember.h"
#include "Classes/main/object/MailInfo.h"
#include "extensions/GUI/MMControlExtension/MMScale9Sprite.h"
#include "marmot/MMMacros.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"
#include "marmot/platform/MMCommon.h"

// Each release gives back the one reference held since a layout member was bound or the record was
// kept. A new bound member needs its own line here.
MailCell::~MailCell()
{
    marmot::MMLog("MailCell进入析构");
    MM_SAFE_RELEASE(m_pTitleLabel);
    MM_SAFE_RELEASE(m_pContentLabel);
    MM_SAFE_RELEASE(m_pSender);
    MM_SAFE_RELEASE(m_pResBtn);
    MM_SAFE_RELEASE(m_pTimeLabel);
    MM_SAFE_RELEASE(m_sRightBtnFont);
    MM_SAFE_RELEASE(m_sTimeBg);
    MM_SAFE_RELEASE(m_pMail);
}

MailCell* MailCell::create()
{
    auto* cell = new MailCell();
    // A cell that fails init has not been autoreleased yet, so it is deleted directly. On success
    // the caller receives an autoreleased cell and must retain it or add it to a parent.
    if (!cell->init()) {
        delete cell;
        return nullptr;
    }
    cell->autorelease();
    return cell;
}

bool MailCell::init()
{
    return TableCell::init();
}

bool MailCell::onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node)
{
    // Names bound for another target are refused, so a nested owner's members cannot land in this
    // cell. Returning false tells the reader that the name was not taken.
    if (target != this || name == nullptr) return false;
    const std::string member(name);
    if (member == "m_pTitleLabel") bindLayoutMember(m_pTitleLabel, node, name);
    else if (member == "m_pContentLabel") bindLayoutMember(m_pContentLabel, node, name);
    else if (member == "m_pSender") bindLayoutMember(m_pSender, node, name);
    else if (member == "m_pResBtn") bindLayoutMember(m_pResBtn, node, name);
    else if (member == "m_sRightBtnFont") bindLayoutMember(m_sRightBtnFont, node, name);
    else if (member == "m_pTimeLabel") bindLayoutMember(m_pTimeLabel, node, name);
    else if (member == "m_sTimeBg") bindLayoutMember(m_sTimeBg, node, name);
    else return false;
    return true;
}

marmot::SEL_MenuHandler MailCell::onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name)
{
    if (target != this || name == nullptr) return nullptr;
    if (std::strcmp(name, "callBackBtnMail") == 0) return menu_selector(MailCell::callBackBtnMail);
    return nullptr;
}

marmot::extension::SEL_CCControlHandler MailCell::onResolveCCBCCControlSelector(marmot::MMObject*, const char*)
{
    return nullptr;
}

void MailCell::onNodeLoaded(marmot::MMNode*, marmot::extension::MMNodeLoader*)
{
    setAnchorPoint(marmot::MMPoint(0.5f, 0.5f));
    // The subject has the row's width after its caption; the body two lines
    // beside the button, above the date.
    if (m_pSender) m_pSender->setWidthLimit(440);
    if (m_pContentLabel) m_pContentLabel->setLineLimit(2);
}

// A null caption leaves the old text in place. setData passes null only together with shown =
// false, so the stale text is never on view.
void MailCell::showButton(bool shown, const char* caption)
{
    if (m_pResBtn) m_pResBtn->setVisible(shown);
    if (m_sRightBtnFont) {
        m_sRightBtnFont->setVisible(shown);
        if (caption) m_sRightBtnFont->setString(caption);
    }
}

void MailCell::setData(marmot::MMObject* object)
{
    auto* mail = dynamic_cast<MailInfo*>(object);
    if (mail == nullptr) {
        marmot::MMLog("MailCell: a row element that is not a mail");
        return;
    }
    // The row needs its own reference because callBackBtnMail uses this object later, when
    // MailPanel::updateMailData may already have emptied the list it came from.
    keepRecord(m_pMail, mail);
    if (m_pSender) m_pSender->setString(mail->mailSubject.c_str());
    if (m_pContentLabel) m_pContentLabel->setString(mail->mailContent.c_str());
    showTimeLabel(m_pTimeLabel, mail->sendTime, m_sTimeBg);
    // These captions must stay in step with MailPanel::callbackFromSubUI, which chooses the action
    // from the same mailType. For example, type 3 reads "关注" until friendAdded is set and "留言"
    // afterwards, and the panel follows or answers accordingly.
    switch (mail->mailType) {
    case 0:
    case 9: showButton(true, "回复"); break;
    case 1:
    case 2: showButton(true, "决斗"); break;
    case 3: showButton(true, mail->friendAdded ? "留言" : "关注"); break;
    case 4: showButton(false, "关注"); break;
    case 5: showButton(false, nullptr); break;
    case 6: showButton(mail->hasAttachment, mail->hasAttachment ? "领取" : nullptr); break;
    // Types 7 and 8 offer no action: a reused row must not keep another mail's button.
    default: showButton(false, nullptr); break;
    }
}

void MailCell::setParentPanel(MMPanel* panel)
{
    m_pParentPanel = panel;
}

std::string MailCell::timeText(const std::string& sendTime)
{
    // Text without leading digits parses as 0 and so shows the start of 1970. "86400" gives
    // "1970/01/02 00:00:00" where local time is UTC.
    const std::time_t seconds = static_cast<std::time_t>(std::strtoll(sendTime.c_str(), nullptr, 10));
    std::tm local{};
    // A value that cannot be converted to a calendar date yields an empty text.
    if (localtime_r(&seconds, &local) == nullptr) return "";
    char text[100];
    const size_t length = std::strftime(text, sizeof text, "%Y/%m/%d %H:%M:%S", &local);
    return std::string(text, length);
}

void MailCell::showTimeLabel(marmot::MMLabelTTF* label, const std::string& sendTime,
                             marmot::extension::MMScale9Sprite* background)
{
    if (label == nullptr) return;
    const std::string text = timeText(sendTime);
    marmot::MMLog("strTime1==%s", text.c_str());
    label->setString(text.c_str());
    // The width is measured after setString, since it depends on the new text. A label 180 wide
    // gets a background of 190 by 30.
    if (background) background->setPreferredSize(marmot::MMSize(label->getContentSize().width + 10, 30));
}

void MailCell::callBackBtnMail(marmot::MMObject*)
{
    // The tap is dropped when isConditionTrue() holds, or before both a panel and a mail have been
    // set.
    if (isConditionTrue() || m_pParentPanel == nullptr || m_pMail == nullptr) return;
    m_pParentPanel->callbackFromSubUI(0, m_pMail);
}

MailCellLoader* MailCellLoader::loader()
{
    auto* made = new MailCellLoader();
    made->autorelease();
    return made;
}

marmot::MMNode* MailCellLoader::createCCNode(marmot::MMNode*, marmot::extension::MMBReader*)
{
    return MailCell::create();
}
