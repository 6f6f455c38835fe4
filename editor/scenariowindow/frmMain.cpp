/*
 * Builds and runs the scenario editor window. FormControl is a QLabel that carries an index, a
 * picture path and a raw caption, and like FormCheck it reads and sets its geometry in twips
 * through StepTwips. The constructor builds every control, lays them out and tags them, then wires
 * the document hooks and each group of handlers, in a fixed order because later steps use the
 * controls built earlier. Row and file work is passed on to WorkingTables and the shared
 * ScenarioDocument, and the window keeps only the save flags and the description label.
 * ScenarioWindowHost keeps at most one window in a static QPointer, loads it on demand and hands
 * the host a Handle that forwards to it.
 */
#include "editor/scenariowindow/frmMain.h"

#include "editor/compilerun/ScenarioDocument.h"
#include "editor/host/EditorFileDialog.h"
#include "editor/host/EditorState.h"
#include "editor/host/Labels.h"
#include "editor/host/Twips.h"
#include "editor/stepdialogs/ScenarioMarkers.h"
#include "editor/stepdialogs/StepLook.h"
#include "editor/stepdialogs/StepTwips.h"

#include <QCloseEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>

// ----- FormControl ------------------------------------------------------------------------------

FormControl::FormControl(QWidget *parent, const QString &name, int index) : QLabel(parent), Index(index)
{
    // The object name together with Index is what frmMain::control matches on, since all slots of
    // an array share one name.
    setObjectName(name);
    setProperty("Index", index);
}

// Geometry is read and written in twips, while the widget itself is placed in pixels by StepTwips.
double FormControl::Left() const
{
    return StepTwips::left(this);
}
double FormControl::Top() const
{
    return StepTwips::top(this);
}
double FormControl::Width() const
{
    return StepTwips::width(this);
}
double FormControl::Height() const
{
    return StepTwips::height(this);
}
void FormControl::setLeft(double v)
{
    StepTwips::setLeft(this, v);
}
void FormControl::setTop(double v)
{
    StepTwips::setTop(this, v);
}
void FormControl::setWidth(double v)
{
    StepTwips::setWidth(this, v);
}
void FormControl::setHeight(double v)
{
    StepTwips::setHeight(this, v);
}
void FormControl::Move(double left, double top, double width, double height)
{
    StepTwips::setGeometry(this, left, top, width, height);
}

void FormControl::setPictureFile(const QString &path, const QPixmap &pixmap)
{
    // The path is kept next to the shown pixmap, because the pixmap alone does not say which file
    // it came from.
    m_pictureFile = path;
    setPixmap(pixmap);
}

void FormControl::setCaption(const QString &caption)
{
    // The raw caption is kept unchanged, and only the shown text gets its line breaks converted.
    m_caption = caption;
    QString shown = caption;
    // CRLF is replaced before a lone CR. In the other order, "a\r\nb" would become "a\n\nb" and
    // show an empty line.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    setText(shown);
}

void FormControl::clearPicture()
{
    // Clears both the path and the picture, so the two stay consistent.
    m_pictureFile.clear();
    setPixmap(QPixmap());
}

// A checkbox with the same twips geometry but no index. It is not appended to m_controls, so
// control() never finds it.
FormCheck::FormCheck(QWidget *parent, const QString &name) : QCheckBox(parent)
{
    setObjectName(name);
}
double FormCheck::Left() const
{
    return StepTwips::left(this);
}
double FormCheck::Top() const
{
    return StepTwips::top(this);
}
double FormCheck::Width() const
{
    return StepTwips::width(this);
}
double FormCheck::Height() const
{
    return StepTwips::height(this);
}
void FormCheck::Move(double left, double top, double width, double height)
{
    StepTwips::setGeometry(this, left, top, width, height);
}

// ----- the window -------------------------------------------------------------------------------

using StepTwips::px;
using StepTwips::py;

frmMain::frmMain(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    // A frameless dialog, so the window draws its own caption bar (imgCaption, lblCaption,
    // imgEnd).
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    // Every caption of the window draws with the one caption font (the desktop's default font
    // cuts them at their design widths).
    setFont(StepLook::captionFont());
    // The later steps dereference the member pointers that buildControls sets. formLoad runs the
    // layout before the command, scrolling, drag and area handlers are wired.
    buildControls();
    drawChrome();
    buildBar();
    formLoad();
    setupCommands();
    setupScrolling();
    setupPalettesAndDrawing();
    setupDrag();
    setupTriggersAndConditions();
    setupActions();
}

