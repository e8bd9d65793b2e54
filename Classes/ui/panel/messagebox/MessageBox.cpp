/*
 * Runs a message dialog from layout to answer. The layout reader binds the labels and menus by
 * name and resolves the button handlers; setMsg or setSpecialMsg then stores the callback, picks
 * the buttons and sizes the text. A button press goes through close, sure or cancel to answer,
 * which calls the matching callback operation and removes the parent panel. The m_answered flag
 * makes the first answer final, whichever button it came from.
 */
#include "Classes/ui/panel/messagebox/MessageBox.h"

#include <cstring>

#include "Classes/framework/utils/LayoutMember.h"
#include "Classes/main/controller/WordController.h"
#include "extensions/GUI/MMControlExtension/MMScale9Sprite.h"
#include "marmot/MMDirector.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/layers_scenes_transitions_nodes/MMLayerColor.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"
#include "marmot/touch_dispatcher/MMTouchDispatcher.h"

using marmot::MMPoint;
using marmot::MMSize;

namespace {

// The helpers skip null nodes, so a layout that leaves out a label or menu still works.
void show(marmot::MMNode* node, bool visible)
{
    if (node != nullptr) node->setVisible(visible);
}

void setText(marmot::MMLabelTTF* label, const char* text)
{
    if (label != nullptr) label->setString(text);
}

}  // namespace

// Gives back the references held on the bound layout members. m_secondLine is left out because
// onNodeLoaded adds it to the parent of m_msg without retaining it for the box.
MessageBox::~MessageBox()
{
    MM_SAFE_RELEASE(m_msg);
    MM_SAFE_RELEASE(m_pMenu);
    MM_SAFE_RELEASE(m_cMenu);
    MM_SAFE_RELEASE(m_head);
    MM_SAFE_RELEASE(m_pMsgOneLabel);
    MM_SAFE_RELEASE(m_pMsgTwoLabel);
    MM_SAFE_RELEASE(m_pCloseLabel);
    MM_SAFE_RELEASE(m_sBG);
    MM_SAFE_RELEASE(m_pBGLayer);
    MM_SAFE_RELEASE(m_pCloseMenu);
    MM_SAFE_RELEASE(m_pCloseBtn);
}

MessageBox* MessageBox::create()
{
    auto* box = new MessageBox();
    if (!box->init()) {
        // Not yet autoreleased here, so the box can be deleted directly.
        delete box;
        return nullptr;
    }
    box->autorelease();
    return box;
}

void MessageBox::onEnter()
{
    CommonLayer::onEnter();
    // Set on each entry, after the base class has entered. The value -44001 is one less than
    // kOwnPriority, which keeps the menus and the box itself apart in the touch order.
    for (marmot::MMMenu* menu : {m_pMenu, m_cMenu, m_pCloseMenu}) {
        if (menu != nullptr) menu->setTouchPriority(kMenuPriority);
    }
}

void MessageBox::onExit()
{
    marmot::MMTouchDispatcher* dispatcher = marmot::MMDirector::sharedDirector()->getTouchDispatcher();
    // The menus leave the dispatcher before the base class exits, so it keeps no delegate of a box
    // that is going off the scene.
    for (marmot::MMMenu* menu : {m_pMenu, m_cMenu, m_pCloseMenu}) {
        if (menu != nullptr) dispatcher->removeDelegate(menu);
    }
    CommonLayer::onExit();
}

bool MessageBox::onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node)
{
    // Only names addressed to this box are taken; false tells the reader that the name was not
    // handled.
    if (target != this || name == nullptr) return false;
    const std::string member(name);
    if (member == "msg") bindLayoutMember(m_msg, node, name);
    else if (member == "m_pMenu") bindLayoutMember(m_pMenu, node, name);
    else if (member == "m_cMenu") bindLayoutMember(m_cMenu, node, name);
    else if (member == "head") bindLayoutMember(m_head, node, name);
    else if (member == "m_pMsgOneLabel") bindLayoutMember(m_pMsgOneLabel, node, name);
    else if (member == "m_pMsgTwoLabel") bindLayoutMember(m_pMsgTwoLabel, node, name);
    else if (member == "m_pCloseLabel") bindLayoutMember(m_pCloseLabel, node, name);
    else if (member == "m_sBG") bindLayoutMember(m_sBG, node, name);
    else if (member == "m_pBGLayer") bindLayoutMember(m_pBGLayer, node, name);
    else if (member == "m_pCloseMenu") bindLayoutMember(m_pCloseMenu, node, name);
    else if (member == "m_pCloseBtn") bindLayoutMember(m_pCloseBtn, node, name);
    else return false;
    return true;
}

