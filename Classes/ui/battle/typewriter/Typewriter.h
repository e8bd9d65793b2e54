#ifndef CLASSES_UI_BATTLE_TYPEWRITER_TYPEWRITER_H
#define CLASSES_UI_BATTLE_TYPEWRITER_TYPEWRITER_H

#include <string>

#include "marmot/layers_scenes_transitions_nodes/MMLayer.h"

namespace marmot {
class MMLabelTTF;
class MMNode;
class MMSprite;
}  // namespace marmot

// The battle's speech bubble: types its line one whole UTF-8 character per
// timer step, shows the whole line at a tap, closes at a second tap or 3 s
// after the line is complete, and then removes itself and posts "Typewriter"
// (exactly once). While shown it claims every touch at kTouchPriority.
class Typewriter : public marmot::MMLayer {
public:
    static constexpr int kTag = 10086;
    static constexpr int kZOrder = 10;
    static constexpr int kTouchPriority = -28020;
    static constexpr float kMargin = 13;
    static constexpr float kLabelWidth = 280;
    static constexpr float kTypingInterval = 0.01f;
    static constexpr float kCloseDelay = 3;

    // Autoreleased; null when init fails.
    static Typewriter* create();
    Typewriter();
    ~Typewriter() override;

    // Label, box and tail; the bubble starts hidden.
    bool init() override;
    // Registers the swallowing touch handler.
    void onEnter() override;
    void onExit() override;
    // Completes or closes the line; claims the touch wherever it lies.
    bool mmTouchBegan(marmot::MMTouch* touch, marmot::MMEvent* event) override;

    // Shows the bubble sized for `text` and starts typing it, its lines
    // wrapped at the wrap width.
    void setContent(const std::string& text);
    // The width its lines wrap at: kLabelWidth, or less where the bubble
    // must stand in a narrower room.
    void setWrapWidth(float width) { m_wrapWidth = width; }
    float getWrapWidth() const { return m_wrapWidth; }
    // Arranges box, tail and label for a speaker on the left (-1) or the
    // right (1); the offset to add to the bubble's position ((0, 0) for
    // any other direction, which changes nothing).
    marmot::MMPoint adaptiveComputing(int direction);
    // One typing step.
    void speakBegin(float dt);
    // Completes the line, or closes the bubble when it is already complete.
    void speakEnd();
    // Removes the bubble from its host and posts "Typewriter".
    void speakOverCallBack(float dt = 0);

    // What tests look at.
    const std::string& getContent() const { return m_content; }
    int getTypedLen() const { return m_typedLen; }
    bool isSpeaking() const { return m_isSpeaking; }
    float getTextHeight() const { return m_textHeight; }
    marmot::MMLabelTTF* getLabel() const { return m_label; }
    marmot::MMSprite* getBgNode() const { return m_bgNode; }
    // The fighter who speaks the line (retained while the bubble lives);
    // null when none was given.
    marmot::MMNode* getSpeaker() const { return m_speaker; }
    void setSpeaker(marmot::MMNode* speaker);

private:
    int m_typedLen;
    bool m_isSpeaking;
    float m_textHeight;
    marmot::MMSprite* m_bgNode;  // child
    marmot::MMLabelTTF* m_label;  // child
    std::string m_content;
    marmot::MMNode* m_speaker = nullptr;
    float m_wrapWidth = kLabelWidth;
    bool m_registered;
    bool m_closed;
};

#endif
