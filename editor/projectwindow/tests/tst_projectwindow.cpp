// The project window's frame, start, tree and pages.
#include "Fixture.h"
#include "WindowFixture.h"
#include "editor/host/EditorDialogs.h"
#include "editor/host/EditorSecrets.h"
#include "editor/host/EditorState.h"
#include "editor/host/Labels.h"
#include "editor/host/Twips.h"
#include "editor/host/WorkFolder.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/PropertiesList.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTreeWidget>

using B = QList<bool>;

namespace {
// Expected result of toolStates() while a project-level page is shown, such as the collection root
// or the panic button page. Of the thirteen entries only the fifth and seventh are true. The "all,
// none" row spells out the same values inline.
const B kProjectColumn{false, false, false, false, true,  false, true,
                       false, false, false, false, false, false};
// Expected tool states on scenario pages (scenario, enable, disable): every entry is true except
// the second.
const B kScenarioColumn{true, false, true, true, true, true, true, true, true, true, true, true, true};
// Expected tool states when the all-scenarios page lists at least one scenario: all thirteen tools
// are on.
const B kAllSome{true, true, true, true, true, true, true, true, true, true, true, true, true};

// Reads the visible flag of a tool in the "popmnufile" band. The result of tool() is dereferenced
// directly, so the name must exist in that band.
bool toolVisible(frmPrj &w, const char *name)
{
    // Visibility is read here, not enabled state. The embedded and standalone checks compare which
    // file tools are hidden.
    return w.bar().tool(QStringLiteral("popmnufile"), QString::fromLatin1(name))->visible;
}
} // namespace

// Each private slot runs as a Qt test, and a slot with a matching _data slot runs once per row.
// Every test starts from a fresh WindowFixture and then sets fields on g() directly to put the
// window into the case it checks.
class TstProjectWindow : public QObject
{
    Q_OBJECT

private slots:
    // The new-project command builds a three-node tree, selects the root and shows its page. It
    // also sets the panic button defaults and marks the project modified.
    void newProjectTree()
    {
        WindowFixture f;
        // Goes through the toolbar click handler with a band and a tool key, the same entry point
        // a menu click uses.
        f.window().ActiveBar21_ToolClick(QStringLiteral("popmnufile"), QStringLiteral("mnunewprj"));
        QVERIFY(g().projectModified);
        QCOMPARE(f.window().nodeKeys(),
                 (QStringList{"COLLEZIONE", "COLLEZIONE$TASTOPANICO", "COLLEZIONE$ALLSCENARI"}));
        QCOMPARE(f.window().selectedNodeKey(), QStringLiteral("COLLEZIONE"));
        // The empty first key is the page's heading row, which has no key of its own.
        QCOMPARE(f.rowKeys(),
                 (QStringList{"", "COLLEZIONE$NOME", "COLLEZIONE$DESCRIZIONE", "COLLEZIONE$AUTORE"}));
        QCOMPARE(f.toolStates(), kProjectColumn);
        QCOMPARE(g().collezione->TastoPanico->Livello, 3);
        QCOMPARE(g().collezione->TastoPanico->Interfaccia, 1);
        QCOMPARE(f.window().node(QStringLiteral("COLLEZIONE$ALLSCENARI"))->text(0), Labels::GetLabel(1565));
        // Item 0 is the heading: it has its own back and fore colours and a bold font, so it
        // stands apart from the data rows.
        const auto heading = f.window().PRP1->itemAt(0);
        QCOMPARE(heading->backColor(), 0xC0C0C0);
        QCOMPARE(heading->foreColor(), 0xFF0000);
        QVERIFY(heading->bold());
        // The name row accepts at most 60 characters.
        QCOMPARE(f.window().PRP1->itemAt(1)->maxLength(), 60);
        // Selection lands on the first data row, not on the heading, and the description pane is
        // visible on this page.
        QCOMPARE(f.window().PRP1->selectedItem(), f.window().PRP1->itemAt(1).get());
        QVERIFY(f.window().PRP1->descriptionVisible());
    }

