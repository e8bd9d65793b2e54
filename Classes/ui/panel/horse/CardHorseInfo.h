#pragma once

#include <string>

#include "marmot/layers_scenes_transitions_nodes/MMLayer.h"

namespace marmot {
class MMLabelTTF;
class MMMenu;
namespace extension {
class MMBReader;
}
}  // namespace marmot
class HorseData;

// The reveal of a new mount, shown by the panel host on "UIShowGetHorse"
// after its own effect: the grade's effect layout (its timeline plays as the
// file defines) with the mount's picture set into the sprite tagged 110, a
// name plate, and two buttons, to the mount list and to carry on. Every
// touch around them is swallowed. On destruction it drops the picture and
// the sprite sheets of its grade from the caches.
class CardHorseInfo : public marmot::MMLayer {
public:
    static constexpr int kPictureTag = 110;
    static constexpr int kTouchPriority = -4096;

    CardHorseInfo() = default;
    ~CardHorseInfo() override;
    static CardHorseInfo* create();
    // Builds the fixed parts (the base layer's init is not run).
    bool init() override;
    // Lets the effect's reader go.
    void onExit() override;
    bool mmTouchBegan(marmot::MMTouch* touch, marmot::MMEvent* event) override;
    void mmTouchMoved(marmot::MMTouch* touch, marmot::MMEvent* event) override;
    void mmTouchEnded(marmot::MMTouch* touch, marmot::MMEvent* event) override;
    void registerWithTouchDispatcher() override;

    // A HorseData or HorseOne: the name, the effect and the grade.
    virtual void setData(marmot::MMObject* horse);
    void showHorse(HorseData* horse);
    void callBackHorseList(marmot::MMObject* sender);
    void callBackContinue(marmot::MMObject* sender);

    // The effect layout a quality shows (quality 1 and any unknown one: "chouBing").
    static const char* effectLayoutOf(int quality);
    const std::string& getPicturePath() const { return m_picturePath; }
    int getGrade() const { return m_grade; }
    marmot::MMLabelTTF* getNameLabel() const { return m_nameLabel; }
    marmot::MMNode* getEffect() const { return m_effect; }

private:
    marmot::MMMenu* m_menu = nullptr;
    marmot::MMLabelTTF* m_listCaption = nullptr;
    marmot::MMLabelTTF* m_nameLabel = nullptr;
    marmot::MMLabelTTF* m_continueCaption = nullptr;
    marmot::extension::MMBReader* m_reader = nullptr;
    marmot::MMNode* m_effect = nullptr;  // a child; not retained
    std::string m_picturePath;
    int m_grade = -1;
};
