/*
 * Runs the start form in two roles, chosen by gStartupDone. On the first load it handles the
 * command-line switches, takes the single-instance lock, centres itself, installs the shipped INI
 * and arms Timer1. The first tick then reads the log switch, binds the language and XML libraries,
 * shows the start menu and closes the form. Loaded again as the information window, it skips all
 * of this, and its tick, or a click, just closes it. endAtOnce ends the process at once, through a
 * test hook when one is set.
 */
#include "configurator/app/frmSplash.h"

#include "configurator/app/CommandLine.h"
#include "configurator/app/ShippedIni.h"
#include "configurator/app/SingleInstance.h"
#include "configurator/app/StartupTrace.h"
#include "configurator/app/frmStartMenu.h"
#include "configurator/core/ExitApp.h"
#include "configurator/core/GeneralMod.h"
#include "configurator/core/Globals.h"
#include "configurator/core/LanguageBinding.h"
#include "configurator/core/ProgramIni.h"
#include "platform/base/AppError.h"
#include "platform/base/Clock.h"
#include "platform/base/Paths.h"
#include "platform/ui/MsgBox.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

namespace {

frmSplash::Terminate &terminateHook()
{
    static frmSplash::Terminate hook;
    return hook;
}

QString modelCode()
{
    return QStringLiteral("KV510");
}

} // namespace

void frmSplash::setTerminate(Terminate terminate)
{
    terminateHook() = std::move(terminate);
}

// A hook that throws leaves before _Exit; otherwise all C streams are flushed and the process ends
// without destructors or atexit handlers.
void frmSplash::endAtOnce(int exitCode)
{
    if (terminateHook())
        terminateHook()(exitCode);
    std::fflush(nullptr);
    std::_Exit(exitCode);
}

frmSplash::frmSplash(const QString &commandLine)
{
    setObjectName(QStringLiteral("frmSplash"));
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_DeleteOnClose);
    buildControls();
    formLoad(commandLine);
}

// WA_DeleteOnClose makes close() delete the form, so this runs at unload; the loop pops every
// stacked override cursor, including the wait cursor set at the first load.
frmSplash::~frmSplash()
{
    // Unloading restores the default mouse pointer.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

void frmSplash::buildControls()
{
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    Image1 = new QLabel(this);
    Image1->setPixmap(
        QPixmap(Paths::join(Paths::programFolder(), QStringLiteral("resource/images/splash.png"))));
    // Index 0 shows the program name, index 3 the model caption, and indexes 1 and 2 the captions
    // beside the version and build values.
    for (QLabel *&l : Label1)
        l = new QLabel(this);
    Label1[1]->setText(QStringLiteral("Version"));
    Label1[2]->setText(QStringLiteral("Build"));
    Label2 = new QLabel(this);
    lblBuild = new QLabel(this);
    Label3 =
        new QLabel(QStringLiteral("Setup, transfer and firmware update of the scenario controller"), this);
    Label3->setStyleSheet(QStringLiteral("color: #555;"));

    QFont big = font();
    big.setPointSizeF(big.pointSizeF() * 1.8);
    big.setBold(true);
    Label1[0]->setFont(big);
    QFont mid = font();
    mid.setPointSizeF(mid.pointSizeF() * 1.2);
    Label1[3]->setFont(mid);

    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 12);
    grid->addWidget(Image1, 0, 0, 1, 3);
    grid->addWidget(Label1[0], 1, 0, 1, 3, Qt::AlignHCenter);
    grid->addWidget(Label1[3], 2, 0, 1, 3, Qt::AlignHCenter);
    grid->addWidget(Label1[1], 3, 1, Qt::AlignRight);
    grid->addWidget(Label2, 3, 2, Qt::AlignLeft);
    grid->addWidget(Label1[2], 4, 1, Qt::AlignRight);
    grid->addWidget(lblBuild, 4, 2, Qt::AlignLeft);
    grid->addWidget(Label3, 5, 0, 1, 3, Qt::AlignHCenter);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(2, 1);

    // The labels cover the form, so their presses reach clickClose through this filter rather than
    // through mousePressEvent.
    for (QLabel *l : {Label1[0], Label1[1], Label1[2], Label1[3], Label2, lblBuild, Label3, Image1})
        l->installEventFilter(this);

    Timer1 = new QTimer(this);
    // Half a second, scaled, for the information window; the first load replaces it with one
    // second.
    Timer1->setInterval(int(Clock::scaled(500)));
    connect(Timer1, &QTimer::timeout, this, &frmSplash::timerTick);
}

