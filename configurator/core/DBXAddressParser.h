#pragma once

#include <QString>
#include <QtGlobal>

// A DBX bus address: device ("21"; one digit gets a leading "0"), optionally "#" level (3 = the
// plant's riser, 4 = an interface's local bus) and "#" interface address (1..99, not a multiple
// of 10): "21", "21#3", "21#4#12". "-1" stands for no address. A second form without the device
// part ("4#12") is read only when the caller asks for it. Parsing never throws: anything it
// does not accept leaves the parser not valid.
class DBXAddressParser
{
public:
    // True when the parsed text had the full number of "#" pieces (three; two without a device
    // part). False after a build.
    bool hasInterface() const { return m_hasInterface; }
    bool isValid() const { return m_valid; }
    void parseDBXAddress(const QString &address, bool noDevicePart);
    // "5" on the riser (level below 4), "5#4#12" on a local bus; "" when a value is refused. The
    // interface is checked at level 3 too.
    QString buildDBXAddress(qint16 device, qint16 level, qint16 interfaceAddress);
    QString getDeviceAddress() const { return m_device; }
    qint16 getDBXLevel() const { return m_level; }
    qint16 getInterfaceAddress() const { return m_interface; }

private:
    void reset();
    void parse();
    void build();

    QString m_text;
    QString m_device;
    qint16 m_level = 3;
    qint16 m_interface = -1;
    bool m_valid = false;
    bool m_hasInterface = false;
    bool m_noDevicePart = false;
};
