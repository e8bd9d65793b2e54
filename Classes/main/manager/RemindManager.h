#ifndef CLASSES_MAIN_MANAGER_REMINDMANAGER_H
#define CLASSES_MAIN_MANAGER_REMINDMANAGER_H

#include <memory>

#include "Classes/framework/Singleton.h"
#include "Classes/main/manager/RemindModel.h"

// Answers the red dots of the bottom menu, the home screen and the temple
// from the player's lists (read afresh on every call) and keeps the server's
// bit set of further states ("hasunopitionstatus"). It draws nothing. Main
// thread only; Singleton<RemindManager>::getInstance().
class RemindManager : public Singleton<RemindManager> {
public:
    RemindManager() = default;
    virtual ~RemindManager() = default;

    // The player's lists; every check answers 0 until one is installed.
    void setModel(std::unique_ptr<RemindModel> model) { m_model = std::move(model); }
    RemindModel* getModel() const { return m_model.get(); }

    // The lineup position of the first lineup companion with a free slot that
    // an unworn piece could fill; 0 when none.
    int isShowPointOfEquip();
    int isShowPointOfMagicWeapon();
    int isShowPointOfHorse();
    // The lineup size when there is room and a companion waits outside; else 0.
    int isAddNPC();
    // The first non-zero of the four checks above, in that order.
    int isShowPointOfRenwu();
    // Mails unread or with an attachment.
    int isHaveMailAward();

    virtual int getUnOpitionStatus();
    virtual void setUnOpitionStatus(int status);

private:
    std::unique_ptr<RemindModel> m_model;
    int m_unOptionStatus = 0;
};

#endif
