/*
 * Provides the page that sets the date and time sent to the controller, and the clock face drawn
 * on it. A one-second timer calls tick, which draws the hands and steps the time picker. The
 * m_settingTime flag marks those programmatic steps, so that only a user's edit, or a key other
 * than Enter typed in the picker, stops the clock. prepare loads the pickers from the PC's clock
 * and sets m_prepared; from then on commandFields reads the pickers instead of the PC's clock. The
 * static helpers format the zone label, the hour-hand angle and the star-separated fields that
 * serialCommand frames.
 */
#include "configurator/wizards/DateTimePage.h"

#include "configurator/core/Globals.h"
#include "configurator/core/LanguageBinding.h"
#include "configurator/devicelink/RS232ProtocolUtility.h"
#include "configurator/project/ProjectXml.h"

#include <QCalendarWidget>
#include <QGridLayout>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QTimeEdit>
#include <QTimer>
#include <cmath>

namespace {
// Radians per degree, so the hands' angles can be passed to sin and cos.
constexpr double kDegree = 0.017453292519943278;

// The calendar's month and day names in the language of the bound library.
QLocale calendarLocale()
{
    static const QHash<QString, QLocale::Language> languages{
        {QStringLiteral("ITA"), QLocale::Italian},   {QStringLiteral("FRA"), QLocale::French},
        {QStringLiteral("ENG"), QLocale::English},   {QStringLiteral("SPA"), QLocale::Spanish},
        {QStringLiteral("FIA"), QLocale::Dutch},     {QStringLiteral("GER"), QLocale::German},
        {QStringLiteral("POR"), QLocale::Portuguese}};
    // The last three letters of the library name, upper-cased, pick the language; an unknown or
    // too-short name gives Italian.
    return QLocale(languages.value(gLangLibName.right(3).toUpper(), QLocale::Italian));
}

// Round half to even, as the clock's angles and centre are taken.
int roundEven(double value)
{
    // nearbyint follows the current rounding mode, which by default rounds halves to even: 2.5
    // gives 2 and 3.5 gives 4.
    return int(std::nearbyint(value));
}
} // namespace

ClockFace::ClockFace(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pctClock"));
    setMinimumSize(150, 150);
}

void ClockFace::setHands(int second, int minute, int hour)
{
    m_second = second;
    m_minute = minute;
    m_hour = hour;
    update();
}

void ClockFace::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), palette().base());
    const int side = qMin(width(), height());
    // Units per pixel of the shorter side keep the face round and inside the widget. A 150-pixel
    // side gives k of about 0.069, putting the marks at 975 units about 67 pixels out.
    const double k = double(side) / kUnits;
    // Halves round to even: a width of 151 puts the centre x at 76.
    const QPointF centre(roundEven(width() / 2.0), roundEven(height() / 2.0));
    // Angles run clockwise from twelve: the sine gives x, and the cosine is subtracted because
    // screen y grows downward.
    auto at = [&](double angle, double length) {
        return QPointF(centre.x() + length * k * std::sin(angle * kDegree),
                       centre.y() - length * k * std::cos(angle * kDegree));
    };
    // Sixty-one points from 0 to 360 inclusive, the last drawn over the first; every multiple of
    // 30 is a thicker red hour mark.
    for (int a = 0; a <= 360; a += 6) {
        const bool hour = a % 30 == 0;
        p.setPen(QPen(hour ? QColor(Qt::red) : QColor(Qt::black), hour ? 3 : 1));
        p.drawPoint(at(a, 975));
    }
    p.setPen(QPen(Qt::black, 5, Qt::SolidLine, Qt::RoundCap));
    // The hour hand is drawn first, so the thinner hands lie on top of it.
    p.drawLine(centre, at(m_hour, 500));
    p.setPen(QPen(Qt::black, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(centre, at(m_minute, 800));
    p.setPen(QPen(Qt::blue, 1));
    p.drawLine(centre, at(m_second, 800));
}

DateTimePage::DateTimePage(QWidget *parent) : QWidget(parent)
{
    MntDate = new QCalendarWidget(this);
    MntDate->setObjectName(QStringLiteral("MntDate"));
    MntDate->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    MntDate->setFirstDayOfWeek(Qt::Monday);
    dtTime = new QTimeEdit(this);
    dtTime->setObjectName(QStringLiteral("dtTime"));
    dtTime->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    dtTime->installEventFilter(this);
    pctClock = new ClockFace(this);
    LblOra = new QLabel(this);
    LblFusoOrario = new QLabel(this);
    lblFusoOrarioValore = new QLabel(QStringLiteral("GMT +1"), this);
    lblFusoOrarioValore->setObjectName(QStringLiteral("lblFusoOrarioValore"));

    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(MntDate, 0, 0, 4, 1);
    grid->addWidget(pctClock, 0, 1, 1, 2);
    grid->addWidget(LblOra, 1, 1);
    grid->addWidget(dtTime, 1, 2);
    grid->addWidget(LblFusoOrario, 2, 1);
    grid->addWidget(lblFusoOrarioValore, 2, 2);
    grid->setRowStretch(3, 1);

    Timer1 = new QTimer(this);
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &DateTimePage::tick);
    // timeChanged also fires for setTime calls, so the flag lets only other changes count as the
    // user's.
    connect(dtTime, &QTimeEdit::timeChanged, this, [this] {
        if (!m_settingTime)
            userChangedTime();
    });
    // The clock runs from the page's creation on.
    Timer1->start();
}

