#pragma once

#include "simulator/SimOptions.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QJsonObject>
#include <QString>

// What every face of the simulated controller shares: the options, the frame log, the storage
// folder, the frame counter behind the "silent at N" fault and the controller's clock.
class SimContext
{
public:
    explicit SimContext(const SimOptions &options);

    const SimOptions &options() const { return m_options; }

    // JSON lines, one object per frame or event: {"t":ms,"face":..,"dir":"in"|"out","data":..} or
    // {"t":ms,"face":..,"event":..,...}. Bytes are written as the characters U+0000..U+00FF.
    bool openLog(const QString &path, QString *error);

    // Logs a frame received from the PC and counts it. False when the controller has fallen
    // silent (fault "silent-at"): the face must then not answer it.
    bool received(const char *face, const QByteArray &frame);
    // Logs input that is not counted: a frame of a face that cannot fall silent, or bytes a
    // face took as no frame (a ctrl-C, a YMODEM block, input it dropped). `fields` are added
    // to the line (the block's number and size, "dropped").
    void noted(const char *face, const QByteArray &bytes, const QJsonObject &fields = {});
    // Input the face threw away unread (it was busy, booting, or its line was dead).
    void dropped(const char *face, const QByteArray &bytes);
    void sent(const char *face, const QByteArray &frame);
    void event(const char *face, const QString &name, const QJsonObject &fields = {});
    bool silent() const { return m_silent; }

    QString homeFolder() const { return m_home; }
    void setHomeFolder(const QString &folder) { m_home = folder; }
    // Path of a file of the storage folder; empty for a name that is not a plain file name.
    QString storagePath(const QString &name) const;

    // The controller's clock, set by the date and time commands of both roads.
    void setDeviceTime(const QDateTime &t);
    // The eight fields of both date and time commands: hh mm ss zone(000-012, 101-112) weekday(00
    // Sunday) dd MM yyyy, each with its width. False (clock unchanged) when any is out of range.
    bool setClockFields(const char *face, const QList<QByteArray> &fields);
    QDateTime deviceTime() const;

private:
    void writeLine(QJsonObject object);

    SimOptions m_options;
    QFile m_log;
    qint64 m_start;
    int m_framesIn = 0;
    bool m_silent = false;
    QString m_home;
    qint64 m_clockOffsetMs = 0;
};

// POSIX cksum (CRC-32 over the bytes and then the length, as coreutils cksum).
quint32 posixCksum(const QByteArray &data);

// The serial protocol's check digits: the XOR of every byte, two upper-case hexadecimal digits.
QByteArray checkDigits(const QByteArray &payload);
