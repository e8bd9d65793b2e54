#pragma once
// What the graphics hardware can do, gathered once the GL context exists, and
// a dictionary of named engine settings with typed getters.
#include "marmot/cocoa/MMObject.h"

#include <string>

namespace marmot {

class MMDictionary;

// "marmot 2.2.6".
const char* marmotVersion();

class MMConfiguration : public MMObject {
public:
    MMConfiguration();
    ~MMConfiguration() override;

    static MMConfiguration* sharedConfiguration();
    static void purgeConfiguration();

    bool init();
    // Reads the driver's strings, limits and extensions (needs a current context).
    void gatherGPUInfo();

    int getMaxTextureSize() const { return m_nMaxTextureSize; }
    int getMaxModelviewStackDepth() const { return 0; }
    int getMaxTextureUnits() const { return m_nMaxTextureUnits; }
    int getMaxSamplesAllowed() const { return m_nMaxSamplesAllowed; }
    bool supportsNPOT() const { return m_bSupportsNPOT; }
    bool supportsPVRTC() const { return m_bSupportsPVRTC; }
    bool supportsBGRA8888() const { return m_bSupportsBGRA8888; }
    bool supportsDiscardFramebuffer() const { return m_bSupportsDiscardFramebuffer; }
    bool supportsShareableVAO() const { return m_bSupportsShareableVAO; }
    // Whether the driver's extension string contains the name.
    bool checkForGLExtension(const std::string& searchName) const;

    // Typed getters: a missing key or a value of another type gives the default.
    const char* getCString(const char* key, const char* default_value = nullptr) const;
    bool getBool(const char* key, bool default_value = false) const;
    double getNumber(const char* key, double default_value = 0.0) const;
    MMObject* getObject(const char* key) const;
    void setObject(const char* key, MMObject* value);

    // The settings as indented text, for a debug log.
    std::string dumpInfo() const;

private:
    int m_nMaxTextureSize;
    bool m_bSupportsPVRTC;
    bool m_bSupportsNPOT;
    bool m_bSupportsBGRA8888;
    bool m_bSupportsDiscardFramebuffer;
    bool m_bSupportsShareableVAO;
    int m_nMaxSamplesAllowed;
    int m_nMaxTextureUnits;
    const char* m_pGlExtensions;
    MMDictionary* m_pValueDict;
};

} // namespace marmot
