#ifndef CLASSES_FRAMEWORK_UTILS_AWARDDATA_H
#define CLASSES_FRAMEWORK_UTILS_AWARDDATA_H

#include <string>

#include "marmot/cocoa/MMObject.h"

// The display record of one award, as the award popups and rows show it.
// Built by the award parsers of UIHelper from award texts and wire awards.
class AwardData : public marmot::MMObject {
public:
    AwardData() = default;
    ~AwardData() override;

    std::string code;           // icon code of the template
    std::string quality;        // quality number; for displayKind "2" the icon's frame name
    std::string name;
    std::string count;          // amount as decimal text
    std::string description;
    std::string secondText;     // a further line for the one-award popup
    int kind = 7;               // award kind (wire EntityType number)
    int isPlayerValue = 0;      // 1 for the fixed-text kinds (stamina, energy, ...)
    std::string displayKind = "1";  // "0" portrait, "1" item icon, "2" frame named by quality
    std::string typeId;
    bool isSoulStone = false;
};

#endif