void frmSplash::formLoad(const QString &commandLine)
{
    gProgramName = QStringLiteral("Ze") + modelCode();
    gLangReady = false;
    Label1[0]->setText(gProgramName);
    Label1[3]->setText(modelCode() + QStringLiteral(" configuration software"));

    if (hasCmdSwitch(commandLine, QStringLiteral("GETVER"))) {
        const bool written = CommandLine::writeVersionFile(kVersionMajor, kVersionMinor, kVersionBuild);
        // endAtOnce does not return: the exit status is 0 when the version file was written, else
        // 1.
        endAtOnce(written ? 0 : 1);
    }

    // Only the first load checks the instance and prepares start-up; the information window is
    // created after gStartupDone is set.
    if (!gStartupDone) {
        switch (SingleInstance::acquire()) {
        case SingleInstance::Acquired::Yes:
            break;
        case SingleInstance::Acquired::OtherInstance:
            qCInfo(lcStartup) << "another instance runs";
            endAtOnce(0);
            break;
        case SingleInstance::Acquired::Failed:
            MsgBox::show(SingleInstance::failureMessage(), MsgBox::Icon::Critical, MsgBox::Buttons::Ok,
                         gProgramName);
            endAtOnce(1);
            break;
        }
        adjustSize();
        if (const QScreen *screen = QGuiApplication::primaryScreen()) {
            const QRect s = screen->availableGeometry();
            // Example: with an available area of 1920x1040 at the origin and a 600x400 form, the
            // top-left corner becomes (660, 320).
            move(s.left() + (s.width() - width()) / 2, s.top() + (s.height() - height()) / 2);
        }
        // The wait cursor stays until startSequence restores it after showing the start menu.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // A first start has no program INI yet: the installation's unsigned copy is put in
        // place before anything reads it.
        installShippedProgramIni();
    }

    if (hasCmdSwitch(commandLine, QStringLiteral("PARAM")))
        MsgBox::show(CommandLine::paramHelpText(gProgramName), MsgBox::Icon::None, MsgBox::Buttons::Ok,
                     gProgramName);

    gNoCheck = hasCmdSwitch(commandLine, QStringLiteral("NOCHECK"));

    // Whether or not rebuildCRC throws an AppError, this run ends in exitApp.
    if (hasCmdSwitch(commandLine, QStringLiteral("REBUILDCRC"))) {
        try {
            rebuildCRC();
        } catch (const AppError &e) {
            // A program INI that cannot be read cannot be signed: say so rather than crash.
            const QString where = e.source().isEmpty() ? QString() : QStringLiteral(": ") + e.source();
            MsgBox::show(e.description() + where, MsgBox::Icon::Critical, MsgBox::Buttons::Ok, gProgramName);
        }
        exitApp();
    }

    gTextIdMode = hasCmdSwitch(commandLine, QStringLiteral("textID"));

    Label2->setText(QString::number(kVersionMajor) + QLatin1Char('.') + QString::number(kVersionMinor));
    lblBuild->setText(QString::number(kVersionBuild));

    // The first load starts its one-second timer here; the information window's timer is started
    // by its first paint instead.
    if (!gStartupDone) {
        Timer1->setInterval(int(Clock::scaled(1000)));
        Timer1->start();
    }
}

void frmSplash::paintEvent(QPaintEvent *event)
{
    // Starts the timer at a paint only while it is stopped and no tick has run. m_inTick is never
    // cleared, so a repaint after the tick does not restart it.
    if (!m_inTick && !Timer1->isActive())
        Timer1->start();
    QWidget::paintEvent(event);
}

void frmSplash::timerTick()
{
    // A message box of the sequence runs its own event loop: no second tick meanwhile.
    if (m_inTick)
        return;
    // Each form gets at most one tick, which ends by closing, and so deleting, the form.
    m_inTick = true;
    Timer1->stop();
    if (!gStartupDone)
        startSequence();
    unloadForm();
}

void frmSplash::startSequence()
{
    qCInfo(lcStartup) << "first tick";
    // Reads DEBUG in section GENERALE, with FALSE as the default; TRUE in any letter case turns
    // logging on.
    gLogEnabled = readIni(ProgramIni::path(), QStringLiteral("GENERALE"), QStringLiteral("DEBUG"),
                          QStringLiteral("FALSE"))
                      .toUpper() == QLatin1String("TRUE");

    QString message;
    // The language library is bound before the XML one; if either fails, its message is shown and
    // the program ends with status 0.
    if (!instanceLangRes(message)) {
        MsgBox::show(message, MsgBox::Icon::Critical, MsgBox::Buttons::Ok, gProgramName);
        endAtOnce(0);
    }
    if (!instanceXMLRes(message)) {
        MsgBox::show(message, MsgBox::Icon::Critical, MsgBox::Buttons::Ok, gProgramName);
        endAtOnce(0);
    }
    // A second instance was already refused by the lock taken at load; it stands for the
    // search of the other instance's windows as well.

    Timer1->stop();
    // The start menu is shown, and processEvents lets it paint, before the splash closes.
    frmStartMenu::instance().show();
    QApplication::restoreOverrideCursor();
    QCoreApplication::processEvents();
    // From here on a click closes the form, and any further load acts as the information window.
    gStartupDone = true;
}

void frmSplash::unloadForm()
{
    Timer1->stop();
    close();
}

// Before start-up is done, a click is ignored, so the sequence cannot be cut short.
void frmSplash::clickClose()
{
    if (gStartupDone)
        unloadForm();
}

void frmSplash::mousePressEvent(QMouseEvent *event)
{
    clickClose();
    QWidget::mousePressEvent(event);
}

bool frmSplash::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress)
        clickClose();
    return QWidget::eventFilter(watched, event);
}
