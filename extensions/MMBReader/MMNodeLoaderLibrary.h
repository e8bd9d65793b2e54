#pragma once
// Class names of a layout file -> the loaders that build those nodes.
#include "marmot/cocoa/MMObject.h"

#include <map>
#include <string>

namespace marmot {
namespace extension {

class MMNodeLoader;

class MMNodeLoaderLibrary : public MMObject {
public:
    MMNodeLoaderLibrary() = default;
    ~MMNodeLoaderLibrary() override;

    MMNodeLoaderLibrary(const MMNodeLoaderLibrary&) = delete;
    MMNodeLoaderLibrary& operator=(const MMNodeLoaderLibrary&) = delete;

    static MMNodeLoaderLibrary* library();
    static MMNodeLoaderLibrary* newDefaultCCNodeLoaderLibrary();

    void registerDefaultCCNodeLoaders();
    // A name already registered keeps its first loader.
    void registerCCNodeLoader(const char* pClassName, MMNodeLoader* pNodeLoader);
    MMNodeLoader* getCCNodeLoader(const char* pClassName);
    void purge(bool pDelete);

private:
    std::map<std::string, MMNodeLoader*> mCCNodeLoaders;
};

} // namespace extension
} // namespace marmot
