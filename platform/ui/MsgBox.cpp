#include "platform/ui/MsgBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QTextBoundaryFinder>
#include <deque>
#include <memory>

namespace {
struct State
{
    bool testMode = false;
    std::deque<MsgBox::Answer> answers;
    std::vector<MsgBox::Shown> shown;
    std::function<void(QMessageBox &)> boxCheck;
};

// Letters in a row before a break is offered: fewer than the narrowest box's line holds in the
// widest letters, more than any ordinary word.
constexpr int kLettersBeforeBreak = 20;
const QChar kZeroWidthSpace(0x200B);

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

// Where a line may already break: a blank that does not glue its neighbours, or a break place.
bool breaksHere(QChar c)
{
    if (c == kZeroWidthSpace)
        return true;
    return c.isSpace() && c != QChar(0x00A0) && c != QChar(0x2007) && c != QChar(0x202F);
}

// Whether a break may go before text[at]: not inside a surrogate pair, not before a combining
// mark (which belongs to the character before it).
bool betweenCharacters(const QString &text, qsizetype at)
{
    if (at <= 0 || at >= text.size())
        return true;
    const QChar next = text.at(at);
    if (next.isLowSurrogate() && text.at(at - 1).isHighSurrogate())
        return false;
    char32_t code = next.unicode();
    if (next.isHighSurrogate() && at + 1 < text.size() && text.at(at + 1).isLowSurrogate())
        code = QChar::surrogateToUcs4(next, text.at(at + 1));
    const QChar::Category c = QChar::category(code);
    return c != QChar::Mark_NonSpacing && c != QChar::Mark_SpacingCombining && c != QChar::Mark_Enclosing;
}

// The box as the user sees it, in test mode as well. Plain text: a name is shown as it is, never
// read as markup.
std::unique_ptr<QMessageBox> build(const MsgBox::Shown &what, QWidget *parent)
{
    auto box = std::make_unique<QMessageBox>(qtIcon(what.icon), what.title, QString(),
                                             qtButtons(what.buttons), parent);
    box->setTextFormat(Qt::PlainText);
    box->setText(MsgBox::breakable(what.text));
    return box;
}
} // namespace

namespace MsgBox {

QString breakable(const QString &text)
{
    QString out;
    out.reserve(text.size() + text.size() / kLettersBeforeBreak);
    QTextBoundaryFinder letters(QTextBoundaryFinder::Grapheme, text);
    int inRow = 0;
    qsizetype from = 0;
    for (qsizetype to = letters.toNextBoundary(); to != -1; to = letters.toNextBoundary()) {
        // Qt's clusters end in a few scripts inside a surrogate pair or before a combining mark:
        // such a place is no place between two characters a break may go.
        if (!betweenCharacters(text, to))
            continue;
        const QChar first = text.at(from);
        if (breaksHere(first)) {
            inRow = 0;
        } else if (++inRow > kLettersBeforeBreak) {
            out.append(kZeroWidthSpace);
            inRow = 1;
        }
        out.append(QStringView(text).mid(from, to - from));
        from = to;
    }
    return out;
}

Answer show(const QString &text, Icon icon, Buttons buttons, const QString &title, QWidget *parent)
{
    State &s = state();
    const Shown what{text, title, icon, buttons};
    if (s.testMode) {
        s.shown.push_back(what);
        if (s.boxCheck && qobject_cast<QApplication *>(QCoreApplication::instance()))
            s.boxCheck(*build(what, nullptr));
        if (s.answers.empty())
            return firstButton(buttons);
        const Answer a = s.answers.front();
        s.answers.pop_front();
        return a;
    }
    return fromQt(build(what, parent)->exec());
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

void setBoxCheck(std::function<void(QMessageBox &)> check)
{
    state().boxCheck = std::move(check);
}

} // namespace MsgBox
