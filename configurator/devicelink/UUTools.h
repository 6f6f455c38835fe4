#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// Uuencoding of the serial link: files travel as "begin 644 <name>" text with CR LF line ends,
// 45 bytes per line and "`" for a zero value. A new object for each use.
class UUTools
{
public:
    enum class DecodeResult {
        NotBegun,   // no "begin" line seen yet: the text was discarded
        InProgress, // decoding goes on with the next piece of text
        Finished,   // the "end" line was reached and the file written
    };

    // Decodes received text, handed over piece by piece, into the file at `outputPath`. Lines
    // may end in CR, LF or CR LF; text before "begin" is skipped and the name in the "begin"
    // line is not used. A "begin" line empties the output file, so nothing of an older file
    // remains. AppError when a line cannot be decoded or the file cannot be written.
    DecodeResult ProgressiveDecode(const QByteArray &text, const QString &outputPath);

    // Encodes the input file into the output file (overwritten from its first byte); false on
    // any failure.
    bool UUEncodeFile(const QString &inputPath, const QString &outputPath);

    // The same text as one string. AppError 999 (text 4172) on any failure.
    QByteArray UUEncodeFileToString(const QString &inputPath);

    // The encoded text of some bytes under a file name: what the encoders write.
    static QByteArray encode(const QByteArray &bytes, const QString &fileName);

private:
    bool takeLine(QByteArray &line);
    void writeDecoded(const QString &outputPath);

    bool m_begun = false;
    QByteArray m_pending;
    qsizetype m_pendingStart = 0; // lines before this offset of m_pending are consumed
    qint64 m_writePosition = 1;
    QByteArray m_decoded;
};
