/*
 * Keeps a map from class names to node loaders and holds one reference to each stored loader. The
 * loaders' own factories hand them over autoreleased, registration retains those that enter the
 * map, and purge(true) gives the references back. library returns an empty map to fill by hand,
 * while newDefaultCCNodeLoaderLibrary returns one with the stock set in place.
 */
#include "extensions/MMBReader/MMNodeLoaderLibrary.h"

#include "extensions/MMBReader/MMBFileLoader.h"
#include "extensions/MMBReader/MMControlButtonLoader.h"
#include "extensions/MMBReader/MMLayerColorLoader.h"
#include "extensions/MMBReader/MMLayerGradientLoader.h"
#include "extensions/MMBReader/MMLabelBMFontLoader.h"
#include "extensions/MMBReader/MMLabelTTFLoader.h"
#include "extensions/MMBReader/MMLayerLoader.h"
#include "extensions/MMBReader/MMMenuItemImageLoader.h"
#include "extensions/MMBReader/MMMenuLoader.h"
#include "extensions/MMBReader/MMNodeLoader.h"
#include "extensions/MMBReader/MMParticleSystemQuadLoader.h"
#include "extensions/MMBReader/MMScale9SpriteLoader.h"
#include "extensions/MMBReader/MMScrollViewLoader.h"
#include "extensions/MMBReader/MMSpriteLoader.h"

namespace marmot {
namespace extension {

// If purge has already run, the map is empty here, so no loader is released twice.
MMNodeLoaderLibrary::~MMNodeLoaderLibrary()
{
    purge(true);
}

// The result is autoreleased, so a caller that keeps it must retain it.
MMNodeLoaderLibrary* MMNodeLoaderLibrary::library()
{
    MMNodeLoaderLibrary* ret = new MMNodeLoaderLibrary();
    ret->autorelease();
    return ret;
}

MMNodeLoaderLibrary* MMNodeLoaderLibrary::newDefaultCCNodeLoaderLibrary()
{
    MMNodeLoaderLibrary* ret = library();
    ret->registerDefaultCCNodeLoaders();
    return ret;
}

// A repeated call changes nothing: the names are taken, so the new loaders are not retained and go
// away with the autorelease pool.
void MMNodeLoaderLibrary::registerDefaultCCNodeLoaders()
{
    registerCCNodeLoader("MMNode", MMNodeLoader::loader());
    registerCCNodeLoader("MMLayer", MMLayerLoader::loader());
    registerCCNodeLoader("MMLayerColor", MMLayerColorLoader::loader());
    registerCCNodeLoader("MMLayerGradient", MMLayerGradientLoader::loader());
    registerCCNodeLoader("MMSprite", MMSpriteLoader::loader());
    registerCCNodeLoader("MMLabelBMFont", MMLabelBMFontLoader::loader());
    registerCCNodeLoader("MMLabelTTF", MMLabelTTFLoader::loader());
    registerCCNodeLoader("MMScale9Sprite", MMScale9SpriteLoader::loader());
    registerCCNodeLoader("MMScrollView", MMScrollViewLoader::loader());
    registerCCNodeLoader("MMBFile", MMBFileLoader::loader());
    registerCCNodeLoader("MMMenu", MMMenuLoader::loader());
    registerCCNodeLoader("MMMenuItemImage", MMMenuItemImageLoader::loader());
    registerCCNodeLoader("MMControlButton", MMControlButtonLoader::loader());
    registerCCNodeLoader("MMParticleSystemQuad", MMParticleSystemQuadLoader::loader());
}

void MMNodeLoaderLibrary::registerCCNodeLoader(const char* pClassName, MMNodeLoader* pNodeLoader)
{
    if (!pClassName || !pNodeLoader) return;
    // emplace reports true only for a new name, so retain runs once per entry and pairs with the
    // one release in purge.
    if (mCCNodeLoaders.emplace(pClassName, pNodeLoader).second) pNodeLoader->retain();
}

// The pointer is borrowed from the map; an unknown or null name gives nullptr, which the caller
// must check.
MMNodeLoader* MMNodeLoaderLibrary::getCCNodeLoader(const char* pClassName)
{
    if (!pClassName) return nullptr;
    auto it = mCCNodeLoaders.find(pClassName);
    return it == mCCNodeLoaders.end() ? nullptr : it->second;
}

void MMNodeLoaderLibrary::purge(bool pDelete)
{
    if (pDelete) {
        // The releases have to come before clear, which drops the pointers they need.
        for (auto& entry : mCCNodeLoaders) entry.second->release();
    }
    mCCNodeLoaders.clear();
}

} // namespace extension
} // namespace marmot
