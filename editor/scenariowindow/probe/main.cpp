// kv_scenarioprobe: opens the scenario window on a copy of an editor database, reads a scenario
// file into it (or starts a new one), prints its geometry and grabs a picture of it.
//   kv_scenarioprobe [--rsx <file>] [--geometry] [--slots] [--png <file>] [--owner] [--lang ENG]
//                    [--dat <folder>]
// With --owner the picture is taken of the window as the project window opens it: the host's
// modal show under an owner window.
#include "editor/host/EditorState.h"
#include "editor/host/EditorWindows.h"
#include "editor/host/Labels.h"
#include "editor/scenariowindow/frmMain.h"
#include "platform/db/DbConnection.h"
#include "platform/ui/MsgBox.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    QString lang = QStringLiteral("ENG");
    QString dat = QStringLiteral(KV_DEFAULT_DAT_DIR);
    QString png;
    QString rsx;
    bool geometry = false;
    bool slotDump = false;
    bool owner = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args.at(i);
        if (a == QLatin1String("--geometry")) {
            geometry = true;
        } else if (a == QLatin1String("--slots")) {
            slotDump = true;
        } else if (a == QLatin1String("--owner")) {
            owner = true;
        } else if (i + 1 < args.size() && a == QLatin1String("--lang")) {
            lang = args.at(++i);
        } else if (i + 1 < args.size() && a == QLatin1String("--dat")) {
            dat = args.at(++i);
        } else if (i + 1 < args.size() && a == QLatin1String("--png")) {
            png = args.at(++i);
        } else if (i + 1 < args.size() && a == QLatin1String("--rsx")) {
            rsx = args.at(++i);
        } else {
            std::fputs("usage: kv_scenarioprobe [--rsx <file>] [--geometry] [--png <file>] [--owner] "
                       "[--lang LLL] [--dat <folder>]\n",
                       stderr);
            return 2;
        }
    }
    if (lang.size() != 3 || !lang.at(0).isLetter()) {
        std::fputs("the language is three letters\n", stderr);
        return 2;
    }
    // The window writes its working tables: it gets a private copy of the database and a
    // private data folder.
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    qputenv("ZEKV510_HOME", home.path().toLocal8Bit());
    QDir().mkpath(EditorPaths::workFolder());
    const QString db = home.filePath(QStringLiteral("editor.db"));
    if (!QFile::copy(QDir(dat).filePath(QStringLiteral("VELMAR%1.db").arg(lang.toUpper())), db)) {
        std::fputs("the editor database cannot be copied\n", stderr);
        return 1;
    }
    QFile::setPermissions(db, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    g().cnn = std::make_unique<DbConnection>();
    try {
        g().cnn->open(db);
    } catch (...) {
        std::fputs("the editor database cannot be opened\n", stderr);
        return 1;
    }
    g().pictureFolder = QDir(dat).filePath(QStringLiteral("res"));
    MsgBox::setTestMode(true);
    frmMain *w = ScenarioWindowHost::load();
    bool ok = true;
    if (rsx.isEmpty())
        w->NewFile();
    else
        ok = w->LoadPrj(rsx);
    QTextStream out(stdout);
    for (const auto &b : MsgBox::shown())
        out << "message: " << QString(b.text).replace(QLatin1Char('\r'), QLatin1String(" | ")) << "\n";
    if (geometry) {
        for (const QString &line : w->geometryDump())
            out << line << "\n";
    }
    if (slotDump) {
        // Every control with a Tag, a picture or a caption: what the drawing put there.
        for (const FormControl *c : w->allControls()) {
            const bool picture = c->pixmap().isNull() == false;
            if (c->Tag.isEmpty() && !picture && c->text().isEmpty())
                continue;
            out << c->Name() << "(" << c->Index << ") tag=" << c->Tag << " visible=" << !c->isHidden()
                << " picture=" << (picture ? c->pictureFile() : QString())
                << " text=" << QString(c->text()).replace(QLatin1Char('\n'), QLatin1String(" / ")) << "\n";
        }
    }
    out.flush();
    // Lets the window system map and expose the window before the picture is taken.
    const auto settle = [] {
        QElapsedTimer shown;
        shown.start();
        while (shown.elapsed() < 500)
            QApplication::processEvents(QEventLoop::AllEvents, 50);
    };
    if (!png.isEmpty() && owner) {
        ScenarioWindowHost::install();
        QDialog ownerWindow;
        ownerWindow.setWindowTitle(QStringLiteral("owner"));
        ownerWindow.resize(820, 620);
        ownerWindow.show();
        QTimer::singleShot(0, &ownerWindow, [&] {
            frmMain *shown = ScenarioWindowHost::current();
            settle();
            if (!shown->grab().save(png))
                ok = false;
            shown->close();
        });
        EditorWindows::makeScenarioWindow()->showModal(&ownerWindow);
    } else if (!png.isEmpty()) {
        w->show();
        settle();
        if (!w->grab().save(png))
            ok = false;
    }
    ScenarioWindowHost::unload();
    g().cnn->close();
    return ok ? 0 : 1;
}
