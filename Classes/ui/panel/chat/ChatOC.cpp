/*
 * Builds a modal text dialog in code and hands the typed text on by notification. initWithTitle
 * replaces any open dialog, lays out shade, field and buttons, and attaches the keyboard last.
 * Each insertion is put to onTextFieldInsertText, which weighs it against the limit. Buttons and
 * the return key meet in clickedButtonAtIndex, which saves the text, closes the dialog and posts
 * the text if it was confirmed. A non-null m_layer is what counts as showing.
 */
#include "Classes/ui/panel/chat/ChatOC.h"

#include "marmot/MMDirector.h"
#include "marmot/cocoa/MMString.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/layers_scenes_transitions_nodes/MMLayerColor.h"
#include "marmot/layers_scenes_transitions_nodes/MMScene.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/menu_nodes/MMMenuItemLabel.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/platform/linux/MMEGLView.h"
#include "marmot/support/MMNotificationCenter.h"
#include "marmot/touch_dispatcher/MMTouch.h"

namespace {

// Above the message boxes, whose layer takes -44000 and z 44000.
constexpr int kDialogPriority = -45000;
constexpr int kDialogZOrder = 45000;
constexpr const char* kFont = "Helvetica-Bold";

// The limit of the dialog shown last, in UTF-16 code units.
long m_nTextMaxLenth = 0;
// Made on the first getInstance call and not deleted here, so the raw `this` given to the menu
// items and the field stays valid.
ChatOC* s_instance = nullptr;

// The dimmed screen under the dialog: takes every touch so nothing below
// reacts, and a touch on the field brings the keyboard back.
class DialogShade : public marmot::MMLayerColor {
public:
    // Takes the address of the owner's field pointer, not the field: the shade is made before the
    // field exists, and close() sets the pointer to null, which the shade then sees.
    static DialogShade* create(marmot::MMTextFieldTTF** field)
    {
        auto* shade = new DialogShade();
        shade->m_field = field;
        if (!shade->initWithColor(marmot::mmc4(0, 0, 0, 160))) {
            delete shade;
            return nullptr;
        }
        shade->autorelease();
        return shade;
    }
    // A field's bounding box is in its parent's coordinates, so the touch is converted to the
    // parent's space, not the field's own. Returning true claims the touch wherever it lands.
    bool mmTouchBegan(marmot::MMTouch* touch, marmot::MMEvent*) override
    {
        marmot::MMTextFieldTTF* field = *m_field;
        if (field && field->boundingBox().containsPoint(field->getParent()->convertTouchToNodeSpace(touch))) {
            field->attachWithIME();
        }
        return true;
    }

private:
    marmot::MMTextFieldTTF** m_field = nullptr;
};

// The dialog's field: typed keys without the simulated on-screen keyboard,
// which would take the touches meant for the dialog's buttons.
class DialogField : public marmot::MMTextFieldTTF {
public:
    static DialogField* create(const marmot::MMSize& size)
    {
        auto* field = new DialogField();
        if (!field->initWithPlaceHolder("", size, marmot::kMMTextAlignmentLeft, kFont, 26)) {
            delete field;
            return nullptr;
        }
        field->autorelease();
        return field;
    }
    // Calls MMIMEDelegate directly, passing over MMTextFieldTTF's own version. Text input is
    // switched on only if the attach succeeded, and detachWithIME mirrors this, so the view's mode
    // follows the field's state.
    bool attachWithIME() override
    {
        const bool attached = marmot::MMIMEDelegate::attachWithIME();
        if (attached) textInput(true);
        return attached;
    }
    bool detachWithIME() override
    {
        const bool detached = marmot::MMIMEDelegate::detachWithIME();
        if (detached) textInput(false);
        return detached;
    }

private:
    static void textInput(bool on)
    {
        if (marmot::MMEGLView* view = marmot::MMDirector::sharedDirector()->getOpenGLView()) view->setTextInputOnly(on);
    }
};

}  // namespace

