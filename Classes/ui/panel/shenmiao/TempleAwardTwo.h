#pragma once

#include <string>

#include "Classes/ui/panel/shenmiao/TempleAwardOne.h"

namespace marmot {
class MMMenu;
class MMMenuItemImage;
class MMSprite;
}  // namespace marmot
class AwardData;

// The award popup with one award item (layout "TempleAwardTwo"): the gains
// as TempleAwardOne, and the item's icon on its quality background and its
// name; a tap on the icon opens the item's details.
class TempleAwardTwo : public TempleAwardOne {
public:
    TempleAwardTwo() { m_popupName = "TempleAwardTwo"; }
    ~TempleAwardTwo() override;
    static TempleAwardTwo* create();
    // Own p; the frame p - 1 through its own operation (its menu p - 2); the icon's menu p - 1.
    void setTipLayerTouchPriority(int priority) override;
    bool onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node) override;
    marmot::SEL_MenuHandler onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name) override;

    // Shows the entry (copied: the caller may delete it); the integer is ignored.
    void setData(AwardData* entry, int);
    using TempleAwardOne::setData;
    void callBackInfo(marmot::MMObject* sender);

    marmot::MMLabelTTF* getName() const { return m_lName; }
    marmot::MMSprite* getIcon() const { return m_sIcon; }
    int getEntityKind() const { return m_entityKind; }
    const std::string& getEntityId() const { return m_entityId; }

private:
    marmot::MMMenu* m_pMenu = nullptr;
    marmot::MMMenuItemImage* m_sIconBG = nullptr;
    marmot::MMLabelTTF* m_lName = nullptr;
    marmot::MMSprite* m_sIcon = nullptr;
    int m_entityKind = 0;
    std::string m_entityId;
};

class TempleAwardTwoLoader : public marmot::extension::MMLayerLoader {
public:
    static TempleAwardTwoLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};
