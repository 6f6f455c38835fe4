// The palettes of families, objects and operators: paging, the selected family, the object list
// with its areas, and the pictures behind them.
#include "DrawingFixture.h"

#include <QFileInfo>
#include <QTest>

// Each test slot gets a new DrawingFixture in init and drops it in cleanup. Its helpers write
// catalogue rows through the fixture, so they can only run inside a test slot.
class TestPalettes : public QObject
{
    Q_OBJECT

private:
    // Owned fixture. It is valid only between init and cleanup.
    std::unique_ptr<DrawingFixture> f;

    // n active families with ids 1..n in that order; pictures "fam_<id>.gif" and their selected
    // pictures exist.
    void families(int n)
    {
        // All families are deleted first, so n is the exact count. For example, families(3) leaves
        // ids 1, 2 and 3 with ORDINE 1 to 3, which means display order equals id order until a
        // test changes ORDINE.
        f->exec(QStringLiteral("DELETE FROM ANA_FAMIGLIA"));
        for (int i = 1; i <= n; ++i) {
            f->exec(
                QStringLiteral("INSERT INTO ANA_FAMIGLIA (ID_FAMIGLIA, DESCRI_FAM, IMG_FAM, TOOLTIP, ATTIVA, "
                               "ORDINE) VALUES (?, ?, ?, ?, 1, ?)"),
                {i, QStringLiteral("Family %1").arg(i), QStringLiteral("fam_%1.gif").arg(i),
                 QStringLiteral("Tip %1").arg(i), i});
            // The plain picture of family i is stored in IMG_FAM, so the palette has a real file
            // to load.
            f->picture(QStringLiteral("fam_%1.gif").arg(i));
            // This is the selected picture: the base name plus "p" before the extension, the rule
            // tested in selectedPicture. It is drawn in red, unlike the plain one.
            f->picture(QStringLiteral("fam_%1p.gif").arg(i), Qt::red);
        }
    }
    // n objects of a family with ids from firstId on.
    void objects(int family, int n, int firstId)
    {
        // Nothing is deleted here, so calls add up. init empties ANA_OGGETTI, and callers keep id
        // ranges apart (100 on, 200 on). ORDINE restarts at 1 on each call. For example,
        // objects(2, 9, 200) gives ids 200 to 208 with ORDINE 1 to 9 and texts "Object 200" to
        // "Object 208".
        for (int i = 0; i < n; ++i) {
            f->exec(
                QStringLiteral("INSERT INTO ANA_OGGETTI (ID_OBJ, ID_FAMIGLIA, DESCRI_OBJ, IMG_OBJ, TOOLTIP, "
                               "ORDINE) VALUES (?, ?, ?, 'obj.gif', ?, ?)"),
                {firstId + i, family, QStringLiteral("Object %1").arg(firstId + i),
                 QStringLiteral("Object tip %1").arg(firstId + i), i + 1});
        }
    }
    // Deletes all operators, then adds n with ids and ORDINE 1..n. All of them share FUNCT_OPE '&'
    // and the picture ope.gif that init creates.
    void operators(int n)
    {
        f->exec(QStringLiteral("DELETE FROM ANA_OPERATORE"));
        for (int i = 1; i <= n; ++i)
            f->exec(
                QStringLiteral("INSERT INTO ANA_OPERATORE (ID_OPE, DESCRI_OPE, FUNCT_OPE, IMG_OPE, TOOLTIP, "
                               "ORDINE) VALUES (?, ?, '&', 'ope.gif', ?, ?)"),
                {i, QStringLiteral("Op %1").arg(i), QStringLiteral("Op tip %1").arg(i), i});
    }
    // The positions shown: "first-last", "" when the palette is empty.
    static QString shown(const ImageArray &images)
    {
        // The Tag of a filled image slot holds the row's position in catalogue order. Free slots
        // have an empty Tag and are skipped.
        QStringList tags;
        for (const FormControl *c : images) {
            if (!c->Tag.isEmpty())
                tags << c->Tag;
        }
        // Only the first and last tags are used. For example, 12 families after one forward click
        // fill slots with tags 2..11, which gives "2-11".
        return tags.isEmpty() ? QString() : tags.first() + QLatin1Char('-') + tags.last();
    }

private slots:
    void init()
    {
        // A new fixture per test. Objects and area rows are emptied here because the objects
        // helper never deletes, while families and operators are cleared by their own helpers.
        f = std::make_unique<DrawingFixture>();
        f->exec(QStringLiteral("DELETE FROM ANA_OGGETTI"));
        f->exec(QStringLiteral("DELETE FROM ASS_OBJ_AREE"));
        // These are the shared pictures named by every object row (obj.gif) and every operator row
        // (ope.gif).
        f->picture(QStringLiteral("obj.gif"));
        f->picture(QStringLiteral("ope.gif"));
    }
    void cleanup() { f.reset(); }

