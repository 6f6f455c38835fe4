/*
 * Sets up and tears down the scenario window for one test on the fixture's private editor
 * database. The constructor creates the work folder, installs a file-dialog handler that records
 * each request and answers it with `nextFile`, then loads the window. The destructor unloads the
 * window, removes the handler and clears the scenario change flag. `writeScenario` registers a
 * scenario file, builds its bytes from the working tables through the shared ScenarioDocument,
 * writes them and reads the file into the window.
 */
#include "WindowFixture.h"

#include "editor/compilerun/ScenarioDocument.h"
#include "editor/host/EditorFileDialog.h"
#include "editor/host/EditorState.h"
#include "editor/host/Labels.h"
#include "platform/db/DbConnection.h"
#include "platform/ui/MsgBox.h"

#include <QDir>

WindowFixture::WindowFixture()
{
    QDir().mkpath(EditorPaths::workFolder());
    EditorFileDialog::setHandler([this](QWidget *, const EditorFileDialog::Request &r) {
        // Each request is kept as "save:" or "open:" followed by the dialog title, so a test can
        // check both the kind and the order of the dialogs.
        fileRequests << (r.save ? QStringLiteral("save:") : QStringLiteral("open:")) + r.title;
        return nextFile;
    });
    w = ScenarioWindowHost::load();
}

WindowFixture::~WindowFixture()
{
    ScenarioWindowHost::unload();
    EditorFileDialog::setHandler(nullptr);
    g().scenarioModified = false;
}

QString WindowFixture::writeScenario(const QString &name, const QString &description)
{
    const QString path = db.file(name + QStringLiteral(".rsx"));
    db.addScenario(path, description);
    ScenarioDocument &doc = ScenarioDocument::instance();
    doc.setDescription(description);
    QByteArray bytes;
    QString err;
    // qFatal ends the whole test process, so a scenario that cannot be built, written or read is
    // never mistaken for a test failure.
    if (!doc.buildScenarioFile(path, bytes, err))
        qFatal("fixture scenario not built: %s", qPrintable(err));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("fixture scenario not written");
    f.close();
    if (!w->LoadPrj(path))
        qFatal("fixture scenario not read");
    return path;
}

int WindowFixture::saveQuestions()
{
    int n = 0;
    for (const auto &b : MsgBox::shown())
        n += b.text == Labels::message(15);
    return n;
}

QStringList rowsOf(const QString &sql, const QVariantList &params)
{
    const RowSet rs = g().cnn->query(sql, params);
    QStringList out;
    for (const DbRow &r : rs.rows) {
        QStringList cells;
        for (const QVariant &v : r)
            cells << (v.isValid() ? v.toString() : QStringLiteral("NULL"));
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}