frmMain::~frmMain()
{
    // The document and the marker helper outlive the window, so their hooks are cleared here. No
    // call then reaches the window once it is gone.
    ScenarioDocument &doc = ScenarioDocument::instance();
    doc.presetApp = nullptr;
    doc.askSaveFileName = nullptr;
    doc.dialogParent = nullptr;
    ScenarioMarkers::setHider(nullptr);
    // The hover timers were made without a parent, so the window deletes them itself.
    for (QTimer *t : std::as_const(m_hoverTimers))
        delete t;
}

FormControl *frmMain::make(const QString &name, double left, double top, double width, double height,
                           int index)
{
    // Each control is a child of the window and is recorded in m_controls for lookup by name and
    // index.
    auto *c = new FormControl(this, name, index);
    // Each control holds the caption font itself: the font the window hands down is lost when the
    // host's modal show gives the window to its owner, and the captions would fall back to the
    // desktop's wider font.
    c->setFont(StepLook::captionFont());
    // Initial positions are given in pixels at 15 twips per pixel, and stored in twips.
    c->Move(left * 15, top * 15, width * 15, height * 15);
    // The order of m_controls is creation order, and control() returns the first match in it.
    m_controls.append(c);
    return c;
}

ImageArray frmMain::makeArray(const QString &name, int count)
{
    // Slots are numbered from 1 to count and start at zero size; callers move them afterwards or
    // leave that to the layout.
    ImageArray a;
    for (int i = 1; i <= count; ++i)
        a.add(make(name, 0, 0, 0, 0, i));
    return a;
}

FormControl *frmMain::control(const QString &name, int index) const
{
    // A linear search over every control made by make. It returns nullptr when no control has that
    // name and index.
    for (FormControl *c : m_controls) {
        if (c->Index == index && c->objectName() == name)
            return c;
    }
    return nullptr;
}

