/*
 * Takes one OPEN command typed by hand. The constructor builds a single field capped at kMaxLength
 * and filters its events. textChanged undoes any edit that isOpenCommandChars rejects by putting
 * back the last accepted text and caret, and eventFilter keeps that caret current as the user
 * clicks, drags and types. OK runs the static refusal check and either shows the message it names
 * or accepts.
 */
#include "configurator/pages/frmCmdBlockAddManual.h"

#include "configurator/core/FormalChecksMod.h"
#include "configurator/core/LanguageBinding.h"
#include "configurator/core/OpenParser.h"
#include "platform/ui/MsgBox.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

frmCmdBlockAddManual::frmCmdBlockAddManual(QWidget *owner)
    : AddressDialog(owner, QStringLiteral("frmCmdBlockAddManual"))
{
    txtOPEN = new QLineEdit(this);
    txtOPEN->setObjectName(QStringLiteral("txtOPEN"));
    // The field itself stops input past 30 characters. refusal still checks the length because it
    // is static and can be given text that never passed through the field.
    txtOPEN->setMaxLength(kMaxLength);
    txtOPEN->installEventFilter(this);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(okButton);
    buttons->addWidget(CancelButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(DescriptionBox1);
    layout->addWidget(txtOPEN);
    layout->addStretch(1);
    layout->addLayout(buttons);
    resize(460, 200);

    initLabels();
    connect(txtOPEN, &QLineEdit::textChanged, this, &frmCmdBlockAddManual::textChanged);
    txtOPEN->setFocus();
}

void frmCmdBlockAddManual::initLabels()
{
    setWindowTitle(getText(3108, QStringLiteral("Inserimento comando OPEN manuale")));
    initButtonLabels();
    DescriptionBox1->setText(
        getText(3109, QStringLiteral("Inserire un comando OPEN.")) + QStringLiteral("\r\n") +
        getText(3185, QStringLiteral("Caratteri ammessi: numerici da 0 a 9, #, *")) + QStringLiteral("\r\n") +
        getText(3186,
                QStringLiteral("Il primo carattere inserito deve essere un asterisco mentre gli ultimi due "
                               "caratteri devono essere due cancelletti. es. *1*1*12##. (lunghezza "
                               "massima 30 caratteri).")));
    m_textInvalid = getText(3110, QStringLiteral("Comando OPEN digitato non corretto"));
    m_textTooLong = getText(3187, QStringLiteral("La lunghezza massima consentita è di 30 caratteri"));
    m_titleWarning = getText(15, QStringLiteral("Attenzione"));
}

int frmCmdBlockAddManual::refusal(const QString &text)
{
    // Length is checked first, so a text that is both too long and malformed reports 3187. ok maps
    // that id to its message.
    if (text.size() > kMaxLength)
        return 3187;
    // A blocked command names its target fully, level and interface included (23#4#05), so the
    // parser is asked to accept a WHERE that carries them.
    OpenParser parser;
    parser.parseOPENCmd(text, false);
    return parser.isValid() ? 0 : 3110;
}

void frmCmdBlockAddManual::textChanged(const QString &text)
{
    // setText below emits textChanged again. Without this flag, that call would record the caret
    // at the end of the restored text before the caret is put back.
    if (m_restoring)
        return;
    if (isOpenCommandChars(text)) {
        m_lastText = text;
        m_lastCaret = txtOPEN->cursorPosition();
        return;
    }
    m_restoring = true;
    txtOPEN->setText(m_lastText);
    m_restoring = false;
    // The caret is restored after setText, because setText moves it to the end.
    txtOPEN->setCursorPosition(m_lastCaret);
}

bool frmCmdBlockAddManual::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtOPEN) {
        switch (event->type()) {
        case QEvent::FocusIn:
            txtOPEN->selectAll();
            // Recording the text on focus gives a rollback a starting point before any edit has
            // been accepted.
            m_lastText = txtOPEN->text();
            m_lastCaret = txtOPEN->cursorPosition();
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseMove:
        case QEvent::KeyRelease:
            m_lastCaret = txtOPEN->cursorPosition();
            break;
        default:
            break;
        }
    }
    // The filter only observes: every event goes on to the base filter unchanged.
    return QDialog::eventFilter(watched, event);
}

void frmCmdBlockAddManual::ok()
{
    const int id = refusal(txtOPEN->text());
    if (id != 0) {
        MsgBox::show(id == 3187 ? m_textTooLong : m_textInvalid, MsgBox::Icon::Critical, MsgBox::Buttons::Ok,
                     m_titleWarning, this);
        return;
    }
    accepted();
}