    // Each row gives a node key to click and the number of scenarios to create first. It also
    // gives the expected row keys, the expected tool states, and whether the list shows check
    // boxes.
    void pages_data()
    {
        QTest::addColumn<QString>("node");
        QTest::addColumn<int>("scenarios");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<B>("tools");
        QTest::addColumn<bool>("checkBoxes");
        // With no scenarios the all-scenarios page has no rows, and its tools match the project
        // page rather than kAllSome.
        QTest::newRow("all, none") << "COLLEZIONE$ALLSCENARI" << 0 << QStringList{}
                                   << B{false, false, false, false, true,  false, true,
                                        false, false, false, false, false, false}
                                   << true;
        QTest::newRow("all, one") << "COLLEZIONE$ALLSCENARI" << 1 << QStringList{"SCENARIO$1$DESCRIZIONE"}
                                  << kAllSome << true;
        // The key is lower case here but the expected result matches the upper-case rows, so node
        // lookup ignores case.
        QTest::newRow("all, three") << "collezione$allscenari" << 3
                                    << QStringList{"SCENARIO$1$DESCRIZIONE", "SCENARIO$2$DESCRIZIONE",
                                                   "SCENARIO$3$DESCRIZIONE"}
                                    << kAllSome << true;
        // The page of the second of two scenarios: a heading, then FILE, DESCRIZIONE and STATO,
        // with no check boxes.
        QTest::newRow("scenario") << "SCENARIO$2" << 2
                                  << QStringList{"", "SCENARIO$2$FILE", "SCENARIO$2$DESCRIZIONE",
                                                 "SCENARIO$2$STATO"}
                                  << kScenarioColumn << false;
        QTest::newRow("panic") << "COLLEZIONE$TASTOPANICO" << 1
                               << QStringList{"",
                                              "COLLEZIONE$TASTOPANICO$CONF_A",
                                              "COLLEZIONE$TASTOPANICO$CONF_PL",
                                              "COLLEZIONE$TASTOPANICO$PULSANTE",
                                              "COLLEZIONE$TASTOPANICO$LIVELLO",
                                              "COLLEZIONE$TASTOPANICO$INTERFACCIA"}
                               << kProjectColumn << false;
        // The enable and disable pages repeat the panic page's five rows under the scenario's own
        // key prefix.
        QTest::newRow("enable") << "SCENARIO$1$ABILITA" << 1
                                << QStringList{"",
                                               "SCENARIO$1$ABILITA$CONF_A",
                                               "SCENARIO$1$ABILITA$CONF_PL",
                                               "SCENARIO$1$ABILITA$PULSANTE",
                                               "SCENARIO$1$ABILITA$LIVELLO",
                                               "SCENARIO$1$ABILITA$INTERFACCIA"}
                                << kScenarioColumn << false;
        QTest::newRow("disable") << "SCENARIO$1$DISABILITA" << 1
                                 << QStringList{"",
                                                "SCENARIO$1$DISABILITA$CONF_A",
                                                "SCENARIO$1$DISABILITA$CONF_PL",
                                                "SCENARIO$1$DISABILITA$PULSANTE",
                                                "SCENARIO$1$DISABILITA$LIVELLO",
                                                "SCENARIO$1$DISABILITA$INTERFACCIA"}
                                 << kScenarioColumn << false;
    }
    // Creates the scenarios, clicks the node, then compares the page's rows, tools and check-box
    // mode with the row's expectations.
    void pages()
    {
        QFETCH(QString, node);
        QFETCH(int, scenarios);
        QFETCH(QStringList, keys);
        QFETCH(B, tools);
        QFETCH(bool, checkBoxes);
        WindowFixture f;
        f.newProject();
        // newScenario returns the number it assigned, which must run 1, 2, 3 in creation order.
        for (int i = 0; i < scenarios; ++i)
            QCOMPARE(f.newScenario(QStringLiteral("S%1").arg(i + 1)), i + 1);
        f.window().nodeClick(node);
        QCOMPARE(f.rowKeys(), keys);
        QCOMPARE(f.toolStates(), tools);
        QCOMPARE(f.window().PRP1->checkBoxes(), checkBoxes);
        // Once the page is built, the window must have left its page-filling state.
        QVERIFY(!f.window().isFillingPage());
        // toUpper is needed because the "all, three" row passes the key in lower case.
        if (node.toUpper().endsWith(QLatin1String("ALLSCENARI"))) {
            QVERIFY(!f.window().PRP1->descriptionVisible());
            const auto selected = f.window().PRP1->selectedItems();
            // A selection appears only with more than one scenario. With three, keys.at(1) is
            // "SCENARIO$2$DESCRIZIONE", so the second scenario's row is expected to be selected.
            // With one scenario nothing is selected.
            QCOMPARE(int(selected.size()), scenarios > 1 ? 1 : 0);
            if (scenarios > 1)
                QCOMPARE(selected.front()->key(), keys.at(1));
        }
    }

