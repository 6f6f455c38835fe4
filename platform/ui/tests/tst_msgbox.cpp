#include "platform/testsupport/TestSupport.h"
#include "platform/ui/MsgBox.h"

#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QTextLayout>

namespace {

// A label of the editor's catalogue in one language, with its first placeholder filled.
QString editorLabel(const QString &language, const QByteArray &id, const QString &arg)
{
    const QByteArray labels = TestSupport::readFile(QStringLiteral(KV_SOURCE_DIR "/editor/dat/lang/") +
                                                    language + QStringLiteral("/labels.tsv"));
    for (const QByteArray &line : labels.split('\n')) {
        if (line.startsWith(id + '\t'))
            return QString::fromUtf8(line.mid(id.size() + 1)).trimmed().arg(arg);
    }
    return QString();
}

// Where a laid-out line of the box's label leaves the label, or nothing when every line fits.
QString lineOutside(const QLabel &label)
{
    const QRect room = label.contentsRect();
    QString text = label.text();
    text.replace(QLatin1String("\r\n"), QString(QChar::LineSeparator));
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(text, label.font());
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal y = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(room.width());
        line.setPosition(QPointF(0, y));
        y += line.height();
        if (line.naturalTextWidth() > room.width() || y > room.height() + 1)
            return QStringLiteral("line %1 (%2 x %3 px, label %4 x %5): %6")
                .arg(line.lineNumber())
                .arg(line.naturalTextWidth())
                .arg(y)
                .arg(room.width())
                .arg(room.height())
                .arg(text.mid(line.textStart(), line.textLength()));
    }
    layout.endLayout();
    return QString();
}

// The first added break place that splits a character (between the halves of a surrogate pair,
// or before a combining mark), described; empty when every character stays whole.
QString brokenCharacter(const QString &shown)
{
    for (qsizetype i = 0; i + 1 < shown.size(); ++i) {
        if (shown.at(i) != QChar(0x200B))
            continue;
        const QChar next = shown.at(i + 1);
        const bool splitPair = i > 0 && shown.at(i - 1).isHighSurrogate() && next.isLowSurrogate();
        char32_t code = next.unicode();
        if (next.isHighSurrogate() && i + 2 < shown.size() && shown.at(i + 2).isLowSurrogate())
            code = QChar::surrogateToUcs4(next, shown.at(i + 2));
        const QChar::Category c = QChar::category(code);
        if (splitPair || c == QChar::Mark_NonSpacing || c == QChar::Mark_SpacingCombining ||
            c == QChar::Mark_Enclosing)
            return QStringLiteral("break place at %1 before U+%2").arg(i).arg(uint(code), 4, 16, QLatin1Char('0'));
    }
    return QString();
}

const QString kLongName = QString(124, QChar(0xE9));

} // namespace

class TestMsgBox : public QObject
{
    Q_OBJECT
    QString m_outside;
    QString m_shownText;
    QString m_shot;

private slots:
    void init()
    {
        MsgBox::setTestMode(true);
        m_outside = QStringLiteral("no box built");
        m_shot.clear();
        // The box test mode builds, shown at its default size.
        MsgBox::setBoxCheck([this](QMessageBox &box) {
            box.show();
            QVERIFY(QTest::qWaitForWindowExposed(&box));
            const auto *label = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
            QVERIFY(label);
            m_shownText = label->text();
            m_outside = lineOutside(*label);
            if (!m_shot.isEmpty())
                box.grab().save(m_shot);
        });
    }

    void cleanup()
    {
        MsgBox::setBoxCheck(nullptr);
        MsgBox::setTestMode(false);
    }

    void testModeRecordsAndAnswersInOrder()
    {
        MsgBox::queueAnswer(MsgBox::Answer::No);
        QCOMPARE(MsgBox::show(QStringLiteral("Save?"), MsgBox::Icon::Question, MsgBox::Buttons::YesNoCancel,
                              QStringLiteral("Please note")),
                 MsgBox::Answer::No);
        QCOMPARE(MsgBox::show(QStringLiteral("Again?"), MsgBox::Icon::Question, MsgBox::Buttons::YesNo),
                 MsgBox::Answer::Yes);
        QCOMPARE(MsgBox::shown().size(), size_t(2));
        QCOMPARE(MsgBox::shown()[0].title, QStringLiteral("Please note"));
        QCOMPARE(MsgBox::shown()[1].text, QStringLiteral("Again?"));
    }