    // Each click moves a palette by one row; families and objects stop at their last full page,
    // operators when their last row stands first.
    void paging_data()
    {
        QTest::addColumn<QString>("palette");
        QTest::addColumn<int>("count");
        // The click string must be empty whenever arrows is false, because the click loop verifies
        // arrows before each click.
        QTest::addColumn<QString>("clicks"); // F forward, B back (only on visible arrows)
        // This list has one entry more than clicks. Entry 0 is the page before any click, and
        // entry i+1 is the page after click i.
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<bool>("arrows");
        // There are 10 family slots. Forward stops at the last full page, 12 - 10 + 1 = 3, so
        // "3-12"; the third F changes nothing. Back stops at "1-10", so the last two B clicks
        // change nothing.
        QTest::newRow("12 families") << "fam" << 12 << "FFFBBBB"
                                     << QStringList{"1-10", "2-11", "3-12", "3-12",
                                                    "2-11", "1-10", "1-10", "1-10"}
                                     << true;
        // The rows fit the slots exactly, so both arrows are hidden and no click is tried.
        QTest::newRow("exactly 10 families") << "fam" << 10 << "" << QStringList{"1-10"} << false;
        QTest::newRow("11 families") << "fam" << 11 << "FF" << QStringList{"1-10", "2-11", "2-11"} << true;
        // There are 8 object slots, so 9 objects allow exactly one step forward.
        QTest::newRow("9 objects") << "obj" << 9 << "FFB" << QStringList{"1-8", "2-9", "2-9", "1-8"} << true;
        QTest::newRow("8 objects") << "obj" << 8 << "" << QStringList{"1-8"} << false;
        // There are 2 operator slots, but paging goes on until the last row stands first. So 3
        // operators give 1-2, 2-3 and then 3-3, with the second slot free; a further F stays at
        // 3-3.
        QTest::newRow("3 operators") << "ope" << 3 << "FFFB" << QStringList{"1-2", "2-3", "3-3", "3-3", "2-3"}
                                     << true;
        QTest::newRow("2 operators") << "ope" << 2 << "" << QStringList{"1-2"} << false;
    }
    void paging()
    {
        QFETCH(QString, palette);
        QFETCH(int, count);
        QFETCH(QString, clicks);
        QFETCH(QStringList, expected);
        QFETCH(bool, arrows);
        frmMain &w = *f->w;
        // Only the palette under test gets count rows. The others get a minimum so PresetApp has
        // something to fill. The objects belong to family 1, which is the first family shown and
        // is selected.
        families(palette == QLatin1String("fam") ? count : 1);
        // Object ids start at 100 while their tags count from 1, which is why idBase is 99 below.
        objects(1, palette == QLatin1String("obj") ? count : 1, 100);
        operators(palette == QLatin1String("ope") ? count : 2);
        // PresetApp fills all three palettes at once, so the first page is checked right after it.
        w.PresetApp();

        const ImageArray &images = palette == QLatin1String("fam")   ? w.imgFam
                                   : palette == QLatin1String("obj") ? w.imgObj
                                                                     : w.imgOpe;
        const ImageArray &captions = palette == QLatin1String("fam")   ? w.lblFam
                                     : palette == QLatin1String("obj") ? w.lblObj
                                                                       : w.lblOpe;
        // Families and objects page with left/right arrows; operators use up/down arrows.
        FormControl *back = palette == QLatin1String("fam")   ? w.imgLeftFAM
                            : palette == QLatin1String("obj") ? w.imgLeftObj
                                                              : w.imgUpOpe;
        FormControl *forward = palette == QLatin1String("fam")   ? w.imgRightFAM
                               : palette == QLatin1String("obj") ? w.imgRightObj
                                                                 : w.imgDWNOpe;
        QCOMPARE(shown(images), expected.at(0));
        // isVisibleTo(&w) judges visibility relative to the window, so it works before the window
        // is ever shown.
        QCOMPARE(back->isVisibleTo(&w), arrows);
        QCOMPARE(forward->isVisibleTo(&w), arrows);
        for (int i = 0; i < clicks.size(); ++i) {
            QVERIFY(arrows);
            // paletteArrowClick is handed the arrow's Name, not the control itself.
            w.paletteArrowClick((clicks.at(i) == QLatin1Char('F') ? forward : back)->Name());
            QCOMPARE(shown(images), expected.at(i + 1));
        }
        // Every slot names its row: caption Tag = catalogue id, texts from the row; a free slot
        // holds nothing.
        const int idBase = palette == QLatin1String("obj") ? 99 : 0;
        const QString text = palette == QLatin1String("fam")   ? QStringLiteral("Family %1")
                             : palette == QLatin1String("obj") ? QStringLiteral("Object %1")
                                                               : QStringLiteral("Op %1");
        // ImageArray is indexed from 1 through its call operator, so k runs from 1 to count().
        for (int k = 1; k <= images.count(); ++k) {
            const QString tag = images(k)->Tag;
            if (tag.isEmpty()) {
                QCOMPARE(captions(k)->Tag, QString());
                QCOMPARE(captions(k)->text(), QString());
                QCOMPARE(captions(k)->toolTip(), QString());
                QCOMPARE(images(k)->toolTip(), QString());
                QCOMPARE(images(k)->pictureFile(), QString());
                // A free slot carries no cursor, so nothing can be picked up from it.
                QVERIFY(!images(k)->testAttribute(Qt::WA_SetCursor));
                continue;
            }
            // For example, on the object palette after one forward click, slot 1 has tag "2". That
            // gives id 101, caption Tag "101" and text "Object 101".
            const int id = tag.toInt() + idBase;
            QCOMPARE(captions(k)->Tag, QString::number(id));
            QCOMPARE(captions(k)->text(), text.arg(id));
            // The image shows the same tooltip as its caption, so the tooltip is compared to the
            // caption's rather than to the catalogue text.
            QCOMPARE(images(k)->toolTip(), captions(k)->toolTip());
            QVERIFY(!images(k)->pictureFile().isEmpty());
            // Objects and operators can be picked up; families are chosen by a click.
            QCOMPARE(images(k)->testAttribute(Qt::WA_SetCursor), palette != QLatin1String("fam"));
        }
    }

