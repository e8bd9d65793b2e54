#ifndef CLASSES_UI_UIMAIN_UILOADINGOFLOCAL_H
#define CLASSES_UI_UIMAIN_UILOADINGOFLOCAL_H

#include "Classes/framework/Singleton.h"

class UILoadingTouchLayer;

// The local indicator (Singleton<UILoadingOfLocal>): an invisible layer on
// the running scene (z-order 48000) that blocks touches while the client
// itself is busy, lifting itself after five seconds at the latest.
class UILoadingOfLocal {
public:
    static constexpr int kZOrder = 48000;

    UILoadingOfLocal() = default;
    ~UILoadingOfLocal();

    // Makes the layer on the first call (and puts it back on a new running
    // scene), then shows or hides it.
    void setLoading(bool visible, bool keepTimer);
    // Hides the layer; nothing before the first setLoading.
    void removeLoading();

    // Borrowed; null before the first setLoading.
    UILoadingTouchLayer* getTouchLayer() { return m_touchLayer; }

private:
    // Retained, so a scene that goes away does not leave it dangling.
    UILoadingTouchLayer* m_touchLayer = nullptr;
};

#endif