    // Three scenarios in three script situations must show three different icons and check marks
    // on the all-scenarios page.
    void allScenariosStates()
    {
        WindowFixture f;
        f.newProject();
        f.newScenario(QStringLiteral("OK"));
        f.newScenario(QStringLiteral("KO"));
        f.newScenario(QStringLiteral("ERR"));
        // Each scenario owns a NAME.spt folder under this work folder, where the test drops its
        // files.
        const QString work = EditorPaths::workFolder();
        // Compiled and up to date; a failed compile (error file, no script).
        QFile(work + QStringLiteral("/OK.spt/OK.spt")).open(QIODevice::WriteOnly);
        // Giving the compiled file the same modification time as the .rsx source keeps it from
        // looking older than the source.
        Fixture::setTime(work + QStringLiteral("/OK.spt/OK.spt"),
                         QFileInfo(work + "/OK.spt/OK.rsx").lastModified());
        // ERR gets only an error file. KO gets no compiled file at all.
        QFile(work + QStringLiteral("/ERR.spt/ERR.err")).open(QIODevice::WriteOnly);
        // Scenario 1 is marked enabled and scenario 3 error. Scenario 2 keeps the state
        // newScenario gave it.
        g().collezione->scenari()->Item(QStringLiteral("1"))->Stato = stscrEnabled;
        g().collezione->scenari()->Item(QStringLiteral("3"))->Stato = stscrError;
        f.window().nodeClick(QStringLiteral("COLLEZIONE$ALLSCENARI"));
        // Rows start at index 0 because this page has no heading row. Only the enabled scenario is
        // checked.
        QCOMPARE(f.window().PRP1->itemAt(0)->image(), QStringLiteral("scriptok"));
        QVERIFY(f.window().PRP1->itemAt(0)->checked());
        QCOMPARE(f.window().PRP1->itemAt(1)->image(), QStringLiteral("scriptko"));
        QVERIFY(!f.window().PRP1->itemAt(1)->checked());
        QCOMPARE(f.window().PRP1->itemAt(2)->image(), QStringLiteral("scripterror"));
        QVERIFY(!f.window().PRP1->itemAt(2)->checked());
        // The scenario page of state 2: its entry, read-only rows, description selected.
        f.window().nodeClick(QStringLiteral("SCENARIO$3"));
        // The state row of an error scenario shows label 1592 and cannot be edited.
        const auto state = f.window().PRP1->item(QStringLiteral("SCENARIO$3$STATO"));
        QCOMPARE(state->displayText(), Labels::GetLabel(1592));
        QVERIFY(!state->isEditable());
        QVERIFY(!f.window().PRP1->item(QStringLiteral("SCENARIO$3$FILE"))->isEditable());
        // The file row is read-only and drawn with a shaded background.
        QCOMPARE(f.window().PRP1->item(QStringLiteral("SCENARIO$3$FILE"))->backColor(), 0xE0E0E0);
        QCOMPARE(f.window().PRP1->selectedItem()->key(), QStringLiteral("SCENARIO$3$DESCRIZIONE"));
        // The heading caption is label 1595 with %1 replaced by the scenario's name.
        QCOMPARE(f.window().PRP1->itemAt(0)->caption(),
                 Labels::GetLabel(1595).replace(QStringLiteral("%1"), QStringLiteral("ERR")));
        // A scenario number that names none: rows without values.
        f.window().ShowScenarioPage(12);
        // ShowScenarioPage still builds the four rows for number 12, keyed by that number.
        QCOMPARE(f.rowKeys(),
                 (QStringList{"", "SCENARIO$12$FILE", "SCENARIO$12$DESCRIZIONE", "SCENARIO$12$STATO"}));
        // The file row of the missing scenario holds an invalid QVariant, not an empty string.
        QVERIFY(!f.window().PRP1->itemAt(1)->value().isValid());
        // An unknown key keeps the page.
        f.window().nodeClick(QStringLiteral("NOTHING$1"));
        // Four items means the scenario 12 page is still shown: a heading plus three rows.
        QCOMPARE(f.window().PRP1->itemCount(), 4);
    }