    // The selected picture of a family: base name, "p.", extension.
    void selectedPicture_data()
    {
        // The rule is to insert "p" before the last dot. Without a dot, "p." is appended. Anything
        // up to the last backslash is dropped.
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QString>("selected");
        QTest::newRow("plain") << "fam_luci.gif"
                               << "fam_lucip.gif";
        QTest::newRow("upper-case extension") << "Fam.GIF"
                                              << "Famp.GIF";
        // The last dot decides: "fam.old" + "p" + ".gif".
        QTest::newRow("two dots") << "fam.old.gif"
                                  << "fam.oldp.gif";
        QTest::newRow("no extension") << "fam"
                                      << "famp.";
        QTest::newRow("folder left out") << "sub\\fam.gif"
                                         << "famp.gif";
        // An empty name follows the no-dot rule with an empty base, giving "p.".
        QTest::newRow("empty") << ""
                               << "p.";
    }
    void selectedPicture()
    {
        QFETCH(QString, picture);
        QFETCH(QString, selected);
        // selectedPictureName is static, so this test needs no rows from the fixture.
        QCOMPARE(frmMain::selectedPictureName(picture), selected);
    }

    // The first family shown becomes the selected one and shows its selected picture.
    void firstFamilySelected()
    {
        frmMain &w = *f->w;
        families(3);
        // Family 3 gets ORDINE 0, so it sorts before families 1 and 2 and takes slot 1. This shows
        // that selection follows display order, not the lowest id.
        f->exec(QStringLiteral("UPDATE ANA_FAMIGLIA SET ORDINE = 0 WHERE ID_FAMIGLIA = 3"));
        w.LoadFamiglie(1);
        QCOMPARE(g().selectedFamily, 3);
        QCOMPARE(w.lblFam(1)->Tag, QStringLiteral("3"));
        // Slot 1 holds the selected family and shows its "p" picture, while slot 2 (family 1)
        // keeps its plain picture.
        QCOMPARE(QFileInfo(w.imgFam(1)->pictureFile()).fileName(), QStringLiteral("fam_3p.gif"));
        QCOMPARE(QFileInfo(w.imgFam(2)->pictureFile()).fileName(), QStringLiteral("fam_1.gif"));
    }

