/*
 * Ties a display node to its record and its collider detector and keeps all three alive. The
 * setters share one helper that swaps references, and the destructor gives back what is still
 * held. The display factory reads the record first and then fills in the node and detector.
 */
#include "extensions/MarmotStudio/Armature/display/MMDecorativeDisplay.h"

#include "extensions/MarmotStudio/Armature/datas/MMDisplayData.h"
#include "extensions/MarmotStudio/Armature/physics/MMColliderDetector.h"
#include "marmot/base_nodes/MMNode.h"

namespace marmot {
namespace extension {

namespace {
template <typename T>
void assignRetained(T*& field, T* value)
{
    if (field == value) return;
    // Retained before the old object is released, in case the old one holds the last other
    // reference to the new one. A null value just clears the field.
    if (value) value->retain();
    if (field) field->release();
    field = value;
}
}  // namespace

MMDecorativeDisplay* MMDecorativeDisplay::create()
{
    MMDecorativeDisplay* display = new MMDecorativeDisplay();
    if (display->init()) {
        display->autorelease();
        return display;
    }
    display->release();
    return nullptr;
}

MMDecorativeDisplay::MMDecorativeDisplay() : m_pDisplay(nullptr), m_pDisplayData(nullptr), m_pColliderDetector(nullptr)
{
}

MMDecorativeDisplay::~MMDecorativeDisplay()
{
    if (m_pDisplay) m_pDisplay->release();
    if (m_pDisplayData) m_pDisplayData->release();
    if (m_pColliderDetector) m_pColliderDetector->release();
}

void MMDecorativeDisplay::setDisplay(MMNode* display) { assignRetained(m_pDisplay, display); }

void MMDecorativeDisplay::setDisplayData(MMDisplayData* data) { assignRetained(m_pDisplayData, data); }

void MMDecorativeDisplay::setColliderDetector(MMColliderDetector* detector)
{
    assignRetained(m_pColliderDetector, detector);
}

}  // namespace extension
}  // namespace marmot
