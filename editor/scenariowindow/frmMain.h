#pragma once

#include "editor/compilerun/WorkingTables.h"
#include "editor/host/EditorDialog.h"
#include "editor/host/EditorWindows.h"
#include "editor/scenariowindow/FormControls.h"
#include "platform/db/RowSet.h"

#include <QDialog>
#include <QHash>
#include <QPointF>
#include <functional>

class QIODevice;
class QLineEdit;
class QMenu;
class QMenuBar;
class QAction;
class QTimer;

// The scenario window: a borderless window of fixed size (800 x 586 pixels) that edits one
// scenario held in the working tables. Palettes of catalogue families, objects and operators lie
// above the areas of start triggers, stop triggers, conditions and actions; two more areas (the
// conditions that must not hold, the alternative actions) exist outside the visible surface.
//
// Every control is a public member under its name; control arrays are numbered from 1. A filled
// slot's image Tag holds the 1-based position of its row, its caption's Tag the row's ID; slot
// 1's image Tag is the area's scroll position. Positions are in twips.
class frmMain : public QDialog
{
    Q_OBJECT
public:
    explicit frmMain(QWidget *parent = nullptr);
    ~frmMain() override;

    // ===== public members =======================================================================
    bool DeletePRJ(const QString &TableIn, qint32 IDIn, const QString &TableOPE);
    bool DeleteOPE(const QString &TableIn, qint32 ID_OPE, qint32 ID1, qint32 ID2);
    bool InsertIntoOPE(const QString &TableIn, qint32 ID_OPE, qint32 &ID1, qint32 ID2);
    bool InsertIntoPRJ(const WorkingTables::ElementArgs &args, qint32 &IDOUT);
    void LoadFile();
    // -1 a project description (the path receives it), 0 not one, 1 no file chosen.
    qint32 OpenPrj(QString &PathIn);
    void LoadOperatori(qint32 FromOpe);
    void LoadObject(qint32 FromObj);
    void LoadFamiglie(qint32 FromFam);
    void LoadCondOK(qint32 FromCondOK);
    bool LoadPrj(const QString &FileIn);
    void LoadTrigger(qint32 FromTrigger);
    void LoadTriggerSTOP(qint32 FromTriggerSTOP);
    void LoadStepACT(qint32 FromStepACT);
    void LoadStepACTELSE(qint32 FromStepACTELSE);
    void LoadCondKO(qint32 FromCondko);
    void NewFile();
    void PresetApp();
    void RebuildOrder(const QString &TableIn, qint32 idFrom, qint32 IDTo, bool OnlyUpdate);
    void SaveAs(bool ForceAs);
    bool WriteRecordSet(const QString &TableIn, QString &ERROUT, QIODevice &Numfile);
    bool GetRecordSet(RowSet &rsRecordset, const QString &TableIn, QString &ERROUT,
                      const QString &RSFilename);
    void ActiveBar21_ToolClick(const QString &toolName);
    bool AutoStart();
    void DRAGDROPACT(QWidget *Source, double x, double Y, qint32 Destico);
    void ReposAll();

    // ===== window state =========================================================================
    bool SaveAttempted() const;
    // Whether the last save since the scenario was read in wrote its file.
    bool lastSaveWritten() const { return m_lastSaveWritten; }
    // Whether any save since the scenario was read in (LoadPrj) or started (NewFile) wrote its
    // file: the closing compiles the file then.
    bool writtenSinceRead() const { return m_writtenSinceRead; }
    bool WindowMoving = false;
    double MoveStartX = 0;
    double MoveStartY = 0;
    double HalfGapACT = 0;
    double HalfGapCondOK = 0;
    qint32 DragIDCondOK = 0;
    qint32 DragIDStepACT = 0;
    // The row ID of the element of any area whose drag started last (0 for a palette item);
    // the deleting drops take it, since the source's slot may show another row by then.
    qint32 DragRowID = 0;
    // Hover scrolling: true while that arrow's stepping runs.
    bool AutoScrollDWNCondOK = false;
    bool AutoScrollUpCondOK = false;
    bool AutoScrollLeftACT = false;
    bool AutoScrollRightACT = false;

