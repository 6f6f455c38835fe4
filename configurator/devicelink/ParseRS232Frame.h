#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// One framed answer of the controller's serial protocol taken apart: identification ("00"),
// file header ("50"), transfer result ("51") or kernel answer ("30"). A new parser per answer;
// fields not touched by an answer keep their values. Never fails towards the caller.
class ParseRS232Frame
{
public:
    QString getFWVersion() const { return m_fwVersion; }
    QString getPICVersion() const { return m_picVersion; }
    QString getMaxFileSize() const { return QString::number(m_maxFileSize); }
    // The model name of the device type code ("KV510" for 6), "" for an unknown code.
    QString getDeviceType() const;
    qint16 getUpdateType() const { return qint16(m_updateType); }
    QString getFileName() const { return m_fileName; }
    QString getFilePassword() const { return m_filePassword; }
    QString getFileChecksum() const { return m_fileChecksum; }
    qint32 getFileSize() const { return m_fileSize; }
    qint32 getResponse() const { return m_response; }
    qint32 getErrorCode() const { return m_errorCode; }
    qint32 getKernel1() const { return m_kernel[0]; }
    qint32 getKernel2() const { return m_kernel[1]; }
    qint32 getKernel3() const { return m_kernel[2]; }
    qint32 getEthLinux1() const { return m_linux[0]; }
    qint32 getEthLinux2() const { return m_linux[1]; }
    qint32 getEthLinux3() const { return m_linux[2]; }
    qint32 getTipoCpu() const { return m_cpuType; }
    QByteArray getFrame() const { return m_frame; }

    void setData(const QByteArray &text);

private:
    void parseIdentification();
    void parseFields(int code);

    QByteArray m_text;
    QByteArray m_frame;
    QString m_fwVersion;
    QString m_picVersion;
    qint32 m_maxFileSize = 0;
    qint32 m_deviceType = 0;
    qint32 m_updateType = 0;
    QString m_fileName;
    QString m_filePassword;
    QString m_fileChecksum;
    qint32 m_fileSize = 0;
    qint32 m_response = 0;
    qint32 m_errorCode = 0;
    qint32 m_kernel[3] = {0, 0, 0};
    qint32 m_linux[3] = {0, 0, 0};
    qint32 m_cpuType = 0;
};
