#pragma once
// Builds the nine built-in programs once and hands them out by key.
#include "marmot/cocoa/MMObject.h"

namespace marmot {

class MMDictionary;
class MMGLProgram;

class MMShaderCache : public MMObject {
public:
    MMShaderCache();
    ~MMShaderCache() override;

    static MMShaderCache* sharedShaderCache();
    static void purgeSharedShaderCache();

    bool init();
    void loadDefaultShaders();
    MMGLProgram* programForKey(const char* key);
    void addProgram(MMGLProgram* program, const char* key);

private:
    void loadDefaultShader(MMGLProgram* program, int type);

    MMDictionary* m_pPrograms = nullptr;
};

} // namespace marmot
