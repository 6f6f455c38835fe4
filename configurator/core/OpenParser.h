#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

// Reads and writes OPEN frames: fields separated by "*" and closed by "##". A command carries
// WHO, WHAT and WHERE ("*1*1*21##"); WHERE may carry the bus level and an interface address
// after "#" signs ("21#4#12"). A frame beginning "*#" is a request or an answer; the controller's
// version answers ("*#13**16*1*2*3##", possibly followed by the acknowledgement "*#*1##") give
// the firmware, hardware and PIC versions. Every parse and build starts from a reset object.
// Nothing throws: what is not accepted leaves the object not valid.
class OpenParser
{
public:
    // The WHERE of the last parse or build had exactly three "#" pieces (address, level, interface).
    bool hasInterface() const { return m_hasInterface; }
    bool isValid() const { return m_valid; }
    // With refuseLevel a WHERE carrying a level or an interface part is not accepted.
    void parseOPENCmd(const QString &frame, bool refuseLevel);
    // The frame, or "" when the values are refused (WHO 0..9, WHAT digits, WHERE digits with an
    // optional level 3/4 and interface 1..99 not a multiple of 10).
    QString buildOPENCmd(qint16 who, qint16 what, const QString &where);
    // WHERE is digits only and lies from 11 to 99.
    bool isPointToPoint() const;
    qint16 getWHO() const { return m_who; }
    qint16 getWHAT() const { return m_what; }
    QString getFWVersion() const { return m_fwVersion; }   // dimension 16 answer
    QString getHWVersion() const { return m_hwVersion; }   // dimension 17 answer
    QString getPICVersion() const { return m_picVersion; } // dimension 20 answer
    // WHERE alone; with withLevel and a level other than 3, followed by "#" level and, when the
    // WHERE carried one, "#" interface.
    QString getWHERE(bool withLevel) const;
    qint16 getDBXLevel() const { return m_level; }
    qint16 getInterfaceAddress() const { return m_interface; }

private:
    void reset();
    bool parse();
    bool parseAnswer();
    bool parseCommand();
    bool build();
    static QStringList splitWhere(const QString &where);

    QString m_frame;
    qint16 m_who = -1;
    qint16 m_what = -1;
    QString m_where;
    qint16 m_dimension = -1;
    qint16 m_level = 3;
    qint16 m_interface = -1;
    bool m_valid = false;
    bool m_refuseLevel = false;
    bool m_hasInterface = false;
    QString m_fwVersion;
    QString m_hwVersion;
    QString m_picVersion;
};
