#pragma once

// Opens the text-input dialog (ChatOC). The answer comes later: a confirmed
// text is posted as "Data_FromUIAlertView" with a marmot::MMString that
// carries one reference for the receiver; cancelling posts nothing. One
// instance through Singleton<UIAlertViewManage>. Main thread only.
class UIAlertViewManage {
public:
    // maxLength counts UTF-16 code units; the initial text is not limited.
    // Null texts read as empty.
    void showAlertView(const char* title, const char* message, const char* cancelCaption, const char* confirmCaption,
                       const char* initialText, int maxLength);
};
