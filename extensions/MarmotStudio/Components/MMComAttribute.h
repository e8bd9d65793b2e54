#pragma once
// A component that loads a JSON attribute file named by a component record.

#include <memory>
#include <string>

#include "rapidjson/fwd.h"

#include "extensions/MarmotStudio/Trigger/ObjectFactory.h"
#include "marmot/support/component/MMComponent.h"

namespace marmot {

class MMDictionary;

namespace extension {

class MMComAttribute : public MMComponent {
public:
    MMComAttribute();
    ~MMComAttribute() override;

    static MMObject* createInstance();
    // Autoreleased, or null.
    static MMComAttribute* create();
    static ObjectFactory::TInfo Type;

    // Makes the (empty) attribute dictionary.
    bool init() override;
    // Reads a ComponentSerializeData*; true when the attribute file parsed.
    bool serialize(void* r) override;
    // Reads a JSON file into the attribute document; true when it parsed. An empty file fails.
    bool parse(const std::string& jsonPath);

    // Borrowed; valid while the component lives.
    MMDictionary* getDict() const { return m_pAttributes; }
    const rapidjson::Document& getDocument() const { return *m_pDocument; }

private:
    MMDictionary* m_pAttributes;
    std::unique_ptr<rapidjson::Document> m_pDocument;
};

}  // namespace extension
}  // namespace marmot