    // ===== controls =============================================================================
    // Chrome.
    FormControl *imgCaption, *lblCaption, *imgEnd, *Picture1, *lblDescriScript;
    QMenuBar *ActiveBar21 = nullptr;
    BarModel &bar() { return m_bar; }
    // Hidden pictures: missing picture, missing operator, drag welcome, drag refused; the resource
    // check button.
    FormControl *imgNoImg, *imgNoOpe, *imgDrag, *imgStop, *Command1;
    // Family palette.
    FormControl *imgFraFam, *Label6, *imgLeftFAM, *imgRightFAM;
    ImageArray imgFam, lblFam;
    // Object palette.
    FormControl *imgfraOBJ, *Label8, *imgLeftObj, *imgRightObj;
    ImageArray imgObj, lblObj;
    // Bin.
    FormControl *imgfraCestino, *Label10, *imgCestino;
    // Operator palette (out of sight but for its arrows).
    FormControl *imgfraOPE, *Label1, *imgUpOpe, *imgDWNOpe;
    ImageArray imgOpe, lblOpe;
    // Start triggers.
    FormControl *imgfraEvent, *Label5, *imgUpTrigger, *imgDWNTrigger;
    ImageArray imgTrigger, lblTrigger, imgOPETrigger;
    // Stop triggers.
    FormControl *imgfraEventSTOP, *Label9, *imgUpTriggerSTOP, *imgDWNTriggerSTOP;
    ImageArray imgTriggerSTOP, lblTriggerSTOP;
    // Conditions that must hold.
    FormControl *imgfraIF, *Label4, *imgUpCondOK, *imgDWNCondOK, *lnCondOK;
    ImageArray imgCondOK, lblCondOK, imgOPEOK;
    // Conditions that must not hold (outside the visible surface).
    FormControl *imgfraNOTIF, *Label3, *imgUpCondKO, *imgDWNCondKO, *shpOpeSKO, *shpOpeIKO;
    ImageArray imgCondKO, lblCondKO, imgOPEKO;
    // Actions.
    FormControl *imgfraACT, *Label7, *imgLeftACT, *imgRightACT, *lnPosACT, *Label11, *Label12;
    ImageArray imgICOStepACT, lblStepACT;
    FormCheck *chkRepeatACT, *chkRestart;
    // Alternative actions (outside the visible surface).
    FormControl *imgfraACTELSE, *Label2, *imgLeftACTELSE, *imgRightACTELSE;
    ImageArray imgICOStepACTELSE, lblStepACTElse;

    // Every control by name and index (index 0 for a single control); null when none.
    FormControl *control(const QString &name, int index = 0) const;
    QList<FormControl *> allControls() const { return m_controls; }

    // ===== lifecycle ============================================================================
    // The unload: the save question, and the silent compile after a save. False when cancelled
    // (the window stays). The window's close (imgEnd, mnuesci, the system's close) runs it.
    bool unloadWindow();
    bool isUnloaded() const { return m_unloaded; }
    // Caption drag (positions in the caption control's coordinates, twips).
    void captionMouseDown(Qt::MouseButton button, double x, double y);
    void captionMouseMove(double x, double y);
    void captionMouseUp();
    // Edits the description (the name dialog).
    void editDescription();

    // The geometry of every control: "name(index) left top width height" in pixels of the
    // window, one line each, in creation order; the window itself first.
    QStringList geometryDump() const;

    // ===== scrolling ============================================================================
    // Click of a scroll arrow of an area (by the arrow's name); the palettes' arrows are not here.
    void arrowClick(const QString &arrowName);
    // The drag-over entry point of the four self-scrolling arrows (imgDWNCondOK, imgUpCondOK,
    // imgLeftACT, imgRightACT): state 0 enter, 1 leave, 2 over.
    void arrowDragOver(const QString &arrowName, int state);
    // A mouse release over, or a drop on, one of those arrows: ends its stepping.
    void arrowMouseUp(const QString &arrowName);
    // One step of hover stepping (the tick of the arrow's timer, every 500 ms).
    void hoverTick(const QString &arrowName);
    // Whether the arrow's hover stepping is running.
    bool hoverRunning(const QString &arrowName) const;
    // The numeric value of a slot image's Tag (0 when empty).
    static qint32 tagValue(const FormControl *c);
    // Hover stepping interval in milliseconds (500).
    static constexpr int kHoverStepMs = 500;

    // ===== hooks for tests and hosts ============================================================
    // The open dialog of LoadFile/OpenPrj (EditorFileDialog by default) and the modal show of the
    // description dialog are those of the host; tests install EditorFileDialog::setHandler.
    // The caption text of the description label.
    QString description() const;
    void setDescription(const QString &text);