    // The panic page's choice rows come with fixed entry lists and defaults, and one row is
    // enabled only at certain levels.
    void commandPageEntries()
    {
        WindowFixture f;
        f.newProject();
        f.window().nodeClick(QStringLiteral("COLLEZIONE$TASTOPANICO"));
        PropertiesList *l = f.window().PRP1;
        QCOMPARE(l->itemAt(0)->caption(), Labels::GetLabel(1564));
        // Entry counts in row order: CONF_A, CONF_PL, PULSANTE, LIVELLO, INTERFACCIA.
        const int counts[] = {10, 10, 100, 2, 99};
        for (int i = 0; i < 5; ++i)
            QCOMPARE(l->itemAt(i + 1)->entries().size(), counts[i]);
        QCOMPARE(l->itemAt(1)->displayText(), Labels::GetLabel(1570));
        // The last of the hundred PULSANTE entries is captioned with the number 99.
        QCOMPARE(l->itemAt(3)->entries().last().caption,
                 Labels::GetLabel(1573).replace(QStringLiteral("%1"), QStringLiteral("99")));
        QCOMPARE(l->itemAt(4)->displayText(), Labels::GetLabel(1647));
        // Interface entries start at value 1, and the default 1 shows zero-padded as "01" in label
        // 1577.
        QCOMPARE(l->itemAt(5)->entries().first().value, 1);
        QCOMPARE(l->itemAt(5)->displayText(),
                 Labels::GetLabel(1577).replace(QStringLiteral("%1"), QStringLiteral("01")));
        // At the default level 3 the interface row is disabled. After Livello becomes 4 the page
        // must be clicked again before the row turns enabled.
        QVERIFY(!l->itemAt(5)->enabled());
        QCOMPARE(l->selectedItem(), l->itemAt(1).get());
        g().collezione->TastoPanico->Livello = 4;
        f.window().nodeClick(QStringLiteral("COLLEZIONE$TASTOPANICO"));
        QVERIFY(l->itemAt(5)->enabled());
        // A value that matches no entry is still the row's value.
        g().collezione->TastoPanico->Pulsante = 120;
        f.window().nodeClick(QStringLiteral("COLLEZIONE$TASTOPANICO"));
        QCOMPARE(l->itemAt(3)->value().toInt(), 120);
    }