ChatOC* ChatOC::getInstance()
{
    if (s_instance == nullptr) s_instance = new ChatOC();
    return s_instance;
}

// Counts lead bytes, so it expects well-formed UTF-8. "a" gives 1, a three-byte Chinese character
// 1 and a four-byte emoji 2, so the three together make 4 units in 8 bytes.
size_t ChatOC::utf16Length(const std::string& text)
{
    size_t units = 0;
    for (unsigned char c : text) {
        if ((c & 0xC0) == 0x80) continue;  // continuation byte
        units += c >= 0xF0 ? 2 : 1;        // four-byte characters take a surrogate pair
    }
    return units;
}

ChatOC* ChatOC::initWithTitle(const std::string& title, const std::string& message, const std::string& btnName0,
                              const std::string& btnName1, const std::string& content, long textCount)
{
    // Must come first: close() works on m_layer and m_field, which are overwritten below. If there
    // is no running scene, the old dialog is gone and no new one appears.
    close();
    marmot::MMScene* scene = marmot::MMDirector::sharedDirector()->getRunningScene();
    if (scene == nullptr) {
        marmot::MMLog("ChatOC: no scene to show the dialog on");
        return this;
    }
    const marmot::MMSize size = marmot::MMDirector::sharedDirector()->getWinSize();
    DialogShade* shade = DialogShade::create(&m_field);
    shade->setTouchMode(marmot::kMMTouchesOneByOne);
    shade->setTouchPriority(kDialogPriority);
    shade->setTouchEnabled(true);

    const float width = size.width * 0.8f;
    const float height = 300;
    // The dialog sits above the middle of the screen. On 640 x 960 it is 512 wide, its centre is
    // (320, 595.2) and its lower left corner (64, 445.2).
    const marmot::MMPoint centre(size.width / 2, size.height * 0.62f);
    auto* panel = marmot::MMLayerColor::create(marmot::mmc4(40, 34, 28, 240), width, height);
    panel->setPosition(marmot::MMPoint(centre.x - width / 2, centre.y - height / 2));
    shade->addChild(panel);

    auto* titleLabel = marmot::MMLabelTTF::create(title.c_str(), kFont, 30);
    titleLabel->setPosition(marmot::MMPoint(width / 2, height - 36));
    panel->addChild(titleLabel);
    auto* messageLabel = marmot::MMLabelTTF::create(message.c_str(), kFont, 24);
    messageLabel->setPosition(marmot::MMPoint(width / 2, height - 84));
    panel->addChild(messageLabel);

    auto* well = marmot::MMLayerColor::create(marmot::mmc4(250, 246, 236, 255), width - 40, 56);
    // Positions from here on are in the panel's own space. The well spans 110 to 166 in height, so
    // its middle is 138, where the field is centred.
    well->setPosition(marmot::MMPoint(20, 110));
    panel->addChild(well);
    m_field = DialogField::create(marmot::MMSize(width - 60, 40));
    m_field->setColor(marmot::mmc3(30, 30, 30));
    m_field->setPosition(marmot::MMPoint(width / 2, 138));
    m_field->setString(content.c_str());  // the initial text is not limited
    m_field->setDelegate(this);
    panel->addChild(m_field);

    auto* cancel = marmot::MMMenuItemLabel::create(marmot::MMLabelTTF::create(btnName0.c_str(), kFont, 28), this,
                                                   menu_selector(ChatOC::onCancel));
    auto* confirm = marmot::MMMenuItemLabel::create(marmot::MMLabelTTF::create(btnName1.c_str(), kFont, 28), this,
                                                    menu_selector(ChatOC::onConfirm));
    cancel->setPosition(marmot::MMPoint(width / 4, 50));
    confirm->setPosition(marmot::MMPoint(width * 3 / 4, 50));
    auto* menu = marmot::MMMenu::create(cancel, confirm, nullptr);
    menu->setPosition(marmot::MMPoint(0, 0));
    // One step ahead of the shade, which claims every touch it is offered; at a later priority the
    // buttons would never be reached.
    menu->setTouchPriority(kDialogPriority - 1);
    panel->addChild(menu);
    m_buttons[0] = cancel;
    m_buttons[1] = confirm;

    scene->addChild(shade, kDialogZOrder);
    m_layer = shade;
    // A reference besides the scene's, so m_layer stays valid even if the scene drops the dialog
    // first. close() gives it back.
    m_layer->retain();
    m_nTextMaxLenth = textCount;
    // Comes after the limit is stored and the field is on the scene, so the first key is already
    // judged by the new limit.
    m_field->attachWithIME();
    return this;
}