void frmMain::buildControls()
{
    // Frames first, so that the slots, captions and arrows lie over them.
    imgFraFam = make(QStringLiteral("imgFraFam"), 0, 0, 792, 94);
    imgfraOBJ = make(QStringLiteral("imgfraOBJ"), 0, 0, 689, 98);
    imgfraCestino = make(QStringLiteral("imgfraCestino"), 0, 0, 101, 98);
    imgfraEvent = make(QStringLiteral("imgfraEvent"), 0, 0, 269, 226);
    imgfraEventSTOP = make(QStringLiteral("imgfraEventSTOP"), 0, 0, 250, 226);
    imgfraIF = make(QStringLiteral("imgfraIF"), 0, 0, 269, 226);
    imgfraACT = make(QStringLiteral("imgfraACT"), 0, 0, 792, 112);
    imgfraNOTIF = make(QStringLiteral("imgfraNOTIF"), 868, 474, 188, 229);
    imgfraACTELSE = make(QStringLiteral("imgfraACTELSE"), 4, 712, 758, 96);
    imgfraOPE = make(QStringLiteral("imgfraOPE"), 0, 0, 250, 65);
    // The operator frame is built but kept out of sight.
    imgfraOPE->hide();

    // Chrome.
    imgCaption = make(QStringLiteral("imgCaption"), 0, 0, 809, 20);
    lblCaption = make(QStringLiteral("lblCaption"), 10, 2, 175, 16);
    lblDescriScript = make(QStringLiteral("lblDescriScript"), 190, 2, 480, 16);
    imgEnd = make(QStringLiteral("imgEnd"), 780, 2, 18, 18);
    Picture1 = make(QStringLiteral("Picture1"), 682, 0, 105, 22);

    // Hidden pictures and the resource check.
    imgNoImg = make(QStringLiteral("imgNoImg"), 0, 0, 40, 40);
    imgNoOpe = make(QStringLiteral("imgNoOpe"), 0, 0, 32, 16);
    imgDrag = make(QStringLiteral("imgDrag"), 0, 0, 32, 32);
    imgStop = make(QStringLiteral("imgStop"), 0, 0, 32, 32);
    Command1 = make(QStringLiteral("Command1"), 0, 0, 81, 25);
    // These pictures serve as sources for other controls and are never shown themselves.
    for (FormControl *c : {imgNoImg, imgNoOpe, imgDrag, imgStop, Command1})
        c->hide();

    // Family palette.
    Label6 = make(QStringLiteral("Label6"), 0, 0, 54, 13);
    imgLeftFAM = make(QStringLiteral("imgLeftFAM"), 0, 0, 20, 20);
    imgRightFAM = make(QStringLiteral("imgRightFAM"), 0, 0, 20, 20);
    lblFam = makeArray(QStringLiteral("lblFam"), 10);
    imgFam = makeArray(QStringLiteral("imgFam"), 10);
    // Move takes twips, so 600 by 600 is 40 by 40 pixels at 15 twips per pixel.
    for (FormControl *c : imgFam)
        c->Move(0, 0, 600, 600);

    // Object palette.
    Label8 = make(QStringLiteral("Label8"), 0, 0, 41, 13);
    imgLeftObj = make(QStringLiteral("imgLeftObj"), 0, 0, 20, 20);
    imgRightObj = make(QStringLiteral("imgRightObj"), 664, 0, 20, 20);
    lblObj = makeArray(QStringLiteral("lblObj"), 8);
    imgObj = makeArray(QStringLiteral("imgObj"), 8);
    for (FormControl *c : imgObj)
        c->Move(0, 0, 600, 600);

    // Bin.
    Label10 = make(QStringLiteral("Label10"), 0, 0, 48, 13);
    imgCestino = make(QStringLiteral("imgCestino"), 725, 170, 40, 40);
    imgCestino->hide();

    // Operator palette: out of sight but for its arrows.
    Label1 = make(QStringLiteral("Label1"), 0, 0, 69, 16);
    imgOpe = makeArray(QStringLiteral("imgOpe"), 2);
    lblOpe = makeArray(QStringLiteral("lblOpe"), 2);
    // Sizes here are written as pixels times 15, because Move takes twips directly, unlike make.
    for (FormControl *c : imgOpe)
        c->Move(0, 0, 32 * 15, 16 * 15);
    for (FormControl *c : lblOpe)
        c->Move(0, 0, 81 * 15, 33 * 15);
    imgUpOpe = make(QStringLiteral("imgUpOpe"), 496, 264, 22, 20);
    imgDWNOpe = make(QStringLiteral("imgDWNOpe"), 496, 262, 22, 20);
    // Only the operator arrows stay visible in this palette.
    for (FormControl *c : {Label1, imgOpe(1), imgOpe(2), lblOpe(1), lblOpe(2)})
        c->hide();

    // Start triggers.
    Label5 = make(QStringLiteral("Label5"), 0, 0, 99, 13);
    imgTrigger = makeArray(QStringLiteral("imgTrigger"), 3);
    lblTrigger = makeArray(QStringLiteral("lblTrigger"), 3);
    imgOPETrigger = makeArray(QStringLiteral("imgOPETrigger"), 2);
    for (FormControl *c : imgTrigger)
        c->Move(28 * 15, 0, 600, 600);
    for (FormControl *c : lblTrigger)
        c->Move(0, 0, 159 * 15, 51 * 15);
    for (FormControl *c : imgOPETrigger)
        c->Move(0, 0, 32 * 15, 16 * 15);
    imgUpTrigger = make(QStringLiteral("imgUpTrigger"), 0, 0, 20, 20);
    imgDWNTrigger = make(QStringLiteral("imgDWNTrigger"), 0, 0, 20, 20);

    // Stop triggers.
    Label9 = make(QStringLiteral("Label9"), 0, 0, 55, 13);
    imgTriggerSTOP = makeArray(QStringLiteral("imgTriggerSTOP"), 3);
    lblTriggerSTOP = makeArray(QStringLiteral("lblTriggerSTOP"), 3);
    for (FormControl *c : imgTriggerSTOP)
        c->Move(0, 0, 600, 600);
    for (FormControl *c : lblTriggerSTOP)
        c->Move(0, 0, 165 * 15, 51 * 15);
    imgUpTriggerSTOP = make(QStringLiteral("imgUpTriggerSTOP"), 0, 0, 20, 20);
    imgDWNTriggerSTOP = make(QStringLiteral("imgDWNTriggerSTOP"), 0, 0, 20, 20);

    // Conditions that must hold.
    Label4 = make(QStringLiteral("Label4"), 0, 0, 42, 13);
    imgCondOK = makeArray(QStringLiteral("imgCondOK"), 3);
    lblCondOK = makeArray(QStringLiteral("lblCondOK"), 3);
    imgOPEOK = makeArray(QStringLiteral("imgOPEOK"), 2);
    for (FormControl *c : imgCondOK)
        c->Move(554 * 15, 0, 600, 600);
    for (FormControl *c : lblCondOK)
        c->Move(0, 0, 159 * 15, 51 * 15);
    for (FormControl *c : imgOPEOK)
        c->Move(0, 0, 32 * 15, 16 * 15);
    imgUpCondOK = make(QStringLiteral("imgUpCondOK"), 0, 0, 20, 20);
    imgDWNCondOK = make(QStringLiteral("imgDWNCondOK"), 0, 0, 20, 20);

    // Conditions that must not hold: beyond the right edge.
    Label3 = make(QStringLiteral("Label3"), 927, 486, 70, 16);
    shpOpeSKO = make(QStringLiteral("shpOpeSKO"), 874, 528, 61, 101);
    shpOpeIKO = make(QStringLiteral("shpOpeIKO"), 874, 592, 61, 101);
    imgCondKO = makeArray(QStringLiteral("imgCondKO"), 3);
    lblCondKO = makeArray(QStringLiteral("lblCondKO"), 3);
    imgOPEKO = makeArray(QStringLiteral("imgOPEKO"), 2);
    // The three KO slots stack 64 px apart, with tops at 518, 582 and 646. Their two operator
    // images sit between them at 550 and 614.
    for (int k = 1; k <= 3; ++k) {
        imgCondKO(k)->Move(892 * 15, (518 + (k - 1) * 64) * 15, 32 * 15, 32 * 15);
        lblCondKO(k)->Move(926 * 15, (518 + (k - 1) * 64) * 15, 93 * 15, 51 * 15);
    }
    for (int k = 1; k <= 2; ++k)
        imgOPEKO(k)->Move(874 * 15, (550 + (k - 1) * 64) * 15, 32 * 15, 32 * 15);
    // These arrows are hidden again further down, with the other arrows of the three-slot areas.
    imgUpCondKO = make(QStringLiteral("imgUpCondKO"), 1025, 518, 22, 20);
    imgDWNCondKO = make(QStringLiteral("imgDWNCondKO"), 1025, 664, 22, 20);

    // Actions.
    Label7 = make(QStringLiteral("Label7"), 0, 0, 37, 13);
    lblStepACT = makeArray(QStringLiteral("lblStepACT"), 10);
    imgICOStepACT = makeArray(QStringLiteral("imgICOStepACT"), 10);
    for (FormControl *c : imgICOStepACT)
        c->Move(0, 0, 600, 600);
    imgLeftACT = make(QStringLiteral("imgLeftACT"), 0, 0, 20, 20);
    imgRightACT = make(QStringLiteral("imgRightACT"), 0, 0, 20, 20);
    // The repeat and restart boxes are FormCheck, not FormControl, so they stay outside
    // m_controls.
    chkRepeatACT = new FormCheck(this, QStringLiteral("chkRepeatACT"));
    chkRepeatACT->Move(0, 0, 15 * 15, 16 * 15);
    chkRestart = new FormCheck(this, QStringLiteral("chkRestart"));
    chkRestart->Move(0, 0, 15 * 15, 16 * 15);
    Label11 = make(QStringLiteral("Label11"), 0, 0, 70, 13);
    Label12 = make(QStringLiteral("Label12"), 0, 0, 175, 13);

    // Alternative actions: below the bottom edge.
    Label2 = make(QStringLiteral("Label2"), 347, 784, 72, 16);
    imgICOStepACTELSE = makeArray(QStringLiteral("imgICOStepACTELSE"), 10);
    lblStepACTElse = makeArray(QStringLiteral("lblStepACTElse"), 10);
    // The image of slot k sits at 44 + (k - 1) * 72 px, so slot 3 is at 188. Slot 1 is 2 px lower
    // than the rest. Caption 1 is at 27, and caption k from 2 on is at 100 + (k - 2) * 72.
    for (int k = 1; k <= 10; ++k) {
        imgICOStepACTELSE(k)->Move((44 + (k - 1) * 72) * 15, (k == 1 ? 748 : 746) * 15, 32 * 15, 32 * 15);
        lblStepACTElse(k)->Move((k == 1 ? 27 : 100 + (k - 2) * 72) * 15, 716 * 15, 65 * 15, 29 * 15);
    }
    imgLeftACTELSE = make(QStringLiteral("imgLeftACTELSE"), 10, 749, 20, 22);
    imgRightACTELSE = make(QStringLiteral("imgRightACTELSE"), 736, 749, 20, 22);

    // Insertion markers: placed while dragging.
    lnCondOK = make(QStringLiteral("lnCondOK"), 0, 0, 40, 4);
    lnPosACT = make(QStringLiteral("lnPosACT"), 0, 0, 4, 40);
    // Both markers are red bars that stay hidden until a drag places them; the step dialogs hide
    // them again through the hider set in formLoad.
    for (FormControl *c : {lnCondOK, lnPosACT}) {
        c->setStyleSheet(QStringLiteral("background: #c00000;"));
        c->hide();
    }

    // Scroll arrows of the three- and ten-slot areas start hidden, but for the action arrows.
    for (FormControl *c : {imgUpTrigger, imgDWNTrigger, imgUpTriggerSTOP, imgDWNTriggerSTOP, imgUpCondOK,
                           imgDWNCondOK, imgUpCondKO, imgDWNCondKO})
        c->hide();

    // Captions by label id: the localisation puts the texts in.
    const std::pair<FormControl *, int> captions[] = {
        {Label6, 1631}, {Label8, 1632}, {Label1, 1633}, {Label5, 1634},  {Label9, 1635}, {Label4, 1636},
        {Label3, 1637}, {Label7, 1638}, {Label2, 1639}, {Label11, 1642}, {Label12, 1643}};
    // Each area caption carries its label id as the "tag" property.
    for (const auto &[c, id] : captions)
        c->setProperty("tag", QString::number(id));
    // The bin label shows four spaces and has no label id.
    Label10->setText(QStringLiteral("    "));

    // Slot captions wrap their text; the area captions stay on one line.
    for (const ImageArray *a : {&lblFam, &lblObj, &lblStepACT, &lblTrigger, &lblTriggerSTOP, &lblCondOK,
                                &lblCondKO, &lblStepACTElse, &lblOpe}) {
        for (FormControl *c : *a)
            c->setWordWrap(true);
    }
    for (const ImageArray *a :
         {&imgFam, &imgObj, &imgICOStepACT, &imgTrigger, &imgTriggerSTOP, &imgCondOK, &imgCondKO,
          &imgICOStepACTELSE, &imgOpe, &imgOPEOK, &imgOPEKO, &imgOPETrigger}) {
        for (FormControl *c : *a)
            c->setScaledContents(true);
    }
    // The caption bar goes below every other control, so the chrome captions and buttons drawn
    // over it stay visible.
    imgCaption->lower();
}