marmot::SEL_MenuHandler MessageBox::onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name)
{
    if (target != this || name == nullptr) return nullptr;
    // Two handler names lead to the same answer, so a layout may use either for its closing
    // button.
    if (std::strcmp(name, "close") == 0 || std::strcmp(name, "callBackExit") == 0) {
        return menu_selector(MessageBox::onCloseItem);
    }
    if (std::strcmp(name, "sure") == 0) return menu_selector(MessageBox::onSureItem);
    if (std::strcmp(name, "cancel") == 0) return menu_selector(MessageBox::onCancelItem);
    return nullptr;
}

void MessageBox::onCloseItem(marmot::MMObject* sender)
{
    (void)sender;
    close();
}

void MessageBox::onSureItem(marmot::MMObject* sender)
{
    (void)sender;
    sure();
}

void MessageBox::onCancelItem(marmot::MMObject* sender)
{
    (void)sender;
    cancel();
}

void MessageBox::onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader)
{
    // Needs m_msg to be bound and in the tree already. Otherwise m_secondLine stays null, and
    // setSpecialMsg shows the message without it.
    if (m_msg == nullptr || m_msg->getParent() == nullptr) return;
    m_secondLine = marmot::MMLabelTTF::create("", m_msg->getFontName(), m_msg->getFontSize());
    m_secondLine->setDimensions(m_msg->getDimensions());
    m_secondLine->setVerticalAlignment(m_msg->getVerticalAlignment());
    m_secondLine->setHorizontalAlignment(m_msg->getHorizontalAlignment());
    m_secondLine->setColor(marmot::mmc3(255, 0, 0));
    m_secondLine->setVisible(false);
    m_msg->getParent()->addChild(m_secondLine);
}

// Ignores its object in the plain box; MessageBoxEx overrides it to keep the prompt.
void MessageBox::setData(marmot::MMObject* object) {}

void MessageBox::answer(void (MessageBoxCallBack::*which)(marmot::MMObject*))
{
    if (m_answered) return;
    // Set before the callback runs, so a callback that closes or dismisses this same box does not
    // cause a second answer.
    m_answered = true;
    // The answer may take the panel (and so this box) off the scene.
    retain();
    // A callback that has died gives null from the handle. The call is then skipped, but the panel
    // is still removed.
    if (MessageBoxCallBack* callback = m_callback.get()) (callback->*which)(nullptr);
    if (marmot::MMNode* panel = getParent()) panel->removeFromParentAndCleanup(true);
    release();
}

void MessageBox::close()
{
    answer(&MessageBoxCallBack::msgBoxCallBackClose);
}

void MessageBox::sure()
{
    answer(&MessageBoxCallBack::msgBoxCallBackOK);
}

void MessageBox::cancel()
{
    answer(&MessageBoxCallBack::msgBoxCallBackCancel);
}

bool MessageBox::dismiss()
{
    // Visibility tells which kind of box this is: showMsgByType shows m_pMenu for one button,
    // m_cMenu for two and neither for type -1.
    auto shown = [](marmot::MMNode* menu) { return menu != nullptr && menu->isVisible(); };
    if (shown(m_pMenu)) {
        close();
        return true;
    }
    if (shown(m_cMenu)) {
        cancel();
        return true;
    }
    return false;
}

void MessageBox::setMsgLabel(const std::string& title, const std::string& confirmCaption,
                             const std::string& cancelCaption)
{
    setText(m_head, title.c_str());
    setText(m_pMsgOneLabel, confirmCaption.c_str());
    setText(m_pMsgTwoLabel, cancelCaption.c_str());
}

