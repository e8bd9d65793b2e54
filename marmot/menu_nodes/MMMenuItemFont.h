#pragma once
// A label menu item that makes its own system-font label.

#include <string>

#include "marmot/menu_nodes/MMMenuItemLabel.h"

namespace marmot {

class MMMenuItemFont : public MMMenuItemLabel {
public:
    MMMenuItemFont();

    static MMMenuItemFont* create(const char* value);
    static MMMenuItemFont* create(const char* value, MMObject* target, SEL_MenuHandler selector);

    bool initWithString(const char* value, MMObject* target, SEL_MenuHandler selector);

    // The process-wide defaults of new font items ("Marker Felt", 32); nothing changes them.
    static unsigned int fontSize();
    static const char* fontName();

    // Per item: a new label is made with the item's text.
    void setFontSizeObj(unsigned int s);
    unsigned int fontSizeObj() const { return m_uFontSize; }
    void setFontNameObj(const char* name);
    const char* fontNameObj() const { return m_strFontName.c_str(); }

protected:
    void recreateLabel();

    unsigned int m_uFontSize;
    std::string m_strFontName;
};

}  // namespace marmot
