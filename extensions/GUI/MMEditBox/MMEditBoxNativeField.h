#pragma once
// The single-line text widget behind an edit box on Linux. The platform has
// no native field over the GL view, so this one takes the keyboard through the
// GL view (SDL text input and the simulated keyboard), receives typed text as
// the attached input-method delegate, and is drawn by the engine as a label
// in the edit box while it is shown.
#include "marmot/MMTypes.h"
#include "marmot/cocoa/MMGeometry.h"
#include "marmot/text_input_node/MMIMEDelegate.h"

#include <string>

namespace marmot {
class MMLabelTTF;
class MMNode;

namespace extension {

class MMEditBoxNativeField;

// What the field asks its owner, as a text field asks its delegate.
class MMEditBoxNativeFieldDelegate {
public:
    virtual ~MMEditBoxNativeFieldDelegate() = default;
    virtual bool textFieldShouldBeginEditing(MMEditBoxNativeField* field) = 0;
    virtual bool textFieldShouldEndEditing(MMEditBoxNativeField* field) = 0;
    // The return key; the owner decides whether editing ends.
    virtual bool textFieldShouldReturn(MMEditBoxNativeField* field) = 0;
    // A change replacing `rangeLength` UTF-16 units at `rangeStart` with `replacement`.
    virtual bool shouldChangeCharacters(MMEditBoxNativeField* field, int rangeStart, int rangeLength,
                                        const std::string& replacement) = 0;
};

// Text input settings kept by the field.
enum MMAutocapitalizationType {
    kAutocapitalizationNone = 0,
    kAutocapitalizationWords = 1,
    kAutocapitalizationSentences = 2,
    kAutocapitalizationAllCharacters = 3,
};
enum MMAutocorrectionType { kAutocorrectionDefault = 0, kAutocorrectionNo = 1 };
enum MMReturnKeyType {
    kReturnKeyDefault = 0,
    kReturnKeyGo = 1,
    kReturnKeySearch = 6,
    kReturnKeySend = 7,
    kReturnKeyDone = 9,
};

class MMEditBoxNativeField : public MMIMEDelegate {
public:
    // The font used when a name is empty.
    static const char* const kSystemFontName;

    explicit MMEditBoxNativeField(const MMRect& frame);
    ~MMEditBoxNativeField() override;

    MMEditBoxNativeField(const MMEditBoxNativeField&) = delete;
    MMEditBoxNativeField& operator=(const MMEditBoxNativeField&) = delete;

    void setDelegate(MMEditBoxNativeFieldDelegate* delegate) { m_pDelegate = delegate; }

    // Frame in view points, origin top left.
    const MMRect& getFrame() const { return m_frame; }
    void setFrame(const MMRect& frame) { m_frame = frame; }

    const std::string& getText() const { return m_text; }
    void setText(const std::string& text);
    const std::string& getPlaceholder() const { return m_placeholder; }
    void setPlaceholder(const std::string& text);
    const std::string& getFontName() const { return m_fontName; }
    float getFontSize() const { return m_fontSize; }
    // An empty name means the system font.
    void setFont(const std::string& name, float pointSize);
    const mmColor3B& getTextColor() const { return m_textColor; }
    void setTextColor(const mmColor3B& color);

    bool isSecureTextEntry() const { return m_secure; }
    void setSecureTextEntry(bool secure);
    int getAutocorrectionType() const { return m_autocorrection; }
    void setAutocorrectionType(int type) { m_autocorrection = type; }
    int getAutocapitalizationType() const { return m_autocapitalization; }
    void setAutocapitalizationType(int type) { m_autocapitalization = type; }
    int getReturnKeyType() const { return m_returnKeyType; }
    void setReturnKeyType(int type) { m_returnKeyType = type; }

    bool isHidden() const { return m_hidden; }
    void setHidden(bool hidden);

    // "Added to the GL view": the field's drawing joins the host node.
    void addToView(MMNode* host, int zOrder);
    void removeFromView();
    bool isInView() const { return m_pHost != nullptr; }

    // Takes the keyboard (ending another field's editing first); false when
    // the owner refuses or no GL view is there.
    bool becomeFirstResponder();
    // Gives the keyboard back; editing ends.
    bool resignFirstResponder();
    bool isFirstResponder() const;
    static MMEditBoxNativeField* currentFirstResponder();

    // The engine label showing the field while it is shown (tests).
    MMLabelTTF* getDisplayLabel() const { return m_pDisplay; }

    // Number of UTF-16 units of a UTF-8 text.
    static int utf16Length(const std::string& utf8);

protected:
    bool canAttachWithIME() override { return true; }
    bool canDetachWithIME() override { return true; }
    void insertText(const char* text, int len) override;
    void deleteBackward() override;
    const char* getContentText() override { return m_text.c_str(); }

private:
    bool resign(bool keepKeyboard);
    void refreshDisplay();

    MMEditBoxNativeFieldDelegate* m_pDelegate;
    MMRect m_frame;
    std::string m_text;
    std::string m_placeholder;
    std::string m_fontName;
    float m_fontSize;
    mmColor3B m_textColor;
    bool m_secure;
    int m_autocorrection;
    int m_autocapitalization;
    int m_returnKeyType;
    bool m_hidden;
    MMNode* m_pHost;
    MMLabelTTF* m_pDisplay;
};

} // namespace extension
} // namespace marmot
