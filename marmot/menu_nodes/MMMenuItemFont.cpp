/*
 * Builds a TTF label from text plus the item's own font name and size, and hands it to the label
 * item base class. Initialisation copies the shared defaults into the item; the per-item setters
 * then change one value and rebuild the label from both.
 */
#include "marmot/menu_nodes/MMMenuItemFont.h"

#include "marmot/label_nodes/MMLabelProtocol.h"
#include "marmot/label_nodes/MMLabelTTF.h"

namespace marmot {

namespace {
const unsigned int _globalFontSize = 32;
const char* const _globalFontName = "Marker Felt";
}  // namespace

MMMenuItemFont::MMMenuItemFont()
    : m_uFontSize(0)
{
}

unsigned int MMMenuItemFont::fontSize()
{
    return _globalFontSize;
}

const char* MMMenuItemFont::fontName()
{
    return _globalFontName;
}

MMMenuItemFont* MMMenuItemFont::create(const char* value)
{
    return create(value, nullptr, nullptr);
}

MMMenuItemFont* MMMenuItemFont::create(const char* value, MMObject* target, SEL_MenuHandler selector)
{
    MMMenuItemFont* item = new MMMenuItemFont();
    if (item->initWithString(value, target, selector)) {
        item->autorelease();
        return item;
    }
    delete item;
    return nullptr;
}

bool MMMenuItemFont::initWithString(const char* value, MMObject* target, SEL_MenuHandler selector)
{
    // Both fields are filled before the label is made, because the label is created from them and
    // recreateLabel() reads them again later.
    m_strFontName = _globalFontName;
    m_uFontSize = _globalFontSize;
    MMLabelTTF* label =
        MMLabelTTF::create(value ? value : "", m_strFontName.c_str(), static_cast<float>(m_uFontSize));
    return initWithLabel(label, target, selector);
}

void MMMenuItemFont::recreateLabel()
{
    MMLabelProtocol* current = dynamic_cast<MMLabelProtocol*>(m_pLabel);
    // The text may belong to the current label, so the new label is created from it before
    // setLabel() removes the old one. With no label or no string the text is empty.
    const char* text = current && current->getString() ? current->getString() : "";
    MMLabelTTF* label = MMLabelTTF::create(text, m_strFontName.c_str(), static_cast<float>(m_uFontSize));
    setLabel(label);
}

void MMMenuItemFont::setFontSizeObj(unsigned int s)
{
    m_uFontSize = s;
    recreateLabel();
}

void MMMenuItemFont::setFontNameObj(const char* name)
{
    m_strFontName = name ? name : "";
    recreateLabel();
}

}  // namespace marmot
