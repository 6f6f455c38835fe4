/*
 * Drives a numeric value stored as text in a label or line edit, its buddy, with two stacked
 * auto-repeating arrow buttons. Every step reads the buddy's text, clamps the sum into the range
 * and writes the result back only when it changed, so the buddy's text remains the only store of
 * the value.
 */
#include "editor/stepdialogs/UpDown.h"

#include "platform/text/VbNumber.h"

#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <limits>

UpDown::UpDown(QWidget *buddy, QWidget *parent) : QWidget(parent), m_buddy(buddy)
{
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    m_up = new QToolButton(this);
    m_down = new QToolButton(this);
    m_up->setArrowType(Qt::UpArrow);
    m_down->setArrowType(Qt::DownArrow);
    for (QToolButton *b : {m_up, m_down}) {
        // Holding a button down repeats the clicked signal, so holding a button keeps stepping.
        b->setAutoRepeat(true);
        // Without focus the buttons never take the caret away from an editable buddy.
        b->setFocusPolicy(Qt::NoFocus);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        box->addWidget(b);
    }
    connect(m_up, &QToolButton::clicked, this, [this] { stepUp(); });
    connect(m_down, &QToolButton::clicked, this, [this] { stepDown(); });
}

void UpDown::setRange(int min, int max)
{
    // Stored as given. step() orders the two bounds itself, so setRange(10, 0) still clamps to
    // 0..10.
    minimum = min;
    maximum = max;
}

int UpDown::value() const
{
    QString text;
    if (auto *l = qobject_cast<QLabel *>(m_buddy))
        text = l->text();
    else if (auto *e = qobject_cast<QLineEdit *>(m_buddy))
        text = e->text();
    // The buddy may hold any number (typed, or a stored value): one beyond the int range stands
    // at the nearer end of it.
    const double v = VbNumber::val(text);
    if (v <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    if (v >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    // Fractions round to the nearest whole number, with halves away from zero: 2.5 gives 3 and
    // -2.5 gives -3.
    return static_cast<int>(std::lround(v));
}

void UpDown::setValue(int v)
{
    const QString text = QString::number(v);
    // A buddy that is neither a label nor a line edit is left unchanged.
    if (auto *l = qobject_cast<QLabel *>(m_buddy))
        l->setText(text);
    else if (auto *e = qobject_cast<QLineEdit *>(m_buddy))
        e->setText(text);
}

void UpDown::step(int delta)
{
    // A disabled control ignores clicks, including repeats from a button that is still held.
    if (!isEnabled())
        return;
    const int lo = std::min(minimum, maximum);
    const int hi = std::max(minimum, maximum);
    // Summed wide: a buddy at either end of the int range steps without overflowing.
    const int next = int(std::clamp<qint64>(qint64(value()) + delta, lo, hi));
    // At a bound nothing is written. With a maximum of 10 and a buddy at 10, a step up gives
    // clamp(11, 0, 10) = 10, so the buddy's text stays as it is.
    if (next != value())
        setValue(next);
}
