// The scenario's enable and disable commands, and the OPEN date and time frames.
#include "compiler/RCompiler.h"

#include "platform/text/VbNumber.h"
#include "platform/xml/XMLManager.h"

#include <QFileInfo>

namespace {
// One value of a block, as the last occurrence of its element gave it.
struct BlockValue
{
    qint32 value = 0;
    // The number does not fit 32 bits. It cannot be taken as 0: the frame would name another
    // address or button, or vanish.
    bool tooLarge = false;
};

struct CommandValues
{
    BlockValue confA;
    BlockValue confPl;
    BlockValue button;
    BlockValue level;
    BlockValue interface;
};

// The leading number of the text, halves to even; 0 when there is none.
BlockValue leadingNumber(const QString &text)
{
    const double v = VbNumber::roundHalfEven(VbNumber::val(text));
    if (!(v <= 2147483647.0 && v >= -2147483648.0))
        return BlockValue{0, true};
    return BlockValue{qint32(v), false};
}

void readBlock(const XmlNode &block, CommandValues &values)
{
    for (XmlNode child = block.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element)
            continue;
        const QString name = QString::fromUtf8(child.name()).toUpper();
        const BlockValue v = leadingNumber(QString::fromUtf8(child.child_value()));
        if (name == QLatin1String("CONF_A"))
            values.confA = v;
        else if (name == QLatin1String("CONF_PL"))
            values.confPl = v;
        else if (name == QLatin1String("PULSANTE"))
            values.button = v;
        else if (name == QLatin1String("LIVELLO"))
            values.level = v;
        else if (name == QLatin1String("INTERFACCIA"))
            values.interface = v;
    }
}

QString twoDigits(qint32 v)
{
    return QString::number(v).rightJustified(2, QLatin1Char('0'));
}
} // namespace

void RCompiler::ReadEnableDisable(const QString &FileRillaScript)
{
    const QString scenarioFile = FileRillaScript.left(FileRillaScript.size() - 4) + QStringLiteral(".rsx");
    CommandValues enable;
    CommandValues disable;
    if (QFileInfo(scenarioFile).isFile()) {
        XMLManager doc;
        if (doc.loadXMLFile(scenarioFile)) {
            const XmlNode root = doc.getNode(QStringLiteral("root"));
            for (XmlNode child = root.first_child(); child; child = child.next_sibling()) {
                const QString name = QString::fromUtf8(child.name()).toUpper();
                if (name == QLatin1String("ABILITA"))
                    readBlock(child, enable);
                else if (name == QLatin1String("DISABILITA"))
                    readBlock(child, disable);
            }
        }
    }
    const auto frame = [this](const CommandValues &v, int failure) -> QString {
        // An address too large is an address all the same; the other values count only when
        // there is an address to send them with.
        if (v.confA.tooLarge || v.confPl.tooLarge)
            fail(failure);
        if (v.confA.value == 0 && v.confPl.value == 0)
            return QString();
        if (v.button.tooLarge || v.level.tooLarge || v.interface.tooLarge)
            fail(failure);
        if (v.button.value == 0 || (v.level.value == 4 && v.interface.value == 0))
            fail(failure);
        QString f = QStringLiteral("*15*") + twoDigits(v.button.value) + QLatin1Char('*') +
                    QString::number(v.confA.value) + QString::number(v.confPl.value);
        if (v.level.value == 4)
            f += QStringLiteral("#4#") + twoDigits(v.interface.value);
        return f + QStringLiteral("##");
    };
    mEnableCommand = frame(enable, 61);
    mDisableCommand = frame(disable, 62);
}

QString RCompiler::GetOpenDate(const QDateTime &DateIn) const
{
    const QDate d = DateIn.date();
    const int weekday = d.dayOfWeek() % 7; // Sunday 0, Monday 1 .. Saturday 6
    return QStringLiteral("*#13**1*%1*%2*%3*%4##")
        .arg(twoDigits(weekday), twoDigits(d.day()), twoDigits(d.month()))
        .arg(d.year(), 4, 10, QLatin1Char('0'));
}

QString RCompiler::GetOpenTime(const QDateTime &DateIn) const
{
    const QTime t = DateIn.time();
    return QStringLiteral("*#13**0*%1*%2*%3##")
        .arg(twoDigits(t.hour()), twoDigits(t.minute()), twoDigits(t.second()));
}
