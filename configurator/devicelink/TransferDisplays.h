#pragma once

#include <QString>

// The wizard page's status box as the transfer procedures see it: every progress or error text
// replaces its whole text.
class IStatusDisplay
{
public:
    virtual ~IStatusDisplay() = default;
    virtual void setText(const QString &text) = 0;
};

// A progress bar with a visibility flag, a maximum and a value.
class IProgressIndicator
{
public:
    virtual ~IProgressIndicator() = default;
    virtual void setVisible(bool visible) = 0;
    virtual bool isVisible() const = 0;
    virtual void setMaximum(double maximum) = 0;
    virtual void setValue(double value) = 0;
};
