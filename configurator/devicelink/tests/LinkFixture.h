#pragma once

#include "configurator/devicelink/RS232Manager.h"
#include "configurator/devicelink/TransferDisplays.h"
#include "platform/serial/SerialControl.h"

#include <QStringList>

// A status box and a progress bar that remember what they were given.
class RecordingStatus : public IStatusDisplay
{
public:
    void setText(const QString &text) override { texts << text; }
    QString last() const { return texts.isEmpty() ? QString() : texts.last(); }
    QStringList texts;
};

class RecordingProgress : public IProgressIndicator
{
public:
    void setVisible(bool on) override { visible = on; }
    bool isVisible() const override { return visible; }
    void setMaximum(double m) override { maximum = m; }
    void setValue(double v) override
    {
        value = v;
        ++updates;
    }
    bool visible = false;
    double maximum = 0;
    double value = 0;
    int updates = 0;
};

// One serial control with its manager, as a wizard binds them.
struct SerialLink
{
    SerialLink() { manager.setComm(&control); }
    SerialControl control;
    RS232Manager manager;
};
