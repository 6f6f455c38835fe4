/*
 * Builds the count-down question window and runs its count. The constructor lays out the icon, the
 * message, the remaining-time row and the buttons, and connects the timer and the buttons. Each
 * showing copies Timeout and Message into the labels and starts the timer. tick lowers the number
 * shown, and answer stores the value and hides the window, which stops the timer and ends exec().
 */
#include "configurator/core/MessageBoxTimeout.h"

#include "configurator/core/TextProvider.h"
#include "platform/base/Clock.h"
#include "platform/text/VbNumber.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTimer>

MessageBoxTimeout::MessageBoxTimeout(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("MessageBoxTimeout"));
    setModal(true);
    // No close box: the question ends by a button or by the count-down.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    Picture = new QLabel(this);
    Picture->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));
    Picture->setAlignment(Qt::AlignTop);
    LabelMessage = new QLabel(this);
    LabelMessage->setWordWrap(true);
    LabelMessage->setMinimumWidth(320);
    LabelTimeRemainingDesc = new QLabel(coreText(4174, QStringLiteral("Tempo rimanente (sec)")), this);
    LabelTimeRemainingValue = new QLabel(this);
    btnYes = new QPushButton(coreText(13, QStringLiteral("Ok")), this);
    btnNo = new QPushButton(coreText(14, QStringLiteral("Annulla")), this);
    btnYes->setDefault(true);

    auto *grid = new QGridLayout(this);
    grid->addWidget(Picture, 0, 0, 2, 1);
    grid->addWidget(LabelMessage, 0, 1, 1, 3);
    auto *countdown = new QHBoxLayout;
    countdown->addWidget(LabelTimeRemainingDesc);
    countdown->addWidget(LabelTimeRemainingValue);
    countdown->addStretch();
    grid->addLayout(countdown, 1, 1, 1, 3);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnYes);
    buttons->addWidget(btnNo);
    grid->addLayout(buttons, 2, 0, 1, 4);

    Timer = new QTimer(this);
    // One tick per second as scaled by the platform clock.
    Timer->setInterval(int(Clock::scaled(1000)));
    connect(Timer, &QTimer::timeout, this, &MessageBoxTimeout::tick);
    connect(btnYes, &QPushButton::clicked, this, [this] { answer(Yes); });
    connect(btnNo, &QPushButton::clicked, this, [this] { answer(No); });
}

void MessageBoxTimeout::showEvent(QShowEvent *event)
{
    LabelTimeRemainingValue->setText(QString::number(Timeout));
    LabelMessage->setText(Message);
    Timer->start();
    QDialog::showEvent(event);
}

void MessageBoxTimeout::hideEvent(QHideEvent *event)
{
    // A hidden window asks nothing: a tick after the answer must not overwrite it.
    Timer->stop();
    QDialog::hideEvent(event);
}

void MessageBoxTimeout::tick()
{
    // The count lives only in the label: with Timeout 5 the ticks show 4, 3, 2 and 1, and the
    // fifth tick answers with DefaultRetValue; a Timeout of 1 or less answers on the first tick.
    const double n = VbNumber::val(LabelTimeRemainingValue->text()) - 1;
    if (n < 1) {
        answer(DefaultRetValue);
        return;
    }
    LabelTimeRemainingValue->setText(QString::number(qint64(n)));
}

void MessageBoxTimeout::answer(qint16 value)
{
    // RetValue is set before hide, so it is in place when exec() returns.
    RetValue = value;
    hide();
}