void frmMain::formLoad()
{
    // 1. Texts from labels; the message list is filled.
    Labels::LocalizeForm(this);
    // 2. Layout.
    ReposAll();
    // 3. The family palette starts on its first family.
    g().selectedFamily = 0;
    // 4. Area codes, in this order.
    imgfraIF->Tag = QStringLiteral("4");
    // The trigger code turns these Tags into area codes with stepNumber(frame->Tag). A new start
    // trigger is stored with area 3 and a stop trigger with area 6.
    imgfraEvent->Tag = QStringLiteral("3");
    imgfraACT->Tag = QStringLiteral("5");
    imgfraEventSTOP->Tag = QStringLiteral("6");
    imgfraACTELSE->Tag = QStringLiteral("0");
    imgfraNOTIF->Tag = QStringLiteral("0");
    // 5. Marker sizes.
    lnPosACT->setWidth(px(4));
    lnPosACT->setHeight(imgICOStepACT(1)->Height());
    lnPosACT->setTop(imgICOStepACT(1)->Top());
    lnCondOK->setWidth(imgCondOK(1)->Width());
    lnCondOK->setHeight(py(4));

    // The document's hooks: redraw, the message owner; the step dialogs hide the markers.
    ScenarioDocument &doc = ScenarioDocument::instance();
    // The hooks live in the shared document and can outlive the window. Each one checks the
    // QPointer first, so after destruction a hook does nothing, or returns an empty name.
    QPointer<frmMain> self(this);
    doc.presetApp = [self] {
        if (!self)
            return;
        self->lblDescriScript->setText(ScenarioDocument::instance().description());
        self->PresetApp();
    };
    // The document uses the window as parent for its dialogs; the destructor clears this again.
    doc.dialogParent = this;
    doc.askSaveFileName = [self] { return self ? self->askSaveFileName() : QString(); };
    ScenarioMarkers::setHider([self] {
        if (!self)
            return;
        self->lnCondOK->hide();
        self->lnPosACT->hide();
    });
    // The window is not being dragged by its caption at start.
    WindowMoving = false;
}

