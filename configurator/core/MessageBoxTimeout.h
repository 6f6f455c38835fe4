#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;
class QTimer;

// A modal Yes/No question that answers by itself with DefaultRetValue after Timeout seconds,
// counting them down on screen. The caller sets Timeout, Message, the window title and
// DefaultRetValue, shows it with exec() over its own window and reads RetValue: 6 (Yes),
// 7 (No) or DefaultRetValue. The window can be shown again: each showing counts from Timeout.
class MessageBoxTimeout : public QDialog
{
    Q_OBJECT
public:
    explicit MessageBoxTimeout(QWidget *parent = nullptr);

    qint16 DefaultRetValue = 0;
    qint16 Timeout = 5;
    QString Message;
    qint16 RetValue = 0;

    QPushButton *btnYes = nullptr;
    QPushButton *btnNo = nullptr;
    QLabel *LabelMessage = nullptr;
    QLabel *LabelTimeRemainingDesc = nullptr;
    QLabel *LabelTimeRemainingValue = nullptr;
    QLabel *Picture = nullptr;
    QTimer *Timer = nullptr;

    static constexpr qint16 Yes = 6;
    static constexpr qint16 No = 7;

public slots:
    // Only the two buttons or the count-down answer; Escape gives no answer of its own.
    void reject() override {}

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void tick();
    void answer(qint16 value);
};
