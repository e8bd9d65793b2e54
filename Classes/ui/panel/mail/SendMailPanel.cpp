/*
 * Lets the player write a message to one addressee and sends it to the server as a single text
 * command. Once the layout has bound the frame, onNodeLoaded wires its buttons and adds the text
 * input. setData then takes the addressee and title from the record that opened the popup. The
 * send button runs callBackSendMail, which stores the content, has sendMessage build the command
 * from the stored fields, and removes the popup.
 */
#include "Classes/ui/panel/mail/SendMailPanel.h"

#include "Classes/framework/utils/LayoutMember.h"
#include "Classes/main/GameManager.h"
#include "Classes/main/object/Arena.h"
#include "Classes/main/object/MailInfo.h"
#include "Classes/main/object/Speaks.h"
#include "Classes/ui/panel/common/CommonInfo.h"
#include "Classes/ui/panel/common/KeTextFieldTTF.h"
#include "marmot/MMMacros.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/textures/MMTextureCache.h"

namespace {

// The longest prefix of at most `bytes` bytes that ends between characters.
std::string cutAtCharacter(const std::string& text, size_t bytes)
{
    // Past this test the text is longer than the limit, so text[bytes] below is a valid index.
    if (text.size() <= bytes) return text;
    // UTF-8 continuation bytes have the form 10xxxxxx, so the cut moves back until it stands on a
    // character's first byte. With a limit of 99, one letter and 33 three-byte characters make 100
    // bytes; bytes 99 and 98 are continuations, so the cut falls at 97 and keeps the letter and 32
    // characters.
    size_t end = bytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

}  // namespace

SendMailPanel::~SendMailPanel()
{
    marmot::MMLog("SendMailPanel进入析构");
    MM_SAFE_RELEASE(m_pSendToTitle);
    MM_SAFE_RELEASE(m_pInfo);
    marmot::MMTextureCache::sharedTextureCache()->removeTextureForKey("image/ui/common/disable/bg_006.png");
}

SendMailPanel* SendMailPanel::create()
{
    auto* popup = new SendMailPanel();
    if (!popup->init()) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

bool SendMailPanel::init()
{
    return TipLayer::init();
}

void SendMailPanel::onEnter()
{
    TipLayer::onEnter();
}

void SendMailPanel::onExit()
{
    TipLayer::onExit();
}

// Has an effect only on parts that already exist, so it belongs after onNodeLoaded. A priority of
// -200 puts the input at -210.
void SendMailPanel::setTipLayerTouchPriority(int priority)
{
    if (m_pInfo) m_pInfo->setTipLayerTouchPriority(priority, false);
    if (m_pContentInput == nullptr) return;
    m_pContentInput->setTouchPriority(priority - 10);
    // Entering again registers the input's handler at its new priority.
    m_pContentInput->retain();
    // The retain before this line keeps the input alive while it has no parent, as the parent's
    // reference may be the only one. Passing false leaves its actions and timers in place for the
    // return.
    m_pContentInput->removeFromParentAndCleanup(false);
    addChild(m_pContentInput, 1);
    m_pContentInput->release();
}

bool SendMailPanel::onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node)
{
    if (target != this || name == nullptr) return false;
    const std::string member(name);
    if (member == "m_pSendToTitle") bindLayoutMember(m_pSendToTitle, node, name);
    else if (member == "m_pInfo") bindLayoutMember(m_pInfo, node, name);
    else return false;
    return true;
}

marmot::SEL_MenuHandler SendMailPanel::onResolveCCBCCMenuItemSelector(marmot::MMObject*, const char*)
{
    return nullptr;
}

marmot::extension::SEL_CCControlHandler SendMailPanel::onResolveCCBCCControlSelector(marmot::MMObject*, const char*)
{
    return nullptr;
}

void SendMailPanel::onNodeLoaded(marmot::MMNode*, marmot::extension::MMNodeLoader*)
{
    if (m_pInfo) {
        m_pInfo->setTitle("留言", true);
        m_pInfo->setSubTitle("", false);
        m_pInfo->setInfoUIType(1);
        m_pInfo->setInfoBtnType(1);
        // The cast member pointer needs a SendMailPanel as its target, which passing this
        // provides.
        m_pInfo->setBtnCallBack(CommonInfo_BtnMiddle, this,
                                static_cast<CommonInfo::Callback>(&SendMailPanel::callBackSendMail));
        m_pInfo->setLabelString(CommonInfo_BtnMiddle, "发送");
        m_pInfo->setBtnCallBack(CommonInfo_BtnClose, this, static_cast<CommonInfo::Callback>(&SendMailPanel::callBackClose));
    }
    m_pContentInput =
        KeTextFieldTTF::create(marmot::MMSize(510, 324), "image/ui/friendAndMail/disable/bg_haoyou_013.png");
    // The popup stays usable without an input: the later methods that use it test for null, and
    // the send button then does nothing.
    if (m_pContentInput == nullptr) {
        marmot::MMLog("SendMailPanel: the input could not be made");
        return;
    }
    m_pContentInput->maxLength = kContentBytes;
    m_pContentInput->setPosition(marmot::MMPoint(0, -25));
    addChild(m_pContentInput, 1);
}

void SendMailPanel::showTitle(const std::string& title)
{
    // The title is cut before it is stored, so the label and the command work from the same text.
    setMailTitle(cutAtCharacter(title, kTitleBytes));
    if (m_pSendToTitle) m_pSendToTitle->setString(m_mailTitle.c_str());
}

// The first matching record type wins, and an unknown object leaves the earlier addressee and
// title untouched. Each branch stores the record's name field as the send-to ID, so that name is
// what the command carries.
void SendMailPanel::setData(marmot::MMObject* object)
{
    if (auto* player = dynamic_cast<Arena*>(object)) {
        // An arena opponent and a friend or fan share the player summary.
        setSendToID(player->m_name);
        // A player named "A" at level "5" gives "给A留言(5级)".
        showTitle("给" + player->m_name + "留言(" + player->m_level + "级)");
    } else if (auto* mail = dynamic_cast<MailInfo*>(object)) {
        setSendToID(mail->senderName);
        showTitle("回复" + mail->mailSubject);
    } else if (auto* line = dynamic_cast<Speaks*>(object)) {
        setSendToID(line->speakerName);
        showTitle("给" + line->speakerName + "留言");
    }
}

// False from these four delegate methods lets the text field carry on with its own handling.
bool SendMailPanel::onTextFieldAttachWithIME(marmot::MMTextFieldTTF*)
{
    return false;
}

bool SendMailPanel::onTextFieldDetachWithIME(marmot::MMTextFieldTTF*)
{
    return false;
}

bool SendMailPanel::onTextFieldInsertText(marmot::MMTextFieldTTF*, const char*, int)
{
    return false;
}

bool SendMailPanel::onTextFieldDeleteBackward(marmot::MMTextFieldTTF*, const char*, int)
{
    return false;
}

void SendMailPanel::callBackSendMail(marmot::MMObject*)
{
    if (m_pContentInput == nullptr) return;
    std::string text = m_pContentInput->getText();
    if (text.empty()) {
        marmot::MMLog("不能发空邮件");
        return;
    }
    // Spaces separate the words of the command, so "see you" must travel as "see|you" to stay one
    // word.
    for (char& c : text)
        if (c == ' ') c = '|';
    setMailContent(text);
    sendMessage();
    // Sending is the popup's last act: it leaves the stack now.
    retain();
    // Removal may drop the last reference while this callback is still running. The retain before
    // it and the autorelease after it keep the popup alive until the callback has returned.
    removeFromParentAndCleanup(true);
    autorelease();
}

void SendMailPanel::sendMessage()
{
    // The title (a reply carries the mail's subject) goes as one word, its
    // spaces written as the content's are: "|".
    std::string title = m_mailTitle;
    // Only the local copy changes, so m_mailTitle keeps its spaces. Addressee "Ann", title "回复a b"
    // and stored content "see|you" become "SendMail Ann 回复a|b see|you".
    for (char& c : title)
        if (c == ' ') c = '|';
    const std::string command = "SendMail " + m_sendToID + " " + title + " " + m_mailContent;
    // The command carries the mail's text, which stays out of the log.
    marmot::MMLog("发送的留言消息==SendMail to %s", m_sendToID.c_str());
    GameManager::shareManager()->sendMessage(command, false);
    if (m_pContentInput) m_pContentInput->setText("");
}

// Closes without sending; text typed so far is not copied into m_mailContent.
void SendMailPanel::callBackClose(marmot::MMObject*)
{
    removeFromParentAndCleanup(true);
}

SendMailPanelLoader* SendMailPanelLoader::loader()
{
    auto* made = new SendMailPanelLoader();
    made->autorelease();
    return made;
}

marmot::MMNode* SendMailPanelLoader::createCCNode(marmot::MMNode*, marmot::extension::MMBReader*)
{
    // Passes on null when the popup's init fails.
    return SendMailPanel::create();
}
