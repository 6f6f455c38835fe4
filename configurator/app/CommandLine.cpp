/*
 * Turns the program's arguments into one command-line text, finds "/" switches in that text, and
 * builds the "PARAM" help text and the "ver.txt" content. The text from text() is what
 * findCmdSwitch and hasCmdSwitch search; writeVersionFile wraps versionFileContent.
 */
#include "configurator/app/CommandLine.h"

#include "platform/base/Files.h"
#include "platform/text/VbText.h"

namespace CommandLine {

QString text(const QStringList &arguments)
{
    // Dropping index 0 removes the program's name, so a bare launch gives an empty text, which
    // findCmdSwitch answers with -1.
    return arguments.mid(1).join(QLatin1Char(' '));
}

QString paramHelpText(const QString &programName)
{
    const QString breakLine = QStringLiteral("\r\n\r\n");
    return QStringLiteral(
               "/NOCHECK : Tutti i vincoli (validazione FW, validazione HW, NO downgrade FW, etc) sono "
               "bypassati. Questa particolare procedura deve essere usata SOLO dalle persone autorizzate "
               "(progettisti, collaudo, etc). ") +
           breakLine + QStringLiteral("/REBUILDCRC : Esegue un rebuild del CRC del file ") + programName +
           QStringLiteral(".ini per consentire la modifica del file stesso.") + breakLine +
           QStringLiteral(
               "/textID : Di fianco ad ogni string di testo si visualizzerà l\u2019ID delle stringhe, il "
               "simbolo (§) significa che la string non è stata trovata nel dizionario relativo alla "
               "lingua scelta.  ") +
           breakLine + QStringLiteral("/PARAM : Mostra questa finestra prima di avviare il programma.");
}

QByteArray versionFileContent(int major, int minor, int build)
{
    // For 2, 5, 130 this gives "<xml><V>2</V><R>5</R><B>130</B></xml>".
    return "<xml><V>" + QByteArray::number(major) + "</V><R>" + QByteArray::number(minor) + "</R><B>" +
           QByteArray::number(build) + "</B></xml>";
}

bool writeVersionFile(int major, int minor, int build)
{
    // The relative name resolves against the current directory.
    return Files::replaceAtomically(QStringLiteral("ver.txt"), versionFileContent(major, minor, build));
}

} // namespace CommandLine

qint16 findCmdSwitch(const QString &commandLine, const QString &switchName)
{
    // The old runtime's Split gives no parts at all for an empty text.
    if (commandLine.isEmpty())
        return -1;
    // For "x /PARAM /NOCHECK" the parts are "x ", "PARAM " and "NOCHECK", so "PARAM" is found at
    // 1.
    const QStringList parts = commandLine.split(QLatin1Char('/'));
    // The cap keeps every returned index within qint16.
    for (qsizetype i = 0; i < parts.size() && i <= 32767; ++i) {
        // A match in part 0 also returns 0, the same as no match.
        if (VbText::trim(parts[i]) == switchName) // a TAB stays part of the word
            return qint16(i);
    }
    return 0;
}
