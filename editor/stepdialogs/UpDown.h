#pragma once

#include <QWidget>

class QToolButton;

// An up-down control bound to a label or a text box: each step adds or takes the increment
// from the number the buddy shows, within the minimum and the maximum.
class UpDown : public QWidget
{
public:
    explicit UpDown(QWidget *buddy, QWidget *parent = nullptr);

    int minimum = 0;
    int maximum = 10;
    int increment = 1;

    void setRange(int min, int max);
    // The number the buddy shows (its leading number).
    int value() const;
    void setValue(int v);
    void stepUp() { step(increment); }
    void stepDown() { step(-increment); }

private:
    void step(int delta);
    QWidget *m_buddy;
    QToolButton *m_up;
    QToolButton *m_down;
};
