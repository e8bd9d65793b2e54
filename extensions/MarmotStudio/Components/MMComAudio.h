#pragma once
// A component that preloads and plays background music, or preloads a sound
// effect, from a component record. Leaving its node stops the music and effects.

#include <string>

#include "extensions/MarmotStudio/Trigger/ObjectFactory.h"
#include "marmot/support/component/MMComponent.h"

namespace marmot {
namespace extension {

class MMComAudio : public MMComponent {
public:
    MMComAudio();
    ~MMComAudio() override;

    static MMObject* createInstance();
    // Autoreleased, or null.
    static MMComAudio* create();
    static ObjectFactory::TInfo Type;

    bool init() override;
    void onEnter() override;
    // Stops the music (releasing its data) and every effect.
    void onExit() override;
    bool isEnabled() const override;
    void setEnabled(bool b) override;
    // Reads a ComponentSerializeData*: "MMBackgroundAudio" preloads and starts the music,
    // "MMComAudio" preloads an effect. True only when one of the two was handled.
    bool serialize(void* r) override;

    // Paths are full paths.
    void preloadBackgroundMusic(const char* pszFilePath);
    void playBackgroundMusic(const char* pszFilePath, bool bLoop);
    void stopBackgroundMusic(bool bReleaseData);
    void preloadEffect(const char* pszFilePath);
    void stopAllEffects();

    void setFile(const char* pszFilePath);
    const char* getFile() const { return m_strFilePath.c_str(); }
    void setLoop(bool bLoop);
    bool isLoop() const { return m_bLoop; }

private:
    std::string m_strFilePath;
    bool m_bLoop;
};

}  // namespace extension
}  // namespace marmot