    // A click selects a family, fills the object palette from its first object and moves the
    // highlight; an empty slot does nothing.
    void familyClick()
    {
        frmMain &w = *f->w;
        families(3);
        // Family 1 has 2 objects and family 2 has 9. So after switching, the object palette can
        // page, and its first page is "1-8".
        objects(1, 2, 100);
        objects(2, 9, 200);
        w.PresetApp();
        QCOMPARE(g().selectedFamily, 1);
        QCOMPARE(w.lblObj(1)->Tag, QStringLiteral("100"));
        // The window is shown and exposed so that the mouse clicks reach mapped widgets.
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTest::mouseClick(w.imgFam(2), Qt::LeftButton);
        QCOMPARE(g().selectedFamily, 2);
        // The object palette of the new family starts on its first page.
        QCOMPARE(shown(w.imgObj), QStringLiteral("1-8"));
        QCOMPARE(w.lblObj(1)->Tag, QStringLiteral("200"));
        QCOMPARE(QFileInfo(w.imgFam(1)->pictureFile()).fileName(), QStringLiteral("fam_1.gif"));
        QCOMPARE(QFileInfo(w.imgFam(2)->pictureFile()).fileName(), QStringLiteral("fam_2p.gif"));

        // Slot 5 is free because there are only 3 families, so the click must leave the selection,
        // the objects and the empty picture unchanged.
        QTest::mouseClick(w.imgFam(5), Qt::LeftButton);
        QCOMPARE(g().selectedFamily, 2);
        QCOMPARE(w.lblObj(1)->Tag, QStringLiteral("200"));
        QCOMPARE(w.imgFam(5)->pictureFile(), QString());
    }

    // Paging away from the selected family keeps it and its objects; back again it is
    // highlighted.
    void pagingKeepsSelection()
    {
        frmMain &w = *f->w;
        // With 12 families the forward arrow is shown. Only family 1 has an object, to check that
        // its list survives paging.
        families(12);
        objects(1, 1, 100);
        w.PresetApp();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // One forward click takes family 1 off the page, so slot 1 now shows family 2.
        QTest::mouseClick(w.imgRightFAM, Qt::LeftButton);
        QCOMPARE(w.imgFam(1)->Tag, QStringLiteral("2"));
        QCOMPARE(g().selectedFamily, 1);
        QCOMPARE(w.lblObj(1)->Tag, QStringLiteral("100"));
        // The selected family is not on the page, so no slot shows a selected picture.
        for (FormControl *c : w.imgFam)
            QVERIFY(!c->pictureFile().endsWith(QLatin1String("p.gif")));
        // Paging back brings family 1 into slot 1 again, with its selected picture.
        w.paletteArrowClick(QStringLiteral("imgLeftFAM"));
        QCOMPARE(QFileInfo(w.imgFam(1)->pictureFile()).fileName(), QStringLiteral("fam_1p.gif"));
    }