// ----- rows and the scenario file: the shared document does the work -----------------------

bool frmMain::DeletePRJ(const QString &TableIn, qint32 IDIn, const QString &TableOPE)
{
    // These row operations pass straight through to WorkingTables, which does all the work.
    return WorkingTables::DeletePRJ(TableIn, IDIn, TableOPE);
}

bool frmMain::DeleteOPE(const QString &TableIn, qint32 ID_OPE, qint32 ID1, qint32 ID2)
{
    return WorkingTables::DeleteOPE(TableIn, ID_OPE, ID1, ID2);
}

bool frmMain::InsertIntoOPE(const QString &TableIn, qint32 ID_OPE, qint32 &ID1, qint32 ID2)
{
    return WorkingTables::InsertIntoOPE(TableIn, ID_OPE, ID1, ID2);
}

bool frmMain::InsertIntoPRJ(const WorkingTables::ElementArgs &args, qint32 &IDOUT)
{
    return WorkingTables::InsertIntoPRJ(args, IDOUT);
}

namespace {
// The repeat and restart boxes hold the scenario-wide flags; a new or newly read scenario starts
// with both clear (the action loader ticks them from the rows).
void clearActionFlags(FormCheck *repeat, FormCheck *restart)
{
    for (FormCheck *c : {repeat, restart}) {
        // The blocker stops setChecked from sending toggled, so clearing the boxes does not act as
        // a user change.
        const QSignalBlocker block(c);
        c->setChecked(false);
    }
}
} // namespace

