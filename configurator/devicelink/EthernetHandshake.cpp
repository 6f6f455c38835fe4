/*
 * Connects to the controller's OPEN server, waits for its acknowledge greeting and then runs the
 * password challenge, reporting each stage in the status display and the log.
 * connectAndAuthenticateEth runs connectAndGreet and then authenticateEth. authenticateEth sends
 * the challenge request, passes the reply to calcAuthAnswer and sends the answer back.
 * calcAuthAnswer folds each nonce digit through MyDll_Crypt into a 32-bit state seeded from the
 * value of gOpenPassword. Failures become AppError through failEthernet, and
 * connectAndAuthenticateEth reports each one before passing it on.
 */
#include "configurator/core/DataTypeConv.h"
#include "configurator/core/Globals.h"
#include "configurator/core/LanguageBinding.h"
#include "configurator/core/Log.h"
#include "configurator/devicelink/EthernetManager.h"
#include "configurator/devicelink/EthernetProtocolUtility.h"
#include "platform/base/AppError.h"
#include "platform/cifrax/Cifrax.h"
#include "platform/text/VbNumber.h"

#include <QRegularExpression>

void failEthernet(qint32 textId, const QString &defaultText)
{
    throw AppError(AppError::Configurator, getText(textId, defaultText));
}

namespace {

bool isChallenge(const QString &frame)
{
    // Built once, on the first call, from kMaxNonceDigits and anchored at both ends, so the whole
    // frame must be "*#", then 1 to 20 digits, then "##": "*#4729##" matches, while "*#*1##" does
    // not, because "*" is not a digit.
    static const QRegularExpression rx(QStringLiteral("^\\*#[0-9]{1,%1}##$").arg(kMaxNonceDigits));
    return rx.match(frame).hasMatch();
}

void connectAndGreet(EthernetManager &manager, const QString &host, qint32 port, const StatusDisplay &status)
{
    manager.setHostIPAddress(host);
    manager.setHostPort(port);
    showStatus(status, getText(4121, QStringLiteral("connessione al dispositivo...")));
    writeLog(QStringLiteral("[connectAndAuthenticateEth] connessione . . ."));
    if (!manager.Connect())
        failEthernet(4117, QStringLiteral("impossibile connettersi al dispositivo"));

    showStatus(status, getText(4122, QStringLiteral("dispositivo connesso, attesa risposta...")));
    writeLog(QStringLiteral("[connectAndAuthenticateEth] attesa ") + kOpenAck + QStringLiteral(" . . ."));
    // A mode 0 read gives the first frame up to "##", or an empty text on time-out or cancel,
    // which then fails the comparison.
    const QString greeting = manager.readData(0, kOpenReadSeconds);
    if (greeting != kOpenAck) {
        writeLog(QStringLiteral("[connectAndAuthenticateEth] ACK non ricevuto! risposta ricevuta=") +
                 greeting);
        failEthernet(4117, QStringLiteral("impossibile connettersi al dispositivo"));
    }
    showStatus(status, getText(4120, QStringLiteral("connessione completata")));
}
} // namespace

bool connectAndAuthenticateEth(EthernetManager &manager, const QString &host, qint32 port,
                               const StatusDisplay &status)
{
    try {
        connectAndGreet(manager, host, port, status);
        if (!authenticateEth(manager))
            failEthernet(4118, QStringLiteral("impossibile autenticarsi con il dispositivo connesso"));
        showStatus(status, getText(4119, QStringLiteral("autenticazione completata")));
        return true;
    } catch (const AppError &e) {
        showStatus(status, QStringLiteral("Errore durante la connessione: ") + e.description());
        writeLog(QStringLiteral("[EthernetProtocolUtility][connectAndAuthenticateEth] error: ") +
                 e.description());
        // The bare rethrow keeps the original AppError number and text for the caller.
        throw;
    } catch (const std::exception &e) {
        const QString description = QString::fromLocal8Bit(e.what());
        showStatus(status, QStringLiteral("Errore durante la connessione: ") + description);
        writeLog(QStringLiteral("[EthernetProtocolUtility][connectAndAuthenticateEth] error: ") +
                 description);
        // Any other standard exception is rethrown as a configurator AppError, so callers need to
        // catch only one type.
        throw AppError(AppError::Configurator, description);
    }
}

bool authenticateEth(EthernetManager &manager)
{
    try {
        manager.writeData(QStringLiteral("*99*0##"));
        QString challenge = manager.readData(0, kOpenReadSeconds);
        writeLog(QStringLiteral("Rx:") + challenge);
        const QString answer = calcAuthAnswer(challenge);
        // An empty answer covers both a frame that is not a challenge and a password value that
        // failed to convert.
        if (answer.isEmpty()) {
            writeLog(QStringLiteral("[authenticateEth] challenge non valido: nessuna risposta inviata"));
            return false;
        }
        // The challenge is in the log: with the answer beside it the password could be worked back.
        manager.writeData(QStringLiteral("*#") + answer + QStringLiteral("##"),
                          QStringLiteral("*#<risposta>##"));
        // True only for the exact acknowledge frame; a time-out gives an empty text and so false.
        return manager.readData(0, kOpenReadSeconds) == kOpenAck;
    } catch (...) {
        return false;
    }
}

QString calcAuthAnswer(QString &challenge)
{
    // Only a real challenge is answered: an empty nonce (nothing arrived, or the acknowledge or
    // refusal frame) would make the answer the password itself.
    const bool valid = isChallenge(challenge);
    // Both characters are stripped even when the frame is invalid, so the caller's text always
    // comes back bare: "*#4729##" becomes "4729".
    challenge.remove(QLatin1Char('#'));
    challenge.remove(QLatin1Char('*'));
    if (!valid)
        return QString();
    try {
        // The conversion throws when the value does not fit, and the catch below turns that into
        // an empty answer.
        qint32 state = DataTypeConv::toSignedLong(VbNumber::val(gOpenPassword));
        // The regular expression has already guaranteed digits only, so digitValue is always 0 to
        // 9; "4729" gives four chained calls.
        for (const QChar c : std::as_const(challenge))
            state = MyDll_Crypt(state, c.digitValue());
        // The cast to unsigned makes a negative state print as its unsigned value, for example -1
        // as "4294967295".
        return QString::number(quint32(state));
    } catch (...) {
        return QString();
    }
}
