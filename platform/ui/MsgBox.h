#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QMessageBox;
class QWidget;

// Message boxes as the program shows them. In test mode nothing is shown: each box is recorded
// and answered from a queue of answers (or with its first button when the queue is empty).
namespace MsgBox {

enum class Icon { None, Information, Exclamation, Critical, Question };
enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
// Values of the old runtime's answer constants.
enum class Answer { Ok = 1, Cancel = 2, Retry = 4, Yes = 6, No = 7 };

Answer show(const QString &text, Icon icon = Icon::None, Buttons buttons = Buttons::Ok,
            const QString &title = QString(), QWidget *parent = nullptr);

struct Shown
{
    QString text;
    QString title;
    Icon icon;
    Buttons buttons;
};

// Test mode: on, with the answers to give in order.
void setTestMode(bool on);
bool testMode();
void queueAnswer(Answer answer);
const std::vector<Shown> &shown();
void clearShown();
// Test mode: each box is also built as it would be shown and handed to this check (none: no box
// is built, so that programs without widgets can use the test mode).
void setBoxCheck(std::function<void(QMessageBox &)> check);

// The text as the box lays it out: a run of more letters than a line surely holds gets places
// where the line may break, so that a long name is never cut at the box's edge.
QString breakable(const QString &text);

} // namespace MsgBox