bool frmMain::LoadPrj(const QString &FileIn)
{
    // Flags and save state are reset before the read. The description label is set even when the
    // read fails, but the caption changes only on success.
    clearActionFlags(chkRepeatACT, chkRestart);
    ScenarioDocument &doc = ScenarioDocument::instance();
    m_lastSaveWritten = false;
    m_writtenSinceRead = false;
    const bool ok = doc.LoadPrj(FileIn);
    lblDescriScript->setText(doc.description());
    if (ok)
        lblCaption->setText(doc.caption());
    return ok;
}

void frmMain::NewFile()
{
    clearActionFlags(chkRepeatACT, chkRestart);
    // A new scenario starts with no file written in this session.
    m_lastSaveWritten = false;
    m_writtenSinceRead = false;
    ScenarioDocument::instance().NewFile();
    lblDescriScript->setText(ScenarioDocument::instance().description());
}

void frmMain::SaveAs(bool ForceAs)
{
    ScenarioDocument &doc = ScenarioDocument::instance();
    doc.setDescription(lblDescriScript->text());
    // The flag is forced to true before the save, so a false flag afterwards can only mean the
    // document wrote the file. Example: on an unchanged scenario, a cancel puts back false and
    // sets m_lastSaveWritten to false.
    const bool before = g().scenarioModified;
    m_saveCancelled = false;
    // The document clears the flag only when it wrote the file.
    g().scenarioModified = true;
    // During the save, the document may call askSaveFileName through its hook, which sets
    // m_saveCancelled on an empty path.
    doc.SaveAs(ForceAs);
    if (m_saveCancelled) {
        g().scenarioModified = before;
        m_lastSaveWritten = false;
    } else {
        m_lastSaveWritten = !g().scenarioModified;
    }
    // A later cancelled or failed save leaves this file as it was written.
    if (m_lastSaveWritten)
        m_writtenSinceRead = true;
}