    // drop is the twips position where the splitter is released, and left is the expected width of
    // the left pane. The pane is held between 2000 and kWidthTwips - 2000.
    void splitter_data()
    {
        QTest::addColumn<double>("drop");
        QTest::addColumn<double>("left");
        const double w = frmPrj::kWidthTwips;
        // 1500 is under the 2000 minimum, so the pane stops at 2000.
        QTest::newRow("too far left") << 1500.0 << 2000.0;
        // w - 1000 passes the right limit, so the pane stops at w - 2000.
        QTest::newRow("too far right") << w - 1000 << w - 2000;
        QTest::newRow("in between") << 4000.0 << 4000.0;
        QTest::newRow("right limit") << w - 2000 << w - 2000;
    }
    // Pressing shows the moving bar, moving drags it, and releasing applies the position and hides
    // the bar again.
    void splitter()
    {
        QFETCH(double, drop);
        QFETCH(double, left);
        WindowFixture f;
        frmPrj &w = f.window();
        w.splitterDown(Qt::LeftButton);
        QVERIFY(w.pctsplitMove->isVisibleTo(&w));
        // splitterMove takes an offset from the current position, so subtracting the current left
        // turns drop into an absolute position.
        w.splitterMove(drop - w.splitterLeftTwips());
        w.splitterUp();
        QCOMPARE(w.splitterLeftTwips(), left);
        QVERIFY(!w.pctsplitMove->isVisibleTo(&w));
        // The tree takes the new width in pixels, and the property list starts right after the
        // splitter.
        QCOMPARE(w.TW->width(), Twips::toPixels(left));
        QCOMPARE(w.PRP1->x(), w.pctSplit->x() + w.pctSplit->width());
    }

    // The file label has three forms: no file, a long path shortened, and embedded. A second part
    // checks which tools each BuildForm mode leaves on.
    void fileCaption()
    {
        WindowFixture f;
        // With no project file the label is "File:" followed directly by message 93.
        f.window().SetFileCaption();
        QCOMPARE(f.window().lblFilePRJ->text(), QStringLiteral("File:") + Labels::message(93));
        g().projectFile = QStringLiteral("/home/installer/projects/a rather long folder name/x/Villa.rsj");
        f.window().SetFileCaption();
        const QString text = f.window().lblFilePRJ->text();
        QVERIFY(text.startsWith(QLatin1String("File: ")));
        // "File: " takes 6 characters and the path at most 49. The path is cut in the middle with
        // "..." and keeps its file name at the end.
        QVERIFY(text.size() <= 6 + 49);
        QVERIFY(text.contains(QLatin1String("...")));
        QVERIFY(text.endsWith(QLatin1String("/Villa.rsj")));
        // Once parentExeName is set, the label shows only the project name, with no "File:"
        // prefix.
        g().parentExeName = QStringLiteral("HARVEK");
        g().projectName = QStringLiteral("Villa Rossi");
        f.window().SetFileCaption();
        QCOMPARE(f.window().lblFilePRJ->text(), QStringLiteral("Villa Rossi"));
        // Mode 3 changes no tool.
        f.window().BuildForm(2);
        f.window().BuildForm(3);
        QVERIFY(f.window().bar().tool(QStringLiteral("popmnufile"), QStringLiteral("mnusaveprj"))->enabled);
        // Mode 1 disables save and script import and hides imgMinimaze, the opposite of the state
        // mode 2 left behind.
        f.window().BuildForm(1);
        QVERIFY(!f.window().bar().tool(QStringLiteral("popmnufile"), QStringLiteral("mnusaveprj"))->enabled);
        QVERIFY(
            !f.window().bar().tool(QStringLiteral("popupscripts"), QStringLiteral("importscript"))->enabled);
        QVERIFY(!f.window().imgMinimaze->isVisibleTo(&f.window()));
    }

