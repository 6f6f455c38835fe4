// kv_stepprobe: opens one step dialog offscreen on an editor database and prints what it shows.
//   kv_stepprobe prop <object> <area> [--temp <tenths>] [--lang ENG] [--dat <folder>] [--png <file>]
//   kv_stepprobe timesingle [<string>] [...]
//   kv_stepprobe time <object> [<string>] [...]
#include "editor/host/EditorState.h"
#include "editor/host/Labels.h"
#include "editor/stepdialogs/StepProbe.h"
#include "editor/stepdialogs/frmProp.h"
#include "editor/stepdialogs/frmTime.h"
#include "editor/stepdialogs/frmTimeSingle.h"
#include "platform/db/DbConnection.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPixmap>
#include <QTextStream>
#include <cstdio>

namespace {

// Prints the synopsis to standard error and returns 2, so a caller can tell bad arguments (2)
// apart from a database, or a PNG that cannot be saved (1).
int usage()
{
    std::fputs("usage: kv_stepprobe prop <object> <area> | timesingle [<string>] | time <object> [<string>]\n"
               "       [--lang LLL] [--dat <folder>] [--png <file>]\n",
               stderr);
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString lang = QStringLiteral("ENG");
    QString dat = QStringLiteral(KV_DEFAULT_DAT_DIR);
    QString png;
    QString temp;
    QStringList plain;
    // An option that takes a value uses up the next argument, so options and positional words may
    // come in any order. A value option given last, with nothing after it, is not consumed and
    // lands in the positional words instead.
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args.at(i);
        if ((a == QLatin1String("--lang") || a == QLatin1String("--dat") || a == QLatin1String("--png") ||
             a == QLatin1String("--temp")) &&
            i + 1 < args.size()) {
            (a == QLatin1String("--lang")  ? lang
             : a == QLatin1String("--dat") ? dat
             : a == QLatin1String("--png") ? png
                                           : temp) = args.at(++i);
        } else {
            plain.append(a);
        }
    }
    if (plain.isEmpty())
        return usage();
    // The language code is spliced into the database file name, so it must be three characters
    // starting with a letter. For example "ita" opens VELMARITA.db in the data folder after
    // toUpper.
    if (lang.size() != 3 || !lang.at(0).isLetter())
        return usage();

    // The connection is installed in the global editor state before it is opened, because the
    // dialogs read the database through g().cnn. A failed open is reported and returns 1 before
    // any dialog is built.
    g().cnn = std::make_unique<DbConnection>();
    try {
        g().cnn->open(QDir(dat).filePath(QStringLiteral("VELMAR%1.db").arg(lang.toUpper())),
                      DbConnection::Mode::ReadOnly);
    } catch (...) {
        std::fputs("the editor database cannot be opened\n", stderr);
        return 1;
    }
    Labels::fillMessages();

    QTextStream out(stdout);
    QWidget *shown = nullptr;
    std::unique_ptr<QWidget> owner;
    const QString kind = plain.at(0);
    // "prop" needs both an object and an area. The custom flag that LoadData writes through its
    // reference is printed after the dump as True or False. The --temp text is set after loading,
    // so it passes through the box's own handling like typed input.
    if (kind == QLatin1String("prop") && plain.size() >= 3) {
        auto d = std::make_unique<frmProp>();
        bool custom = false;
        d->LoadData(plain.at(1).toInt(), plain.at(2).toInt(), custom);
        if (!temp.isEmpty())
            d->txtTemp->setText(temp);
        out << StepProbe::dump(*d) << "custom " << (custom ? "True" : "False") << "\n";
        shown = d.get();
        owner = std::move(d);
    } else if (kind == QLatin1String("timesingle")) {
        auto d = std::make_unique<frmTimeSingle>();
        // The one-shot time dialog is always loaded with object 23 and area 3. plain.value(1)
        // yields an empty string when no time string was given.
        d->LoadData(23, 3, plain.value(1));
        out << StepProbe::dump(*d);
        shown = d.get();
        owner = std::move(d);
    } else if (kind == QLatin1String("time") && plain.size() >= 2) {
        auto d = std::make_unique<frmTime>();
        // plain.value(2) is empty when no string follows the object, so the dialog opens without
        // prior choices.
        d->LoadData(plain.at(1).toInt(), plain.value(2));
        out << StepProbe::dump(*d);
        shown = d.get();
        owner = std::move(d);
    } else {
        return usage();
    }
    out.flush();
    // The picture is taken only after the text dump has been flushed. show plus processEvents lets
    // layout and painting finish before grab. The dialog stays alive in owner until main returns.
    if (!png.isEmpty() && shown) {
        shown->show();
        QApplication::processEvents();
        if (!shown->grab().save(png))
            return 1;
    }
    g().cnn->close();
    return 0;
}
