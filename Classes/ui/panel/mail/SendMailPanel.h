#pragma once

#include <string>

#include "Classes/ui/tips/TipLayer.h"
#include "extensions/MMBReader/MMBMemberVariableAssigner.h"
#include "extensions/MMBReader/MMBSelectorResolver.h"
#include "extensions/MMBReader/MMLayerLoader.h"
#include "extensions/MMBReader/MMNodeLoaderListener.h"
#include "marmot/text_input_node/MMTextFieldTTF.h"

namespace marmot {
class MMLabelTTF;
}
class CommonInfo;
class KeTextFieldTTF;

// The mail composer (layout "SendMailPanel" in the shared frame), opened by
// the panel host for "MailResponse": setData takes the addressee from a mail
// (a reply, "回复<subject>"), a friend or arena opponent ("给<name>留言(<level>级)")
// or a chat line ("给<name>留言"); with no addressee both stay empty. "发送"
// sends "SendMail <addressee> <title> <content>" with the content's spaces
// as "|" (the addressee and title as they are) and closes; an empty text
// sends nothing. The input takes 64 bytes of text. Main thread only.
class SendMailPanel : public TipLayer,
                      public marmot::extension::MMBMemberVariableAssigner,
                      public marmot::extension::MMBSelectorResolver,
                      public marmot::extension::MMNodeLoaderListener,
                      public marmot::MMTextFieldDelegate {
public:
    // Bytes a title keeps at most, whole characters only.
    static constexpr size_t kTitleBytes = 99;
    static constexpr int kContentBytes = 64;

    SendMailPanel() = default;
    ~SendMailPanel() override;
    static SendMailPanel* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;
    // The frame p (its menu p - 1), the input p - 10.
    void setTipLayerTouchPriority(int priority) override;

    virtual int getCellIndex() { return m_cellIndex; }
    virtual void setCellIndex(int index) { m_cellIndex = index; }
    virtual std::string getSendToID() { return m_sendToID; }
    virtual void setSendToID(std::string id) { m_sendToID = std::move(id); }
    virtual std::string getSendToName() { return m_sendToName; }
    virtual void setSendToName(std::string name) { m_sendToName = std::move(name); }
    virtual std::string getMailTitle() { return m_mailTitle; }
    virtual void setMailTitle(std::string title) { m_mailTitle = std::move(title); }
    virtual std::string getMailContent() { return m_mailContent; }
    virtual void setMailContent(std::string content) { m_mailContent = std::move(content); }

    bool onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node) override;
    marmot::SEL_MenuHandler onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name) override;
    marmot::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(marmot::MMObject* target,
                                                                          const char* name) override;
    void onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader) override;
    // The addressee's record: a MailInfo, a FriendArena or another Arena, a
    // Speaks; anything else (or null) fills nothing.
    virtual void setData(marmot::MMObject* object);

    bool onTextFieldAttachWithIME(marmot::MMTextFieldTTF* sender) override;
    bool onTextFieldDetachWithIME(marmot::MMTextFieldTTF* sender) override;
    bool onTextFieldInsertText(marmot::MMTextFieldTTF* sender, const char* text, int length) override;
    bool onTextFieldDeleteBackward(marmot::MMTextFieldTTF* sender, const char* text, int length) override;

    void callBackSendMail(marmot::MMObject* sender = nullptr);
    void callBackClose(marmot::MMObject* sender = nullptr);
    void sendMessage();

    KeTextFieldTTF* getContentInput() const { return m_pContentInput; }
    CommonInfo* getInfo() const { return m_pInfo; }
    marmot::MMLabelTTF* getSendToTitle() const { return m_pSendToTitle; }

private:
    void showTitle(const std::string& title);

    int m_cellIndex = 0;
    std::string m_sendToID;
    std::string m_sendToName;
    std::string m_mailTitle;
    std::string m_mailContent;
    marmot::MMLabelTTF* m_pSendToTitle = nullptr;
    CommonInfo* m_pInfo = nullptr;
    KeTextFieldTTF* m_pContentInput = nullptr;  // a child
};

class SendMailPanelLoader : public marmot::extension::MMLayerLoader {
public:
    static SendMailPanelLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};
