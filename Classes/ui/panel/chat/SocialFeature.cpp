// Chat, friends and mail join start-up: the mail, friend and chat panels
// (types 8, 9 and 10), their rows (cell types 8, 10, 26 and 34), the mail
// composer the panel host opens on "MailResponse", and the text-input dialog
// behind the login screens' hook (hero names ask through the same dialog).

#include "Classes/framework/Singleton.h"
#include "Classes/framework/uiControl/MMTableViewLayer.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/GameFeatures.h"
#include "Classes/ui/GameLogin/LoginHooks.h"
#include "Classes/ui/panel/chat/ChatCell.h"
#include "Classes/ui/panel/chat/ChatPanel.h"
#include "Classes/ui/panel/chat/UIAlertViewManage.h"
#include "Classes/ui/panel/common/CommonInfo.h"
#include "Classes/ui/panel/friends/FriendPanel.h"
#include "Classes/ui/panel/friends/FriendSearchCell.h"
#include "Classes/ui/panel/friends/FriendsCell.h"
#include "Classes/ui/panel/mail/MailCell.h"
#include "Classes/ui/panel/mail/MailPanel.h"
#include "Classes/ui/panel/mail/SendMailPanel.h"
#include "Classes/ui/uiMain/HelpPage.h"

// Only stores builders: no panel, row or dialog is made here, as each lambda creates its object
// when it is called. It has to run before the first request for one of these types.
void registerSocialFeature()
{
    HelpPage::setPanelBuilder(8, [](HelpPage*) -> marmot::MMNode* { return MailPanel::create(); });
    HelpPage::setPanelBuilder(9, [](HelpPage*) -> marmot::MMNode* { return FriendPanel::create(); });
    HelpPage::setPanelBuilder(10, [](HelpPage*) -> marmot::MMNode* { return ChatPanel::create(); });
    // Each entry pairs a cell type with the loader of its row layout, so a new kind of row needs
    // both its number and its loader here.
    MMTableViewLayer::registerRowLoader(CellType_MailCell, [] { return MailCellLoader::loader(); });
    MMTableViewLayer::registerRowLoader(CellType_FriendsCell, [] { return FriendsCellLoader::loader(); });
    MMTableViewLayer::registerRowLoader(CellType_FriendSearchCell, [] { return FriendSearchCellLoader::loader(); });
    MMTableViewLayer::registerRowLoader(CellType_ChatCell, [] { return ChatCellLoader::loader(); });
    // The third argument is ignored by this popup; the second is the addressee the composer is
    // filled with.
    HelpPage::setPopupBuilder(HelpPage::Popup::MailComposer,
                              [](HelpPage*, marmot::MMObject* addressee, int) -> marmot::MMNode* {
                                  // The composer's layout contains the shared frame, so the
                                  // frame's loader goes in next to the composer's own. If loading
                                  // fails or gives another type, the cast yields null, setData is
                                  // skipped and the caller receives null.
                                  auto* composer = dynamic_cast<SendMailPanel*>(
                                      UIHelper::getCCBLayer("mmb/", "SendMailPanel", SendMailPanelLoader::loader(),
                                                            nullptr, "CommonInfo", CommonInfoLoader::loader()));
                                  if (composer != nullptr) composer->setData(addressee);
                                  return composer;
                              });
    // The hook takes strings and the manager takes C pointers. These pointers are valid only
    // during the call, which is enough because the manager builds its own strings from them.
    LoginHooks::showAlertView = [](const std::string& title, const std::string& message, const std::string& cancel,
                                   const std::string& confirm, const std::string& text, int maxLength) {
        Singleton<UIAlertViewManage>::getInstance()->showAlertView(title.c_str(), message.c_str(), cancel.c_str(),
                                                                   confirm.c_str(), text.c_str(), maxLength);
    };
}