    // Embedded start on a host file the test never creates: the window starts an empty three-node
    // project bound to that path, with no message box.
    void startEmbeddedWithoutFile()
    {
        WindowFixture f;
        g().parentExeName = QStringLiteral("harvek");
        g().projectName = QStringLiteral("Villa");
        const QString host = f.home().file(QStringLiteral("host/harvekscript.rsj"));
        // The path is passed in quotes. The project file is expected without them, so AutoStart
        // strips the quotes.
        g().fileToOpen = QLatin1Char('"') + host + QLatin1Char('"');
        f.window().AutoStart();
        QCOMPARE(f.window().nodeKeys().size(), 3);
        QCOMPARE(g().projectFile, host);
        // A fresh embedded project counts as unmodified, unlike one made with the new-project
        // command.
        QVERIFY(!g().projectModified);
        QCOMPARE(f.window().lblFilePRJ->text(), QStringLiteral("Villa"));
        // Embedded mode hides the new, open, save and config file tools and mnunullexp, but shows
        // mnusaveas with label 1646 and mnunullsave.
        for (const char *hidden : {"mnunewprj", "mnuapriprj", "mnusaveprj", "mnufilecfg1", "mnunullexp"})
            QVERIFY2(!toolVisible(f.window(), hidden), hidden);
        QVERIFY(toolVisible(f.window(), "mnusaveas"));
        QVERIFY(toolVisible(f.window(), "mnunullsave"));
        QCOMPARE(f.window().bar().tool(QStringLiteral("popmnufile"), QStringLiteral("mnusaveas"))->caption,
                 Labels::GetLabel(1646));
        // The language tool in Band1 is hidden as well.
        QVERIFY(!f.window().bar().tool(QStringLiteral("Band1"), QStringLiteral("mnulanguage"))->visible);
        QVERIFY(MsgBox::shown().empty());
    }