std::string ChatOC::text() const
{
    return m_field ? std::string(m_field->getString()) : std::string();
}

marmot::MMNode* ChatOC::button(int index) const
{
    return index == 0 || index == 1 ? m_buttons[index] : nullptr;
}

// The sign is tested first because a negative limit cast to size_t would become a huge one. A
// negative limit refuses every text, and 0 allows only the empty one.
bool ChatOC::shouldChangeCharacters(const std::string& candidate) const
{
    return m_nTextMaxLenth >= 0 && utf16Length(candidate) <= static_cast<size_t>(m_nTextMaxLenth);
}

// True means the field must not insert the text. With a limit of 5 and "abcd" in the field, "e"
// makes 5 units and goes in, while "ef" makes 6 and is refused. The length is passed explicitly,
// so the text need not end at a null byte.
bool ChatOC::onTextFieldInsertText(marmot::MMTextFieldTTF* sender, const char* text, int nLen)
{
    const std::string inserted(text, static_cast<size_t>(nLen));
    if (inserted == "\n") {
        onConfirm(nullptr);  // the return key confirms
        return true;
    }
    // A paste over the limit is refused whole.
    return !shouldChangeCharacters(std::string(sender->getString()) + inserted);
}

bool ChatOC::onTextFieldDetachWithIME(marmot::MMTextFieldTTF*)
{
    return false;
}

void ChatOC::onCancel(marmot::MMObject*)
{
    clickedButtonAtIndex(0);
}

// The sender is not looked at, which is why the return key can pass null.
void ChatOC::onConfirm(marmot::MMObject*)
{
    clickedButtonAtIndex(1);
}

// The text is copied before close(), after which text() is empty. Closing before posting means
// that a receiver may open a new dialog at once without it being closed here. A call with nothing
// showing, or from within close(), is ignored.
void ChatOC::clickedButtonAtIndex(int index)
{
    marmot::MMLog("clickButtonAtIndex:%d", index);
    if (!isShowing() || m_closing) return;
    const std::string typed = text();
    close();
    if (index != 1) return;
    // One reference more: it belongs to the receiver.
    marmot::MMString* handed = marmot::MMString::createWithFormat("%s", typed.c_str());
    handed->retain();
    marmot::MMNotificationCenter::sharedNotificationCenter()->postNotification("Data_FromUIAlertView", handed);
}

void ChatOC::close()
{
    if (m_layer == nullptr) return;
    m_closing = true;
    if (m_field) {
        // The delegate is cleared before the detach, so the field calls nothing here while it is
        // taken down. The detach also switches the view's text-input mode off.
        m_field->setDelegate(nullptr);
        m_field->detachWithIME();
    }
    m_layer->removeFromParentAndCleanup(true);
    // Lives to the end of the frame: the return key closes from inside the
    // field's own insertion.
    m_layer->autorelease();
    m_layer = nullptr;
    m_field = nullptr;
    m_buttons[0] = m_buttons[1] = nullptr;
    m_closing = false;
}

// Keeps the instance itself, so pointers to it remain good.
void ChatOC::resetForTests()
{
    if (s_instance) s_instance->close();
    m_nTextMaxLenth = 0;
}