void DateTimePage::prepare()
{
    MntDate->setLocale(calendarLocale());
    LblOra->setText(getText(4173, QStringLiteral("Ora")));
    LblFusoOrario->setText(getText(509, QStringLiteral("Fuso orario")));
    const QDateTime now = QDateTime::currentDateTime();
    MntDate->setSelectedDate(now.date());
    m_settingTime = true;
    // Whole seconds only, with milliseconds dropped; the flag keeps this change from stopping the
    // clock.
    dtTime->setTime(QTime(now.time().hour(), now.time().minute(), now.time().second()));
    m_settingTime = false;
    m_prepared = true;
    // Draws the hands for the PC's time and moves the picker one second on.
    tick();
    // Without an open project, index 12 is used, which reads GMT 0.
    lblFusoOrarioValore->setText(zoneLabel(gProjectXml ? gProjectXml->getFuso() : 12));
    // Restarts the one-second interval from now, even if the user had stopped the clock.
    Timer1->start();
}

void DateTimePage::reset()
{
    // Until prepare runs again, commandFields goes back to the PC's clock.
    m_prepared = false;
    Timer1->start();
}

void DateTimePage::tick()
{
    const QTime t = dtTime->time();
    // At second 59 the picker moves to second 0 of the next minute; addSecs wraps 23:59:59 to
    // 00:00:00.
    QTime next = t.second() < 59 ? QTime(t.hour(), t.minute(), t.second() + 1)
                                 : QTime(t.hour(), t.minute(), 0).addSecs(60);
    m_settingTime = true;
    dtTime->setTime(next);
    m_settingTime = false;
    // The hands show the time read before the step, so they run one second behind the picker.
    drawHands(t);
}

void DateTimePage::drawHands(const QTime &t)
{
    pctClock->setHands(6 * t.second(), 6 * t.minute(), hourHandAngle(t));
}

int DateTimePage::hourHandAngle(const QTime &t)
{
    // 30 degrees per hour and half a degree per minute, so odd minutes land on halves: 1:01 gives
    // 30.5, rounded to 30, and 1:03 gives 31.5, rounded to 32. Afternoon hours give angles past
    // 360, which draw the same as the morning ones.
    return roundEven(30.0 * t.hour() + 6.0 * (t.minute() / 12.0));
}

void DateTimePage::userChangedTime()
{
    Timer1->stop();
    // Stops the clock and redraws the hands for the edited time without stepping it.
    drawHands(dtTime->time());
}

bool DateTimePage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == dtTime && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Any key but Enter or Return in the picker stops the clock, so the clock does not
        // overwrite what is being typed; the event still reaches the picker.
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            Timer1->stop();
    }
    return QWidget::eventFilter(watched, event);
}

QString DateTimePage::zoneLabel(qint16 zoneIndex)
{
    const int offset = zoneIndex - 12;
    // Only positive offsets get a plus sign, while negative ones carry their own minus: index 13
    // gives GMT +1 and index 7 gives GMT -5.
    return QStringLiteral("GMT ") + (offset > 0 ? QStringLiteral("+") : QString()) + QString::number(offset);
}

QString DateTimePage::dateTimeFields(const QDate &date, const QTime &time, qint16 zoneIndex,
                                     bool lowerWeekday)
{
    // West offsets are written as 100 plus their size: index 13 gives 1 and index 7 gives 112 - 7
    // = 105, each padded to three digits.
    const int zone = zoneIndex >= 12 ? zoneIndex - 12 : 112 - zoneIndex;
    // Qt counts Monday 1 .. Sunday 7; the controller Sunday 1 .. Saturday 7.
    const int weekday = date.dayOfWeek() % 7 + 1;
    auto two = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    // On a Monday the weekday is 2, or 01 when lowered; the year is padded to four digits.
    return QStringList{two(time.hour()),
                       two(time.minute()),
                       two(time.second()),
                       QStringLiteral("%1").arg(zone, 3, 10, QLatin1Char('0')),
                       two(lowerWeekday ? weekday - 1 : weekday),
                       two(date.day()),
                       two(date.month()),
                       QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0'))}
        .join(QLatin1Char('*'));
}

QString DateTimePage::commandFields(bool lowerWeekday) const
{
    if (!gProjectXml)
        return QString();
    // A page never shown holds no date the installer saw: the PC's clock stands in for it.
    const QDateTime now = QDateTime::currentDateTime();
    const QDate date = m_prepared ? MntDate->selectedDate() : now.date();
    const QTime time = m_prepared ? dtTime->time() : now.time();
    // Milliseconds are dropped before formatting.
    return dateTimeFields(date, QTime(time.hour(), time.minute(), time.second()), gProjectXml->getFuso(),
                          lowerWeekday);
}

QByteArray DateTimePage::serialCommand(bool lowerWeekday) const
{
    const QString fields = commandFields(lowerWeekday);
    // With no project there is no command at all, rather than a frame with empty fields.
    if (fields.isEmpty())
        return QByteArray();
    // The command number and its first star go before the fields, which are sent as Latin-1, and
    // the whole is then framed.
    return RS232ProtocolUtility::buildFrame(QByteArrayLiteral(":31*") + fields.toLatin1());
}