void MessageBox::setCloseLabel(const std::string& caption)
{
    setText(m_pCloseLabel, caption.c_str());
}

void MessageBox::showMsgByType(int type)
{
    // Each branch sets the menus both ways, so a box can be given a new type. The list needs its
    // explicit element type because menus and labels are different classes.
    if (type == -1) {
        for (marmot::MMNode* node : std::initializer_list<marmot::MMNode*>{m_cMenu, m_pMsgOneLabel, m_pMsgTwoLabel,
                                                                           m_pMenu, m_pCloseLabel}) {
            show(node, false);
        }
    } else if (type == 0) {
        show(m_cMenu, false);
        show(m_pMsgOneLabel, false);
        show(m_pMsgTwoLabel, false);
        show(m_pMenu, true);
    } else {
        show(m_cMenu, true);
        show(m_pMsgOneLabel, true);
        show(m_pMsgTwoLabel, true);
        // The default captions are written on each call, so setMsgLabel has to come after setMsg;
        // captions set earlier are overwritten.
        setText(m_pMsgOneLabel, WordController::GetInstance()->GetWordByKey("ConfirmEmpty"));
        setText(m_pMsgTwoLabel, WordController::GetInstance()->GetWordByKey("CancelEmpty"));
        show(m_pMenu, false);
        show(m_pCloseLabel, false);
    }
}

bool MessageBox::fill(const char* text, int type, MessageBoxCallBack* callback, bool showClose)
{
    // Drops the wrap width of an earlier message, so that wrapIfWide measures the new text at its
    // natural width.
    if (m_msg != nullptr) m_msg->setDimensions(MMSize(0, 0));
    if (text == nullptr) return false;
    m_callback = MessageBoxCallBack::Handle(callback);
    showMsgByType(type);
    show(m_pCloseMenu, showClose);
    show(m_pCloseBtn, showClose);
    setText(m_msg, text);
    return true;
}

void MessageBox::wrapIfWide()
{
    // Has to follow setting the text. A text 620 wide is limited to 500, with height 0 leaving the
    // height to the label; one 499 wide keeps its single line.
    if (m_msg != nullptr && m_msg->getContentSize().width >= kWrapWidth) {
        m_msg->setDimensions(MMSize(kWrapWidth, 0));
    }
}

void MessageBox::setMsg(const char* text, int type, MessageBoxCallBack* callback, bool showBackground,
                        bool showClose)
{
    // On a null text the earlier callback, buttons and background stay as they were.
    if (!fill(text, type, callback, showClose)) return;
    wrapIfWide();
    show(m_pBGLayer, showBackground);
}

void MessageBox::setSpecialMsg(const char* text, const char* specialText, int type, MessageBoxCallBack* callback,
                               bool showBackground, bool showClose)
{
    if (!fill(text, type, callback, showClose)) return;
    // The second line gets its text before it is measured; a null text becomes an empty one.
    if (m_secondLine != nullptr) m_secondLine->setString(specialText != nullptr ? specialText : "");
    wrapIfWide();
    if (m_secondLine != nullptr && m_msg != nullptr) {
        // Taken over after wrapIfWide, because the wrap width decides the height of the second
        // line and so its position below.
        m_secondLine->setDimensions(m_msg->getDimensions());
        const double y = static_cast<double>(m_msg->getPositionY()) -
                         static_cast<double>(m_msg->getContentSize().height) * 0.5 -
                         static_cast<double>(m_secondLine->getContentSize().height) * 0.5 - 10;
        m_secondLine->setPosition(MMPoint(m_msg->getPositionX(), static_cast<float>(y)));
        m_secondLine->setVisible(true);
    }
    show(m_pBGLayer, showBackground);
}

MessageBoxLoader* MessageBoxLoader::loader()
{
    auto* loader = new MessageBoxLoader();
    loader->autorelease();
    return loader;
}

marmot::MMNode* MessageBoxLoader::createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader)
{
    // Gives null when the box fails to initialise.
    return MessageBox::create();
}
