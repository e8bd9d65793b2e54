#pragma once
// A menu item shown by a label node that zooms while pressed and greys out
// while disabled. The label must carry a colour (MMRGBAProtocol).

#include "marmot/MMTypes.h"
#include "marmot/menu_nodes/MMMenuItem.h"

namespace marmot {

// The tag of the zoom action of a pressed label item.
enum { kMMZoomActionTag = static_cast<int>(0xC0C05002) };

class MMMenuItemLabel : public MMMenuItem {
public:
    MMMenuItemLabel();

    static MMMenuItemLabel* create(MMNode* label, MMObject* target, SEL_MenuHandler selector);
    static MMMenuItemLabel* create(MMNode* label);

    bool initWithLabel(MMNode* label, MMObject* target, SEL_MenuHandler selector);

    void activate() override;
    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

    virtual const mmColor3B& getDisabledColor() { return m_tDisabledColor; }
    virtual void setDisabledColor(const mmColor3B& color) { m_tDisabledColor = color; }
    virtual MMNode* getLabel() { return m_pLabel; }
    virtual void setLabel(MMNode* label);

protected:
    mmColor3B m_tDisabledColor;
    MMNode* m_pLabel;
    mmColor3B m_tColorBackup;
    float m_fOriginalScale;
};

}  // namespace marmot