    // == palettes and drawing ==
    // The family slots' picture names (index 1..10): the normal picture and the selected one.
    QString famPicture[11], famPictureSel[11];
    // Shows a picture file in an image (kind 0: imgNoImg, kind 1: imgNoOpe when the file is
    // missing; the folder alone empties the image). File names are matched ignoring case.
    void SetImagePicture(FormControl *img, const QString &path, qint32 kind);
    // The picture file name of a WHAT resource, "noimg.gif" when it has none or it is missing.
    QString GetResourceImage(qint32 idResCosa);
    // Sets an object's six area flags from its catalogue row.
    void LoadObjectAreas(struct Oggetto &obj);
    // Click of a family slot; click of a palette arrow (imgLeftFAM ... imgDWNOpe).
    void imgFam_Click(int index);
    void paletteArrowClick(const QString &arrowName);
    // The hidden resource check: fills in missing catalogue pictures with the placeholder.
    void Command1_Click();
    // The catalogue picture names the check could not fill in.
    QStringList checkResources();
    // A path in the picture folder; the file at a path, found ignoring the name's letter case
    // ("" when there is none).
    static QString pictureFolderPath(const QString &name);
    static QString findPictureFile(const QString &path);
    // The selected picture of a family picture: base name, "p.", extension.
    static QString selectedPictureName(const QString &picture);

private:
    struct SlotText
    {
        QString caption;
        QString tip;
    };
    // One area as its loader draws it.
    struct AreaDrawing
    {
        QString table;
        const ImageArray *images = nullptr;
        const ImageArray *captions = nullptr;
        FormControl *arrowBack = nullptr;
        FormControl *arrowForward = nullptr;
        std::function<SlotText(const RowSet &, int)> text;
        std::function<void()> before;                     // after the Tags are cleared
        std::function<void(const RowSet &, int)> eachRow; // every row read but a last slot's
        std::function<void()> afterRows;                  // after the rows are drawn
    };
    static AreaDrawing areaOf(const QString &table, const ImageArray &images, const ImageArray &captions,
                              FormControl *arrowBack, FormControl *arrowForward);
    qint32 drawArea(const AreaDrawing &area, qint32 from);
    void fillSlot(const AreaDrawing &area, const RowSet &rs, int row, qint32 position, int k);
    void drawOperatorIcons(bool ifArea);
    SlotText triggerText(const RowSet &rs, int row, const QString &table);
    SlotText condOKText(const RowSet &rs, int row);
    SlotText actionText(const RowSet &rs, int row);
    static SlotText plainText(const RowSet &rs, int row);
    void clearFreePaletteSlots(const ImageArray &images, const ImageArray &captions);
    static QCursor customPointer();

public:

    // == drag mechanics, markers, deleting ==
    // The window's own control drag: every area, slot, caption, arrow and palette is a target.
    class ControlDrag *drag = nullptr;
    // The columns of the drag feedback: the six areas and the window background.
    enum DragArea { daEvent, daEventSTOP, daIF, daNOTIF, daACT, daACTELSE, daBackground };
    // Whether an area welcomes the dragged control (feedback only: every drop decides again).
    bool dragWelcome(DragArea area, const struct DragSource &Source) const;
    // The drag icon: imgDrag for a welcome drop, imgStop otherwise.
    void setDragFeedback(bool welcome);
    // A slot holds an element when its image shows a picture.
    static bool holdsElement(const FormControl *slot);
    // Mouse on a slot: any button on a filled slot starts a drag; the pick-up pointer.
    void slotMouseDown(FormControl *slot);
    void slotMouseMove(FormControl *slot);
    // At every drag start: keeps the dragged element's row ID (DragRowID, and DragIDCondOK or
    // DragIDStepACT for the if and action areas).
    void keepDragRow(const DragSource &Source);
    // Drag-over of the areas, of the condition and action slots and captions (x, y in the
    // receiving control's twips; state 0 enter, 1 leave, 2 over).
    void areaDragOver(DragArea area, const DragSource &Source, double X, double Y, int State);
    void imgfraIF_DragOver(const DragSource &Source, double X, double Y, int State);
    void imgfraACT_DragOver(const DragSource &Source, double X, double Y, int State);
    void condSlotDragOver(int Index, const DragSource &Source, double X, double Y, int State);
    void actSlotDragOver(int Index, const DragSource &Source, double X, double Y, int State);
    // The insertion bars for a landing at a condition or action slot (slot is not changed).
    void PlaceCondMarker(qint16 &slot, const DragSource &Source, double x, double y, int State);
    void PlaceActMarker(qint16 &slot, const DragSource &Source, double x, double y, int State);
    // Deleting: the bin, the object palette and the operator palette.
    void imgCestino_DragOver(const DragSource &Source, double X, double Y, int State);
    void imgfraOBJ_DragOver(const DragSource &Source, double X, double Y, int State);
    void imgfraOPE_DragOver(const DragSource &Source, double X, double Y, int State);
    void imgfraOBJ_DragDrop(const DragSource &Source, double X, double Y);
    void imgfraOPE_DragDrop(const DragSource &Source, double X, double Y);
    void setupDeleting();

