#ifndef CLASSES_UI_DOWNLOADLAYER_H
#define CLASSES_UI_DOWNLOADLAYER_H

#include "marmot/layers_scenes_transitions_nodes/MMLayer.h"

class NumLayer;
namespace marmot {
class MMProgressTimer;
class MMSprite;
}  // namespace marmot

// The resource update's progress screen: a bar and four digit-picture
// figures (megabytes done / in all, files done / in all). Within one file the
// bar creeps up to a random point; when a file has been saved it fills, and
// on the next tick it empties and asks the updater for the next file
// ("DownLoadNext"). It asks only after a saved file was announced. Leaves on
// "DownloadComplete". Takes no touches.
class DownLoadLayer : public marmot::MMLayer {
public:
    static DownLoadLayer* create();
    ~DownLoadLayer() override;

    void initialEnvironment(int totalBytes, int fileCount);
    void onEnter() override;
    void onExit() override;
    void setProcessPersent(marmot::MMObject* progress);
    void scheduleProgress(float dt);
    float randomPercent();
    void downloadOver(marmot::MMObject* unused = nullptr);

    marmot::MMProgressTimer* getBar() { return m_bar; }
    NumLayer* getBytesDone() { return m_bytesDone; }
    NumLayer* getFilesDone() { return m_filesDone; }
    NumLayer* getBytesTotal() { return m_bytesTotal; }
    NumLayer* getFilesTotal() { return m_filesTotal; }

private:
    DownLoadLayer() = default;

    marmot::MMSprite* m_title = nullptr;
    NumLayer* m_bytesTotal = nullptr;
    NumLayer* m_filesTotal = nullptr;
    NumLayer* m_bytesDone = nullptr;
    NumLayer* m_filesDone = nullptr;
    marmot::MMProgressTimer* m_bar = nullptr;
    int m_totalBytes = 0;
    int m_fileCount = 0;
    bool m_scheduled = false;
    unsigned int m_announced = 0;
    unsigned int m_shown = 0;
    float m_animated = 0;
    float m_cap = 0;
};

#endif