QString frmMain::askSaveFileName()
{
    EditorFileDialog::Request r;
    r.save = true;
    r.title = Labels::message(11);
    r.filter = QStringLiteral("File RlScript (*.rsx) |*.rsx|");
    // The flags value is passed as it stands to the file dialog request.
    r.flags = 532486;
    const QString path = EditorFileDialog::show(this, r);
    // An empty path from the dialog counts as a cancel for the SaveAs in progress.
    m_saveCancelled = path.isEmpty();
    return path;
}

bool frmMain::WriteRecordSet(const QString &TableIn, QString &ERROUT, QIODevice &Numfile)
{
    // Reading and writing record sets are done entirely by the shared document.
    return ScenarioDocument::instance().WriteRecordSet(TableIn, ERROUT, Numfile);
}

bool frmMain::GetRecordSet(RowSet &rsRecordset, const QString &TableIn, QString &ERROUT,
                           const QString &RSFilename)
{
    return ScenarioDocument::instance().GetRecordSet(rsRecordset, TableIn, ERROUT, RSFilename);
}

bool frmMain::SaveAttempted() const
{
    // Whether a save was attempted is tracked by the document, not by the window.
    return ScenarioDocument::instance().saveAttempted();
}

QString frmMain::description() const
{
    return lblDescriScript->text();
}

void frmMain::setDescription(const QString &text)
{
    // The label and the document are both updated, so SaveAs and PresetApp show the same text.
    lblDescriScript->setText(text);
    ScenarioDocument::instance().setDescription(text);
}

// ----- the window of the running editor ------------------------------------------------------

namespace ScenarioWindowHost {

namespace {
QPointer<frmMain> &instanceRef()
{
    // A function-local static, so there is one pointer for the whole editor. QPointer turns null
    // by itself once the window is deleted.
    static QPointer<frmMain> window;
    return window;
}

// The host's view of the window: every call goes to the one loaded window (loading it when a
// caller needs it, as a reference to an unloaded window does).
class Handle final : public IScenarioWindow
{
public:
    void load() override { ScenarioWindowHost::load(); }
    void unload() override { ScenarioWindowHost::unload(); }
    // Every call goes through load, so a Handle never holds a pointer of its own and always
    // reaches the current window.
    bool LoadPrj(const QString &file) override { return ScenarioWindowHost::load()->LoadPrj(file); }
    void showModal(QWidget *owner) override
    {
        frmMain *w = ScenarioWindowHost::load();
        // The window is moved under the owner while keeping its own window flags. Example: the
        // frameless dialog flags set in the constructor stay in place.
        if (owner && w->parentWidget() != owner)
            w->setParent(owner, w->windowFlags());
        w->setWindowModality(Qt::ApplicationModal);
        w->exec();
        // When the window marks itself unloaded during exec, the host's window is destroyed after
        // exec returns.
        if (w->isUnloaded())
            ScenarioWindowHost::unload();
    }
};
} // namespace

frmMain *current()
{
    return instanceRef().data();
}

frmMain *load()
{
    // The window is made only when none exists, so repeated loads return the same window.
    if (!instanceRef())
        instanceRef() = new frmMain();
    return instanceRef().data();
}

void unload()
{
    if (frmMain *w = instanceRef().data()) {
        // The pointer is cleared before the delete, so current() and load() called during
        // destruction do not see a half-destroyed window.
        instanceRef() = nullptr;
        w->hide();
        delete w;
    }
}

void install()
{
    // Each request from the factory gets a new Handle, but all of them reach the same window
    // through load.
    EditorWindows::setScenarioWindowFactory([] { return std::make_unique<Handle>(); });
}

} // namespace ScenarioWindowHost
