/*
 * Turns C strings into std::string values and hands them to the shared ChatOC dialog.
 */
#include "Classes/ui/panel/chat/UIAlertViewManage.h"

#include "Classes/ui/panel/chat/ChatOC.h"

void UIAlertViewManage::showAlertView(const char* title, const char* message, const char* cancelCaption,
                                      const char* confirmCaption, const char* initialText, int maxLength)
{
    // Building a std::string from a null pointer is undefined, so null is replaced first.
    auto text = [](const char* value) { return std::string(value ? value : ""); };
    ChatOC::getInstance()->initWithTitle(text(title), text(message), text(cancelCaption), text(confirmCaption),
                                         text(initialText), static_cast<long>(maxLength));
}
