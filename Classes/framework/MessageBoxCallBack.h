#ifndef CLASSES_FRAMEWORK_MESSAGEBOXCALLBACK_H
#define CLASSES_FRAMEWORK_MESSAGEBOXCALLBACK_H

namespace marmot {
class MMObject;
}

// Answer of a message box: the one matching the pressed button is called.
class MessageBoxCallBack {
public:
    virtual ~MessageBoxCallBack() = default;
    virtual void msgBoxCallBackOK(marmot::MMObject* obj) = 0;
    virtual void msgBoxCallBackCancel(marmot::MMObject* obj) = 0;
    virtual void msgBoxCallBackClose(marmot::MMObject* obj) = 0;
};

#endif