    // The object list holds the objects of the page with the areas that accept them; an object
    // without an area row is accepted nowhere. A family without objects empties the palette and
    // the list.
    void objectAreas()
    {
        frmMain &w = *f->w;
        families(2);
        objects(1, 2, 100);
        // This is one area row for object 100. Its columns TRIGGER, TRIGGERSTOP, COND_OK, COND_KO,
        // ACT and ACT_ELSE feed IsTrigger, IsTriggerSTOP, IsCondOk, IsCondKO, IsAct and IsActElse
        // in that order. TRIGGER is quoted because it is an SQL keyword.
        f->exec(QStringLiteral(
            "INSERT INTO ASS_OBJ_AREE (ID_OBJ, \"TRIGGER\", TRIGGERSTOP, COND_OK, COND_KO, ACT, "
            "ACT_ELSE) VALUES (100, 1, 0, 1, 0, 1, 0)"));
        w.PresetApp();
        // The list holds the page's objects keyed by their id as text. Both objects are listed
        // even though only one has an area row.
        QCOMPARE(g().oggetti->Count(), 2);
        const auto o100 = g().oggetti->Item(QStringLiteral("100"));
        QVERIFY(o100);
        QCOMPARE(o100->Key, QStringLiteral("100"));
        QCOMPARE(QList<bool>({o100->IsTrigger, o100->IsTriggerSTOP, o100->IsCondOk, o100->IsCondKO,
                              o100->IsAct, o100->IsActElse}),
                 QList<bool>({true, false, true, false, true, false}));
        const auto o101 = g().oggetti->Item(QStringLiteral("101"));
        QVERIFY(o101);
        // Object 101 has no area row, so every flag is false.
        QVERIFY(!(o101->IsTrigger || o101->IsTriggerSTOP || o101->IsCondOk || o101->IsCondKO || o101->IsAct ||
                  o101->IsActElse));

        // Family 2 has no objects. Selecting it must empty every object slot and the list, and
        // hide the forward arrow.
        w.imgFam_Click(2);
        QCOMPARE(g().selectedFamily, 2);
        QCOMPARE(shown(w.imgObj), QString());
        for (int k = 1; k <= w.lblObj.count(); ++k) {
            QCOMPARE(w.lblObj(k)->Tag, QString());
            QCOMPARE(w.lblObj(k)->text(), QString());
            QCOMPARE(w.imgObj(k)->pictureFile(), QString());
        }
        QCOMPARE(g().oggetti->Count(), 0);
        QVERIFY(!w.imgRightObj->isVisibleTo(&w));
    }

    // The picture of a WHAT resource: its file name when the file exists (whatever its letter
    // case), else "noimg.gif".
    void resourceImage_data()
    {
        // An invalid QVariant means no row at all, which is kept apart from a row whose IMG is an
        // empty string.
        QTest::addColumn<QVariant>("img");   // the IMG of resource 9500; invalid = no row
        QTest::addColumn<QString>("onDisk"); // file put into the picture folder
        QTest::addColumn<QString>("expected");
        QTest::newRow("no row") << QVariant() << QString() << "noimg.gif";
        QTest::newRow("empty name") << QVariant(QString("")) << QString() << "noimg.gif";
        QTest::newRow("file missing") << QVariant(QString("res_x.gif")) << QString() << "noimg.gif";
        QTest::newRow("file present") << QVariant(QString("res_x.gif")) << "res_x.gif"
                                      << "res_x.gif";
        // The file is found regardless of letter case, but the stored name "Res_X.GIF" is
        // returned, not the on-disk spelling.
        QTest::newRow("other letter case") << QVariant(QString("Res_X.GIF")) << "res_x.gif"
                                           << "Res_X.GIF";
    }
    void resourceImage()
    {
        QFETCH(QVariant, img);
        QFETCH(QString, onDisk);
        QFETCH(QString, expected);
        if (img.isValid())
            f->exec(QStringLiteral("INSERT INTO ANA_RES_COSA (ID_RES_COSA, IMG) VALUES (9500, ?)"), {img});
        if (!onDisk.isEmpty())
            f->picture(onDisk);
        // GetResourceImage returns only a file name, so it is compared to the bare name.
        QCOMPARE(f->w->GetResourceImage(9500), expected);
    }

    // A missing picture shows the window's missing-picture image of its kind; a path without a
    // file name empties the picture; a file is found whatever its letter case.
    void setImagePicture()
    {
        frmMain &w = *f->w;
        FormControl *img = w.imgObj(1);
        // picture returns the path of the written file. It is compared below to show that the
        // stored path takes the on-disk spelling, not the requested upper-case one.
        const QString present = f->picture(QStringLiteral("pic.gif"));
        w.SetImagePicture(img, f->res + QStringLiteral("/PIC.GIF"), 0);
        QCOMPARE(img->pictureFile(), present);
        QVERIFY(!img->pixmap().isNull());
        // A path ending in "/" has no file name. The picture is emptied instead of getting the
        // placeholder.
        w.SetImagePicture(img, f->res + QStringLiteral("/"), 0);
        QCOMPARE(img->pictureFile(), QString());
        QVERIFY(img->pixmap().isNull());
        // The third argument picks the placeholder kind: 0 takes imgNoImg's picture, and 1 takes
        // imgNoOpe's.
        w.SetImagePicture(img, f->res + QStringLiteral("/none.gif"), 0);
        QCOMPARE(img->pictureFile(), w.imgNoImg->pictureFile());
        QCOMPARE(img->pixmap().toImage(), w.imgNoImg->pixmap().toImage());
        w.SetImagePicture(img, f->res + QStringLiteral("/none.gif"), 1);
        QCOMPARE(img->pixmap().toImage(), w.imgNoOpe->pixmap().toImage());
    }

