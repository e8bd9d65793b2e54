#pragma once
// A named behaviour attached to a node and updated with it.
#include "marmot/cocoa/MMObject.h"

#include <string>

namespace marmot {

class MMNode;

class MMComponent : public MMObject {
public:
    MMComponent();
    ~MMComponent() override;

    static MMComponent* create();

    virtual bool init();
    virtual void onEnter();
    virtual void onExit();
    void update(float delta) override;
    virtual bool serialize(void* r);
    virtual bool isEnabled() const;
    virtual void setEnabled(bool b);

    const char* getName() const;
    void setName(const char* pName);
    MMNode* getOwner() const;
    void setOwner(MMNode* pOwner);

protected:
    MMNode* m_pOwner;  // not retained
    std::string m_strName;
    bool m_bEnabled;
};

} // namespace marmot
