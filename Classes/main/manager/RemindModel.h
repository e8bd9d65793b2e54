#ifndef CLASSES_MAIN_MANAGER_REMINDMODEL_H
#define CLASSES_MAIN_MANAGER_REMINDMODEL_H

#include <string>
#include <vector>

// What the remind dots read of the local player: the lineup, the owned
// companions, equipment, magic items and mounts with their owners, the level
// and the mails. The player model installs an implementation
// (RemindManager::setModel); values are the model's decimal texts.
class RemindModel {
public:
    struct Companion {
        std::string id;
        std::string position;  // lineup position; 1 or more inside the lineup
    };
    struct Equipment {
        std::string owner;  // id of the companion wearing it, "0" for nobody
        std::string slotType;  // "1", "2" or "3"
    };
    struct MagicItem {
        std::string owner;
        std::string itemId;
    };
    struct Mount {
        std::string owner;
    };
    struct Mail {
        std::string status;  // "0": not read yet
        bool hasAttachment = false;
    };

    virtual ~RemindModel() = default;

    // The lineup as stored (not sorted).
    virtual std::vector<Companion> lineup() = 0;
    virtual std::vector<Companion> companions() = 0;
    virtual std::vector<Equipment> equipment() = 0;
    virtual std::vector<Equipment> equipmentOf(const std::string& companionId) = 0;
    virtual std::vector<MagicItem> magicItems() = 0;
    virtual std::vector<MagicItem> magicItemsOf(const std::string& companionId) = 0;
    virtual std::vector<Mount> mounts() = 0;
    virtual bool hasMount(const std::string& companionId) = 0;
    virtual int level() = 0;
    virtual std::vector<Mail> mails() = 0;
};

#endif
