#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QTime>
#include <QWidget>

class QCalendarWidget;
class QLabel;
class QTimeEdit;
class QTimer;

// The clock face of the date and time page: minute marks and three hands, drawn in the face's
// own units (a face of 2175 units: marks at 975, second and minute hands 800, hour hand 500).
class ClockFace : public QWidget
{
    Q_OBJECT
public:
    explicit ClockFace(QWidget *parent = nullptr);

    // Angles in degrees, clockwise from twelve o'clock.
    void setHands(int second, int minute, int hour);
    int secondAngle() const { return m_second; }
    int minuteAngle() const { return m_minute; }
    int hourAngle() const { return m_hour; }

    static constexpr int kUnits = 2175;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_second = 0;
    int m_minute = 0;
    int m_hour = 0;
};

// The date and time the controller receives with its configuration: a month calendar, a time
// picker, a clock that advances the picker once a second until the user changes the time, and
// the project's time zone. The same page serves the download and the firmware-update wizards.
class DateTimePage : public QWidget
{
    Q_OBJECT
public:
    explicit DateTimePage(QWidget *parent = nullptr);

    QCalendarWidget *MntDate = nullptr;
    QTimeEdit *dtTime = nullptr;
    ClockFace *pctClock = nullptr;
    QLabel *LblOra = nullptr;
    QLabel *LblFusoOrario = nullptr;
    QLabel *lblFusoOrarioValore = nullptr;
    QTimer *Timer1 = nullptr;

    // Lays the page out for showing: captions, the pickers set to the PC's date and time, one
    // clock step, the time-zone label and the clock started.
    void prepare();
    // The page as created: nothing prepared, the clock running.
    void reset();
    // One clock step: the hands for the picker's time, then the picker one second on.
    void tick();
    // True once prepare ran: the pickers then hold what the installer sees or chose.
    bool prepared() const { return m_prepared; }

    // The command fields from the pickers, or from the PC's clock while the page was never
    // prepared. Empty when no project is open.
    QString commandFields(bool lowerWeekday = true) const;
    // Serial: the framed command 31; Ethernet: the fields alone.
    QByteArray serialCommand(bool lowerWeekday = true) const;

    // "HH*MM*SS*ZZZ*DD*dd*MM*YYYY" for a date, a time and a time-zone index 0..24 (12 is GMT+0);
    // the weekday is 00 Sunday .. 06 Saturday, or 01 .. 07 without lowering.
    static QString dateTimeFields(const QDate &date, const QTime &time, qint16 zoneIndex, bool lowerWeekday);
    // "GMT +1", "GMT 0", "GMT -5".
    static QString zoneLabel(qint16 zoneIndex);
    // The hour hand's angle: 30 per hour and 6 per twelve minutes, halves to even.
    static int hourHandAngle(const QTime &time);

private:
    void drawHands(const QTime &time);
    void userChangedTime();
    bool eventFilter(QObject *watched, QEvent *event) override;

    bool m_settingTime = false;
    bool m_prepared = false;
};