    // == triggers, conditions, reordering ==
    // Drops on the trigger areas (a palette object becomes a trigger) and the trigger edits.
    void imgfraEvent_DragDrop(const struct DragSource &Source, double X, double Y);
    void imgfraEventSTOP_DragDrop(const struct DragSource &Source, double X, double Y);
    void imgTrigger_DblClick(int Index);
    void imgTriggerSTOP_DblClick(int Index);
    // Drops on the condition areas: new conditions, operator links, moves within the if area.
    void imgfraIF_DragDrop(const struct DragSource &Source, double X, double Y);
    void DragDropCondOK(const struct DragSource &Source, double X, double Y, qint32 &IDTarget);
    void imgCondOK_DragDrop(int Index, const struct DragSource &Source, double X, double Y);
    void imgOPEOK_DragDrop(int Index, const struct DragSource &Source, double X, double Y);
    void imgfraNOTIF_DragDrop(const struct DragSource &Source, double X, double Y);
    // Edits of a condition, and the operator between two if conditions.
    void imgCondOK_DblClick(int Index);
    void imgCondKO_DblClick(int Index);
    void imgOPEOK_DblClick(int Index);
    // The exchange with the step dialogs that triggers and conditions share.
    static constexpr int kStepAreaLimit = 20; // rows of a trigger area and of the if area
    static constexpr int kStepDescriptionLength = 20;
    // A Tag or caption read as a whole number; 0 when it holds none.
    static qint32 stepNumber(const QString &text);
    // The WHO key a step dialog leaves in its lblChi.
    static QString stepChi(const QLabel *lblChi);
    // The element row of a working table by ID (empty when there is none).
    static RowSet stepReadRow(const QString &table, qint32 id);
    // Selects the stored WHAT, WHERE, level and interface address, in this order.
    static void stepPrefillLists(class frmProp &dialog, const RowSet &row);
    // Limits what the user types in a filled description box: a stored text longer than the
    // limit stays whole (an untouched box writes it back as it was); it can be shortened, not
    // lengthened.
    static void stepLimitDescription(QLineEdit *box, int limit);
    // Puts the row's PARAM_1..PARAM_5 into the dialog's parameter controls.
    static void stepWriteParams(class frmProp &dialog, qint32 whichObj, const RowSet &row);
    // The element as the confirmed property dialog gives it (parameters read when asked).
    static WorkingTables::ElementArgs stepFromProp(class frmProp &dialog, const QString &table,
                                                   qint32 whichObj, bool readParams);
    // The message of an area that already holds its 20 elements.
    void stepAreaFull();

    // == actions and parameters ==
    // Adds an else action: the palette object `Source` dropped on the else area takes the place
    // of the row `Destico` (0: after the last one).
    void DragDropActElse(QWidget *Source, double x, double Y, qint32 Destico);
    // Drops on the actions frame (X, Y in the frame's twips) and on action slot k (its image or
    // caption): a palette object is added there, a dragged action step moves there.
    void actFrameDrop(QWidget *Source, double X, double Y);
    void actSlotDrop(int k, QWidget *Source, double X, double Y);
    // A drop on else slot k: a palette object is added there, a dragged else action moves there.
    void actElseSlotDrop(int k, QWidget *Source, double X, double Y);
    // Double-click on a step's slot image: the step is edited in the property dialog.
    void editStepACT(int Index);
    void editStepACTElse(int Index);

    // == end of owner blocks ==

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    FormControl *make(const QString &name, double left, double top, double width, double height,
                      int index = 0);
    ImageArray makeArray(const QString &name, int count);
    void buildControls();
    void buildBar();
    void drawChrome();
    void formLoad();
    void setupPalettesAndDrawing();
    void setupDrag();
    void setupTriggersAndConditions();
    void setupActions();
    void setupScrolling();
    void setupCommands();

    // Commands.
    bool askSave(); // false only when a save dialog after Yes was cancelled
    void compileScenario(bool silent);
    void notProjectMessage();
    QString chooseFile(qint32 titleMessage, const QString &filter);
    QString askSaveFileName();

    // Scrolling.
    bool arrowStep(const QString &arrowName);
    bool *hoverFlag(const QString &arrowName);
    bool hoverEnd(const QString &arrowName) const;

    BarModel m_bar;
    QHash<QString, QAction *> m_toolActions;
    QList<FormControl *> m_controls;
    QHash<QString, QTimer *> m_hoverTimers;
    bool m_unloaded = false;
    bool m_closing = false;
    bool m_lastSaveWritten = false;
    bool m_writtenSinceRead = false;
    bool m_saveCancelled = false;
};

// The scenario window of the running editor: loaded once (hidden) by the start sequence, shown
// by the project window's edit command, used by the compile run as the scenario reader.
namespace ScenarioWindowHost {

// The loaded window, null when none.
frmMain *current();
// Loads the window (hidden) when it is not loaded; returns it.
frmMain *load();
// Unloads (destroys) the window.
void unload();
// Puts this window behind the host's scenario window factory.
void install();

} // namespace ScenarioWindowHost