    // content "zip" builds a real password-protected archive, empty content creates no file, and
    // any other bytes are written as they are. opened and messages give the expected outcome.
    void startStandalone_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("opened");
        QTest::addColumn<int>("messages");
        // The extension test ignores case, and quotes around the name are accepted.
        QTest::newRow("lower-case extension, quoted") << "\"p.rsj\"" << QByteArray("zip") << true << 0;
        QTest::newRow("upper-case extension") << "P.RSJ" << QByteArray("zip") << true << 0;
        // A valid archive with another extension is not opened and raises no message.
        QTest::newRow("other extension") << "p.zip" << QByteArray("zip") << false << 0;
        QTest::newRow("missing") << "none.rsj" << QByteArray() << false << 0;
        // An .rsj file that is not an archive raises exactly one message.
        QTest::newRow("not an archive") << "bad.rsj" << QByteArray("not a zip") << false << 1;
    }
    void startStandalone()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(bool, opened);
        QFETCH(int, messages);
        WindowFixture f;
        // The name on disk never has quotes, even in rows where the command line does.
        const QString plain = QString(name).remove(QLatin1Char('"'));
        const QString path = f.home().file(QStringLiteral("in/") + plain);
        QDir().mkpath(QFileInfo(path).path());
        // Builds a one-scenario project, LUCI, with a p.prj description listing its script file,
        // then zips it with the editor's project password.
        if (content == "zip") {
            const QString src = f.home().file(QStringLiteral("src"));
            QDir().mkpath(src);
            Fixture::addScenario(src, QStringLiteral("LUCI"), QStringLiteral("luci"), false);
            Fixture::writeDescription(src + QStringLiteral("/p.prj"),
                                      {"[GENERALE]", "nome=P", "[FILE]", "file1=LUCI.spt\\LUCI.rsx"});
            QVERIFY(Fixture::infoZipProject(src, path, EditorSecrets::projectPassword()));
        } else if (!content.isEmpty()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        // Quotes are put back only for rows whose name came quoted.
        g().fileToOpen =
            name.startsWith(QLatin1Char('"')) ? QLatin1Char('"') + path + QLatin1Char('"') : path;
        f.window().AutoStart();
        // projectFile is set only when the archive opens, and only then does the tree gain
        // SCENARIO$1.
        QCOMPARE(g().projectFile, opened ? path : QString());
        QCOMPARE(f.window().nodeKeys().contains(QStringLiteral("SCENARIO$1")), opened);
        QCOMPARE(int(MsgBox::shown().size()), messages);
        // The one message starts with message 9 followed by a carriage return.
        if (messages)
            QVERIFY(MsgBox::shown().front().text.startsWith(Labels::message(9) + QLatin1Char('\r')));
        // A start that fails to open leaves nothing behind in the work folder.
        if (!opened)
            QVERIFY(
                QDir(EditorPaths::workFolder()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
        // Standalone mode keeps the "File:" label, hides mnunullsave and shows mnunullexp, the
        // reverse of embedded mode.
        QVERIFY(f.window().lblFilePRJ->text().startsWith(QLatin1String("File:")));
        QVERIFY(!toolVisible(f.window(), "mnunullsave"));
        QVERIFY(toolVisible(f.window(), "mnunullexp"));
    }
    // With KV_SHOT_DIR set (run under xvfb-run with the xcb platform), keeps pictures of the
    // window, standalone and embedded, and of the three dialogs, for a person to look at.
    void screenshots()
    {
        const QString dir = qEnvironmentVariable("KV_SHOT_DIR");
        if (dir.isEmpty())
            QSKIP("KV_SHOT_DIR not set");
        QDir().mkpath(dir);
        // Two passes: the standalone window first, then the embedded one.
        for (const bool embedded : {false, true}) {
            WindowFixture f;
            if (embedded) {
                g().parentExeName = QStringLiteral("HARVEK");
                g().projectName = QStringLiteral("Villa Rossi");
                g().fileToOpen = f.home().file(QStringLiteral("host/harvekscript.rsj"));
            }
            f.window().AutoStart();
            // Only the standalone pass needs an explicit new project before scenarios can be
            // added.
            if (!embedded)
                f.newProject();
            f.newScenario(QStringLiteral("LUCISALA"));
            f.newScenario(QStringLiteral("TAPPARELLE"));
            g().collezione->scenari()->Item(QStringLiteral("1"))->Descrizione =
                QStringLiteral("Luci del salone");
            f.window().show();
            QVERIFY(QTest::qWaitForWindowExposed(&f.window()));
            const QString node =
                embedded ? QStringLiteral("SCENARIO$1$ABILITA") : QStringLiteral("COLLEZIONE$ALLSCENARI");
            // selectNode highlights the tree node and nodeClick builds its page, so the picture
            // shows both.
            f.window().selectNode(node);
            f.window().nodeClick(node);
            // The short wait lets the window finish painting before it is grabbed.
            QTest::qWait(200);
            f.window().grab().save(dir + (embedded ? QStringLiteral("/projectwindow-embedded.png")
                                                   : QStringLiteral("/projectwindow-standalone.png")));
            // The dialogs are shot only in the standalone pass.
            if (embedded)
                continue;
            // The import dialog gets two rows, with the second checked, so the picture shows both
            // check states.
            frmImportPrj import(&f.window());
            import.addRow({QStringLiteral("LUCISALA"), QStringLiteral("luci del salone"), QString()});
            import.addRow({QStringLiteral("ALLARME"), QStringLiteral("sirena e luci"), QString()});
            import.LW1->topLevelItem(1)->setCheckState(0, Qt::Checked);
            // The name dialog is put into name mode and given a name to show.
            frmNewName name(&f.window());
            name.setNameMode();
            name.txtNome->setText(QStringLiteral("CUCINA"));
            frmOpe ope(&f.window());
            // Each dialog is shown, waited for, saved under its objectName, and hidden before the
            // next one.
            for (EditorDialog *d : std::initializer_list<EditorDialog *>{&import, &name, &ope}) {
                d->show();
                QVERIFY(QTest::qWaitForWindowExposed(d));
                QTest::qWait(100);
                d->grab().save(dir + QLatin1Char('/') + d->objectName() + QStringLiteral(".png"));
                d->hide();
            }
        }
    }
};

// QTEST_MAIN supplies main() and runs every private slot of the class.
QTEST_MAIN(TstProjectWindow)
#include "tst_projectwindow.moc"
