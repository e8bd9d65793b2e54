#ifndef CLASSES_MAIN_MANAGER_PERSONREMINDMODEL_H
#define CLASSES_MAIN_MANAGER_PERSONREMINDMODEL_H

#include "Classes/main/manager/RemindModel.h"

// The remind dots' view of the signed-in player (PersonManager::getMe()),
// read afresh on every call: empty lists and level 0 while nobody is signed
// in. It keeps nothing and changes nothing, not even the order of a list.
// Installed at start-up with RemindManager::setModel. Main thread only.
class PersonRemindModel : public RemindModel {
public:
    std::vector<Companion> lineup() override;
    std::vector<Companion> companions() override;
    std::vector<Equipment> equipment() override;
    std::vector<Equipment> equipmentOf(const std::string& companionId) override;
    std::vector<MagicItem> magicItems() override;
    std::vector<MagicItem> magicItemsOf(const std::string& companionId) override;
    std::vector<Mount> mounts() override;
    bool hasMount(const std::string& companionId) override;
    int level() override;
    std::vector<Mail> mails() override;
};

#endif
