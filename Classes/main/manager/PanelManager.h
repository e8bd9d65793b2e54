#ifndef CLASSES_MAIN_MANAGER_PANELMANAGER_H
#define CLASSES_MAIN_MANAGER_PANELMANAGER_H

namespace marmot {
class MMArray;
}
class MMPanel;

// The panels that are in the running scene, in the order they entered. A
// panel registers itself on entering the stage and leaves on exit (through
// the hook start-up installs, MMPanel::setStageListener); nothing reads the
// list to decide anything. Main thread only.
class PanelManager {
public:
    // The instance, made on the first call and kept for the process.
    static PanelManager* shareManager();
    // Tests: forget the instance and the panels it holds.
    static void destroyForTests();

    // Appends the panel (retained); the list is made on the first call.
    void addPanel(MMPanel* panel);
    // Removes and releases the panel's first occurrence; nothing when absent.
    void removePanel(MMPanel* panel);

    // Borrowed; null before the first addPanel.
    marmot::MMArray* getPanels() const { return m_panels; }

private:
    PanelManager() = default;
    ~PanelManager();

    marmot::MMArray* m_panels = nullptr;
};

#endif
