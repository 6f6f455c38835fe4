#include "platform/ui/MsgBox.h"

#include <QMessageBox>
#include <deque>

namespace {
struct State
{
    bool testMode = false;
    std::deque<MsgBox::Answer> answers;
    std::vector<MsgBox::Shown> shown;
};

State &state()
{
    static State s;
    return s;
}

MsgBox::Answer firstButton(MsgBox::Buttons b)
{
    switch (b) {
    case MsgBox::Buttons::YesNo:
    case MsgBox::Buttons::YesNoCancel:
        return MsgBox::Answer::Yes;
    case MsgBox::Buttons::RetryCancel:
        return MsgBox::Answer::Retry;
    default:
        return MsgBox::Answer::Ok;
    }
}

QMessageBox::StandardButtons qtButtons(MsgBox::Buttons b)
{
    switch (b) {
    case MsgBox::Buttons::OkCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case MsgBox::Buttons::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case MsgBox::Buttons::YesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case MsgBox::Buttons::RetryCancel:
        return QMessageBox::Retry | QMessageBox::Cancel;
    default:
        return QMessageBox::Ok;
    }
}

QMessageBox::Icon qtIcon(MsgBox::Icon i)
{
    switch (i) {
    case MsgBox::Icon::Information:
        return QMessageBox::Information;
    case MsgBox::Icon::Exclamation:
        return QMessageBox::Warning;
    case MsgBox::Icon::Critical:
        return QMessageBox::Critical;
    case MsgBox::Icon::Question:
        return QMessageBox::Question;
    default:
        return QMessageBox::NoIcon;
    }
}

MsgBox::Answer fromQt(int b)
{
    switch (b) {
    case QMessageBox::Cancel:
        return MsgBox::Answer::Cancel;
    case QMessageBox::Retry:
        return MsgBox::Answer::Retry;
    case QMessageBox::Yes:
        return MsgBox::Answer::Yes;
    case QMessageBox::No:
        return MsgBox::Answer::No;
    default:
        return MsgBox::Answer::Ok;
    }
}
} // namespace

namespace MsgBox {

Answer show(const QString &text, Icon icon, Buttons buttons, const QString &title, QWidget *parent)
{
    State &s = state();
    if (s.testMode) {
        s.shown.push_back({text, title, icon, buttons});
        if (s.answers.empty())
            return firstButton(buttons);
        const Answer a = s.answers.front();
        s.answers.pop_front();
        return a;
    }
    QMessageBox box(qtIcon(icon), title, text, qtButtons(buttons), parent);
    return fromQt(box.exec());
}

void setTestMode(bool on)
{
    state().testMode = on;
    state().answers.clear();
    state().shown.clear();
}

bool testMode()
{
    return state().testMode;
}

void queueAnswer(Answer answer)
{
    state().answers.push_back(answer);
}

const std::vector<Shown> &shown()
{
    return state().shown;
}

void clearShown()
{
    state().shown.clear();
}

} // namespace MsgBox