    // A name longer than a line is shown whole inside the box, while the recorded text (what the
    // callers compare) stays as it was given; ordinary words get no break of their own.
    void longNamesStayInsideTheBox_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("sameOnScreen");
        QTest::newRow("Portuguese, 124 letters")
            << editorLabel(QStringLiteral("POR"), "1707", kLongName) << false;
        QTest::newRow("Flemish, a folder and its file")
            << editorLabel(QStringLiteral("FIA"), "1707", kLongName + QStringLiteral("\\B.rsx")) << false;
        QTest::newRow("Italian, a file in the work folder")
            << editorLabel(QStringLiteral("ITA"), "1750", QStringLiteral("/home/utente/") + kLongName + QStringLiteral("/p.rsj"))
                   .arg(QStringLiteral("/home/utente/.local/share/Velmar20/temp"))
            << false;
        QTest::newRow("German, a file in the work folder")
            << editorLabel(QStringLiteral("GER"), "1750", QStringLiteral("/home/benutzer/") + kLongName + QStringLiteral("/p.rsj"))
                   .arg(QStringLiteral("/home/benutzer/.local/share/Velmar20/temp"))
            << false;
        QTest::newRow("letters with combining accents")
            << QStringLiteral("\"%1\"\r\nThe name is too long.")
                   .arg(QString(QStringLiteral("e\u0301")).repeated(124))
            << false;
        // Scripts where Qt's own clusters end inside a character: a sign before a letter of two
        // UTF-16 units, a vowel sign after its letter.
        QTest::newRow("Khmer sign before a regional indicator")
            << QStringLiteral("\"%1\"").arg(QString(QStringLiteral("\u17C7\U0001F1EE")).repeated(60)) << false;
        // The spacing marks (U+0F3E after U+0F40, U+093E after U+0906) fall where the added break
        // places would go, were a break allowed before them.
        QTest::newRow("Tibetan letters with their vowel signs and marks")
            << QStringLiteral("\"%1\"").arg(QString(QStringLiteral("\u0F66\u0F72\u0F42\u0F39\u0F40\u0F3E")).repeated(30))
            << false;
        QTest::newRow("Devanagari letter with its spacing vowel sign")
            << QStringLiteral("\"%1\"").arg(QString(QStringLiteral("\u0906\u093E")).repeated(60)) << false;
        QTest::newRow("letters glued by no-break spaces")
            << QStringLiteral("\"%1\"").arg(QString(QStringLiteral("\u00E9\u00A0")).repeated(80)) << false;
        QTest::newRow("ordinary words")
            << QStringLiteral(
                   "The file \"scenario 1.prj\" could not be read or written.\r\nThe name is too long.")
            << true;
    }

    void longNamesStayInsideTheBox()
    {
        QFETCH(QString, text);
        QFETCH(bool, sameOnScreen);
        QVERIFY(text.size() > 100 || sameOnScreen);
        const QString shots = qEnvironmentVariable("KV_SHOT_DIR");
        if (!shots.isEmpty() && QDir().mkpath(shots))
            m_shot =
                shots + QStringLiteral("/msgbox-") +
                QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-')) +
                QStringLiteral(".png");
        MsgBox::show(text, MsgBox::Icon::Exclamation, MsgBox::Buttons::Ok, QStringLiteral("ZeKV510"));
        QVERIFY2(m_outside.isEmpty(), qPrintable(m_outside));
        QCOMPARE(MsgBox::shown().back().text, text);
        QCOMPARE(m_shownText == text, sameOnScreen);
        // Only invisible break places were added: no letter lost, none split from its accent.
        QCOMPARE(QString(m_shownText).remove(QChar(0x200B)), text);
        QVERIFY2(brokenCharacter(m_shownText).isEmpty(), qPrintable(brokenCharacter(m_shownText)));
    }
};

QTEST_MAIN(TestMsgBox)
#include "tst_msgbox.moc"
