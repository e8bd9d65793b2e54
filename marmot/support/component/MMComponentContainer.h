#pragma once
// The components of one node, by name, in order of addition.

namespace marmot {

class MMComponent;
class MMDictionary;
class MMNode;

class MMComponentContainer {
public:
    explicit MMComponentContainer(MMNode* pNode);
    virtual ~MMComponentContainer();

    virtual MMComponent* get(const char* pName) const;
    virtual bool add(MMComponent* pCom);
    virtual bool remove(const char* pName);
    virtual bool remove(MMComponent* pCom);
    virtual void removeAll();
    virtual void visit(float fDelta);

    bool isEmpty() const;

private:
    MMComponentContainer(const MMComponentContainer&) = delete;
    MMComponentContainer& operator=(const MMComponentContainer&) = delete;

    MMDictionary* m_pComponents;  // null until the first add
    MMNode* m_pOwner;              // not retained
};

} // namespace marmot
