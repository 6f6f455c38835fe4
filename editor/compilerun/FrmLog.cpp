/*
 * Builds the compile window's widgets in twips, an icon set of coloured dots keyed by the names
 * the compiler uses, and a single-shot 100 ms timer. The first show starts the timer. Its tick
 * creates one CompileRun with this window as its view, copies the mode, scenario file, silent
 * flag, description and factory into it, and runs it. The run reports back through the
 * ICompileView methods: messages go into the list and the status label, and progress goes into the
 * bar. finished() hides the dialog so that exec() in showModal returns, while OK is ignored during
 * a run and Cancel only asks the run to stop.
 */
#include "editor/compilerun/FrmLog.h"

#include "editor/compilerun/ScenarioPrint.h"
#include "editor/host/Twips.h"

#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QTimer>
#include <QTreeWidget>

namespace {
// Draws a filled circle with a darker outline on a transparent 16x16 pixmap, the icon of one kind
// of message.
QIcon dot(const QColor &colour)
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(colour.darker(150));
    p.setBrush(colour);
    p.drawEllipse(QRectF(2.5, 2.5, 11, 11));
    return QIcon(pm);
}
} // namespace

frmLog::frmLog(QWidget *owner) : EditorDialog(owner, Options{0, true, true})
{
    setObjectName(QStringLiteral("frmLog"));
    setProperty("tag", QStringLiteral("29"));
    layoutFrame(7800, 6300, 375, QColor(151, 151, 151));

    LW1 = new QTreeWidget(this);
    LW1->setObjectName(QStringLiteral("LW1"));
    LW1->setColumnCount(1);
    LW1->setRootIsDecorated(false);
    LW1->setProperty("columnTags", QStringList{QStringLiteral("30")});
    LW1->setIconSize(QSize(16, 16));
    Twips::place(LW1, 150, 525, 7500, 3900);

    lblLog = new QLabel(this);
    lblLog->setObjectName(QStringLiteral("lblLog"));
    lblLog->setWordWrap(true);
    Twips::place(lblLog, 150, 4500, 7500, 495);

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    Twips::place(ProgressBar1, 150, 5070, 7500, 240);

    lblAction = new QLabel(this);
    lblAction->setObjectName(QStringLiteral("lblAction"));
    lblAction->hide();
    lblDescriScript = new QLabel(this);
    lblDescriScript->setObjectName(QStringLiteral("lblDescriScript"));
    lblDescriScript->hide();

    // Keys are the icon names addMessage receives; an unknown key gives an empty icon through
    // QHash::value, so the line still appears.
    ImageList1.insert(QStringLiteral("vbblue"), dot(QColor(0, 0, 255)));
    ImageList1.insert(QStringLiteral("vbred"), dot(QColor(255, 0, 0)));
    ImageList1.insert(QStringLiteral("vbblack"), dot(QColor(0, 0, 0)));
    ImageList1.insert(QStringLiteral("vborange"), dot(QColor(255, 128, 0)));

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // Single-shot: showEvent starts it once and timerTick stops it again, so each window creates
    // its run only once.
    Timer1->setSingleShot(true);
    Timer1->setInterval(100);
    connect(Timer1, &QTimer::timeout, this, [this] { timerTick(); });

    setFrameLabels(29, 28, 27);
    loadForm();
    lblLog->clear();
}

void frmLog::MakeCSVSingleS(const QString &FileName, const QString &ERRScript)
{
    ScenarioPrint::MakeCSVSingleS(FileName, ERRScript);
}

void frmLog::setAction(const QString &action)
{
    lblAction->setText(action);
}

void frmLog::showModal(QWidget *owner)
{
    // The window flags are passed back so that reparenting keeps the dialog a separate window over
    // its new owner.
    if (owner && owner != parentWidget())
        setParent(owner, windowFlags());
    exec();
}

void frmLog::setScenario(const QString &file, const QString &description, bool silent)
{
    lcPRJNAME = file;
    lblDescriScript->setText(description);
    lcSilent = silent;
}

void frmLog::showEvent(QShowEvent *event)
{
    EditorDialog::showEvent(event);
    // The run starts once, a moment after the window is on screen.
    if (!m_started) {
        m_started = true;
        Timer1->start();
    }
}

void frmLog::timerTick()
{
    Timer1->stop();
    // Any earlier run is replaced. The run takes its mode, file, flag and description from the
    // window's fields at this moment.
    m_run = std::make_unique<CompileRun>(*this);
    m_run->mode = lblAction->text();
    m_run->lcPRJNAME = lcPRJNAME;
    m_run->lcSilent = lcSilent;
    m_run->descriScript = lblDescriScript->text();
    m_run->factory = m_factory;
    m_run->run();
    // A list run moves lcPRJNAME through its entries; the last one it handled is copied back to
    // the window.
    lcPRJNAME = m_run->lcPRJNAME;
}

void frmLog::okAction()
{
    if (running())
        return;
    hideDialog();
}

void frmLog::cancelAction()
{
    // Read by the run after the scenario in hand; the window stays open.
    if (m_run)
        m_run->cancel();
}

void frmLog::clearMessages()
{
    LW1->clear();
}

void frmLog::addMessage(const QString &text, const QString &iconKey)
{
    auto *item = new QTreeWidgetItem(LW1, QStringList{text});
    item->setIcon(0, ImageList1.value(iconKey));
    // The key is kept in the item's user role, so the kind of each listed line can be read back
    // from the list.
    item->setData(0, Qt::UserRole, iconKey);
    LW1->scrollToItem(item);
    // The status label always shows the latest line, which the list scrolls to as well.
    lblLog->setText(text);
}

void frmLog::showCancel(bool visible)
{
    cmdAnnulla->picture()->setVisible(visible);
    cmdAnnulla->label()->setVisible(visible);
}

void frmLog::setProgressRange(int minimum, int maximum)
{
    ProgressBar1->setRange(minimum, maximum);
}

void frmLog::setProgress(int value)
{
    ProgressBar1->setValue(value);
}

void frmLog::finished()
{
    hideDialog();
}

void installCompileWindow()
{
    EditorWindows::setCompileWindowFactory([] { return std::make_unique<frmLog>(); });
}