    // The hidden resource check copies the placeholder to every missing catalogue picture with
    // a plain name of the picture folder, and to nothing else.
    void resourceCheck()
    {
        frmMain &w = *f->w;
        // Command1 is hidden, so its handler is called directly below.
        QVERIFY(w.Command1->isHidden());
        const QString lib = f->db.file(QStringLiteral("lib"));
        // The check works in lib/dat/res. The sub folder exists so that a name with a folder could
        // be written there if it were not skipped.
        const QString res = lib + QStringLiteral("/dat/res");
        QVERIFY(QDir().mkpath(res + QStringLiteral("/sub")));
        const QByteArray dummy = "placeholder";
        auto write = [](const QString &path, const QByteArray &bytes) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        };
        // dummy.gif is the placeholder copied to missing pictures. present.gif and case.gif get
        // their own bytes so that an overwrite would show.
        write(res + QStringLiteral("/dummy.gif"), dummy);
        write(res + QStringLiteral("/present.gif"), "own");
        write(res + QStringLiteral("/case.gif"), "own");
        const QString oldLib = EditorPaths::libraryFolder();
        // The library folder is global. It is switched for the call and restored right after,
        // before the checks.
        EditorPaths::setLibraryFolder(lib);
        f->exec(QStringLiteral("DELETE FROM ANA_RES_COSA"));
        // The rows cover an existing file, a missing plain name, a parent path, a subfolder,
        // another letter case of an existing file, "..", an empty name and a backslash path.
        f->exec(
            QStringLiteral("INSERT INTO ANA_RES_COSA (ID_RES_COSA, IMG) VALUES (1, 'present.gif'), "
                           "(2, 'Missing.gif'), (3, '../escape.gif'), (4, 'sub/inner.gif'), (5, 'CASE.GIF'), "
                           "(6, '..'), (7, ''), (8, '..\\win.gif')"));
        families(1);
        // The family's and the object's pictures are missing too, so family and object pictures
        // are checked along with resource pictures.
        f->exec(QStringLiteral("UPDATE ANA_FAMIGLIA SET IMG_FAM = 'fam_missing.gif'"));
        f->exec(QStringLiteral("INSERT INTO ANA_OGGETTI (ID_OBJ, ID_FAMIGLIA, DESCRI_OBJ, IMG_OBJ, ORDINE) "
                               "VALUES (100, 1, 'o', 'obj_missing.gif', 1)"));
        w.Command1_Click();
        EditorPaths::setLibraryFolder(oldLib);
        for (const char *name : {"Missing.gif", "fam_missing.gif", "obj_missing.gif"})
            QCOMPARE(TestSupport::readFile(res + QLatin1Char('/') + QLatin1String(name)), dummy);
        QCOMPARE(TestSupport::readFile(res + QStringLiteral("/present.gif")), QByteArray("own"));
        // CASE.GIF counts as present through case.gif, so that file keeps its bytes and no
        // upper-case copy is created.
        QCOMPARE(TestSupport::readFile(res + QStringLiteral("/case.gif")), QByteArray("own"));
        QVERIFY(!QFileInfo::exists(res + QStringLiteral("/CASE.GIF")));
        QVERIFY(!QFileInfo::exists(lib + QStringLiteral("/dat/escape.gif")));
        QVERIFY(!QFileInfo::exists(res + QStringLiteral("/sub/inner.gif")));
        QVERIFY(!QFileInfo::exists(res + QStringLiteral("/..\\win.gif")));
        // There are six files: dummy, present and case, plus the three copies checked above.
        QCOMPARE(QDir(res).entryList(QDir::Files).size(), 6);
    }
};

QTEST_MAIN(TestPalettes)
#include "tst_palettes.moc"
