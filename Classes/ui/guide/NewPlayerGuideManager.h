#pragma once

class NewPlayerGuidePanel;

// The process-wide entry through which the other screens drive the
// new-player guide (Singleton<NewPlayerGuideManager>). The guide's progress
// lives on the server; here only the panel in the running scene, the last
// reported stage and the one-shot permission to resume from it. Main thread
// only.
class NewPlayerGuideManager {
public:
    static constexpr int kPanelTag = 10086;
    static constexpr int kPanelZOrder = 46000;

    void createGuide();
    void showGuideStep(int index);
    void setGuideIndex(int index);
    void setGuideVisible(bool visible);
    void removeGuide();
    void setGuideTouchEnable(bool enable);

    void setDealWithFinishGuideStep(bool deal) { m_bDealWithFinishGuideStep = deal; }
    bool getDealWithFinishGuideStep() const { return m_bDealWithFinishGuideStep; }

    // Stores the stage as reported and moves the step layer to its resume
    // index (creating the panel when missing).
    void setFinishGuideIndex(int stage);
    int getFinishGuideIndex() const { return m_nFinishGuideIndex; }

    // The step index the guide resumes at after `stage` was finished.
    static int resumeIndexForStage(int stage);

    NewPlayerGuidePanel* getGuidePanel() const { return m_pGuidePanel; }
    // The panel is being destroyed: forget it when it is ours.
    void panelGone(NewPlayerGuidePanel* panel)
    {
        if (m_pGuidePanel == panel) m_pGuidePanel = nullptr;
    }

private:
    NewPlayerGuidePanel* m_pGuidePanel = nullptr;  // owned by the scene
    int m_nFinishGuideIndex = 0;
    bool m_bDealWithFinishGuideStep = false;
};
