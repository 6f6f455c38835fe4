#pragma once

#include <QString>
#include <QtGlobal>

// Reader of a stored actuator string ("21#3*15*3,1", "21#4#05*0**5,0"; see buildActuatorString).
// setDispCmd accepts any text: each reading step stops at its first fault and what it had not
// set keeps its earlier value. The address it reports writes the interface in decimal without
// leading zeros ("21#4#5" for "21#4#05"), the bus-address form.
class DispCmdParser
{
public:
    QString getDispCmd() const { return m_cmd; }
    QString setDispCmd(const QString &cmd);
    // Moves the actuator behind interface n: the string becomes its two device digits, "#4#", n
    // in two digits, and the text from its first "*" on. Level, pushbutton, groups and dimmer are
    // not read again. Throws AppError when the string has no "*".
    void setNewInterfaceAddress(qint16 interfaceAddress);
    QString getA() const { return m_a; }
    QString getPL() const { return m_pl; }
    QString getDeviceAddress() const { return m_a + m_pl; }
    QString getAddress() const { return m_address; }
    QString getPUL() const { return QString::number(m_pul); }
    QString getG1() const { return QString::number(m_g1); }
    QString getG2() const { return QString::number(m_g2); }
    QString getG3() const { return QString::number(m_g3); }
    qint16 getDimmer() const { return m_dimmer; }
    qint16 getInterfaceAddress() const { return m_interface; }
    qint16 getDBXLevel() const { return m_level; }

private:
    bool parseAddress();
    bool parsePUL();
    bool parseGroups();
    void parseDimmer();

    QString m_cmd;
    QString m_a;
    QString m_pl;
    QString m_address;
    qint16 m_pul = 0;
    qint16 m_g1 = 0;
    qint16 m_g2 = 0;
    qint16 m_g3 = 0;
    qint16 m_dimmer = 0;
    qint16 m_interface = 0;
    qint16 m_level = 0;
};
