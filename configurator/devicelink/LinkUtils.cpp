/*
 * Decodes uuencoded chunks into files so that no error escapes, and tells whether any of the
 * serial, modem or Ethernet links is in use.
 */
#include "configurator/devicelink/LinkUtils.h"

#include "configurator/core/Log.h"
#include "configurator/devicelink/EthernetManager.h"
#include "configurator/devicelink/ModemManager.h"
#include "configurator/devicelink/RS232Manager.h"
#include "configurator/devicelink/UUTools.h"
#include "platform/base/AppError.h"

namespace {
// The failure is reported by the result; a log that cannot be written must not turn it into an
// error of the caller.
void logDecodeFailure(const QString &description)
{
    // Only an AppError raised by the log itself is swallowed here.
    try {
        writeLog(QStringLiteral("errore in uudecodestringtofile: ") + description);
    } catch (const AppError &) {
    }
}
} // namespace

bool decodeUUChunk(const QString &text, const QString &targetPath)
{
    try {
        UUTools decoder;
        // The text goes to the decoder as Latin-1 bytes, one byte per character received.
        decoder.ProgressiveDecode(text.toLatin1(), targetPath);
        return true;
    } catch (const AppError &e) {
        logDecodeFailure(e.description());
    } catch (const std::exception &e) {
        logDecodeFailure(QString::fromLocal8Bit(e.what()));
    }
    return false;
}

bool isLinkBusy(const RS232Manager *serial, const ModemManager *modem, const EthernetManager *tcp)
{
    // A serial manager counts as busy while getOpenPort reports a port other than -1.
    const bool serialBusy = serial && serial->getOpenPort() != -1;
    const bool modemBusy = modem && modem->isConnected();
    const bool tcpBusy = tcp && tcp->isBusy();
    return serialBusy || modemBusy || tcpBusy;
}
