/*
 * Provides the dialog shell shared by the connection wizards, plus a progress bar that limits how
 * often it redraws. The constructor builds the requested number of page frames and fills the first
 * three with the connection mode, the address and OPEN password, and the COM port. It then adds
 * the progress bar and the Back, Next, Start and Cancel buttons. A transfer runs between
 * initProtocolResources and closeProtocolResources, which create and tear down the serial and
 * Ethernet managers over the dialog's own serial and TCP controls. Cancel, the close box and
 * Escape all lead to cancelClick. An event filter sends Enter and Escape through handleKey and
 * keeps the address and password boxes to numbers in range.
 */
#include "configurator/wizards/WizardFrame.h"

#include "configurator/core/FormalChecksMod.h"
#include "configurator/core/Globals.h"
#include "configurator/core/LanguageBinding.h"
#include "configurator/core/Log.h"
#include "configurator/devicelink/EthernetManager.h"
#include "configurator/devicelink/LinkUtils.h"
#include "configurator/devicelink/LinkWait.h"
#include "configurator/devicelink/RS232Manager.h"
#include "platform/base/AppError.h"
#include "platform/net/TcpControl.h"
#include "platform/serial/ComPorts.h"
#include "platform/serial/SerialControl.h"
#include "platform/ui/MsgBox.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

namespace {
// The window's measures are kept in the old units (twips); one pixel stands for this many.
constexpr int kTwips = 12;
int px(int twips)
{
    // Integer division truncates: 846 twips give 70 pixels and 143 give 11.
    return twips / kTwips;
}
} // namespace

void LabelStatus::setText(const QString &text)
{
    if (m_label)
        m_label->setText(text);
}

BarProgress::BarProgress(QProgressBar *bar, int frameMs) : m_bar(bar), m_frameMs(frameMs)
{
    m_later.setSingleShot(true);
    // A single shot that draws the value held back since the last draw.
    QObject::connect(&m_later, &QTimer::timeout, &m_later, [this] { showPending(); });
}

BarProgress::~BarProgress()
{
    // Any value still held back is drawn first, so the bar ends on the last value set.
    showPending();
}

void BarProgress::setVisible(bool visible)
{
    // Hiding draws any held-back value first, so the bar shows its final value if it is shown
    // again.
    if (!visible)
        showPending();
    if (m_bar)
        m_bar->setVisible(visible);
}

bool BarProgress::isVisible() const
{
    // isHidden reflects only the bar's own hide, so this is true for a bar set visible inside a
    // window that is not yet shown.
    return m_bar && !m_bar->isHidden();
}

void BarProgress::setMaximum(double maximum)
{
    if (m_bar)
        m_bar->setMaximum(int(qBound(0.0, maximum, 2147483647.0)));
}

void BarProgress::setValue(double value)
{
    if (!m_bar)
        return;
    const int v = int(qBound(0.0, value, double(m_bar->maximum())));
    const bool due = !m_sinceShown.isValid() || m_sinceShown.elapsed() >= m_frameMs;
    // A value is drawn at once when it is the first, when frameMs have passed, when it reaches the
    // maximum, or while the bar is hidden; otherwise it waits. With frameMs 100: a value at 0 ms
    // is drawn, values at 30 and 60 ms are held with only the latest kept, and the timer started
    // at 30 ms for 70 ms draws that latest one at 100 ms.
    if (due || v == m_bar->maximum() || m_bar->isHidden()) {
        show(v);
        return;
    }
    m_pending = v;
    m_hasPending = true;
    if (!m_later.isActive())
        m_later.start(int(m_frameMs - m_sinceShown.elapsed()));
}

void BarProgress::show(int value)
{
    m_later.stop();
    m_hasPending = false;
    // The next frame is counted from this draw.
    m_sinceShown.start();
    if (m_bar)
        m_bar->setValue(value);
}

void BarProgress::showPending()
{
    if (m_hasPending)
        show(m_pending);
}

WizardFrame::WizardFrame(const QString &objectName, int frames)
{
    setObjectName(objectName);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    m_pages = new QWidget(this);
    // buildCommonControls fills frames 0 to 2, so frames must be at least 3.
    for (int i = 0; i < frames; ++i) {
        auto *frame = new QGroupBox(m_pages);
        frame->setObjectName(QStringLiteral("frameWiz%1").arg(i));
        auto *layout = new QVBoxLayout(frame);
        auto *description = new QLabel(frame);
        description->setObjectName(QStringLiteral("DescriptionBox1_%1").arg(i));
        description->setWordWrap(true);
        description->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        layout->addWidget(description);
        frame->hide();
        frameWiz.push_back(frame);
        DescriptionBox1.push_back(description);
    }
    buildCommonControls();
    // The serial control is owned here and lent to each RS232Manager; the TCP control is a child
    // of the dialog.
    m_commPortCtrl = std::make_unique<SerialControl>();
    m_winsockCtrl = new TcpControl(this);
    // The TCP control's data goes to the manager of the running transfer only.
    connect(m_winsockCtrl, &TcpControl::dataArrival, this, [this](qint64 bytes) {
        if (m_tcp)
            m_tcp->dataArrival(bytes);
    });
}

WizardFrame::~WizardFrame()
{
    // Closes any port or connection still open when the dialog goes away.
    WizardFrame::closeProtocolResources();
}

void WizardFrame::buildCommonControls()
{
    // Page 0: the connection mode.
    {
        auto *layout = static_cast<QVBoxLayout *>(frameWiz[0]->layout());
        // The serial row, index 1, is laid out above the Ethernet row, index 0.
        for (int i : {1, 0}) {
            auto *row = new QHBoxLayout;
            Picture1[i] = new QLabel(frameWiz[0]);
            Picture1[i]->setPixmap(
                style()
                    ->standardIcon(i == 1 ? QStyle::SP_DriveFDIcon : QStyle::SP_DriveNetIcon)
                    .pixmap(24, 24));
            modeOpt[i] = new QRadioButton(frameWiz[0]);
            modeOpt[i]->setObjectName(QStringLiteral("modeOpt%1").arg(i));
            row->addWidget(Picture1[i]);
            row->addWidget(modeOpt[i], 1);
            layout->addLayout(row);
            connect(modeOpt[i], &QRadioButton::clicked, this, [this, i] { serialMode = i == 1; });
            watchKeys(modeOpt[i]);
        }
        layout->addStretch(1);
    }
    // Page 1: the address and the OPEN password.
    {
        auto *layout = static_cast<QVBoxLayout *>(frameWiz[1]->layout());
        lblAddress[0] = new QLabel(frameWiz[1]);
        layout->addWidget(lblAddress[0]);
        auto *row = new QHBoxLayout;
        for (int i = 0; i < 4; ++i) {
            ipText[i] = new QLineEdit(frameWiz[1]);
            ipText[i]->setObjectName(QStringLiteral("ipText%1").arg(i));
            ipText[i]->setFixedWidth(48);
            ipText[i]->setAlignment(Qt::AlignCenter);
            row->addWidget(ipText[i]);
            if (i < 3) {
                dotLabel[i] = new QLabel(QStringLiteral("."), frameWiz[1]);
                row->addWidget(dotLabel[i]);
            }
            ipText[i]->installEventFilter(this);
            // textEdited fires only for typing, not for setText, so the restoring setText in
            // boxEdited does not come back through here.
            connect(ipText[i], &QLineEdit::textEdited, this,
                    [this, box = ipText[i]](const QString &t) { boxEdited(box, t); });
            watchKeys(ipText[i]);
        }
        row->addStretch(1);
        layout->addLayout(row);
        lblAddress[1] = new QLabel(QStringLiteral("Password OPEN"), frameWiz[1]);
        layout->addWidget(lblAddress[1]);
        pwdText = new QLineEdit(frameWiz[1]);
        pwdText->setObjectName(QStringLiteral("pwdText"));
        // Shown masked: the password opens the controller to anyone who reads it.
        pwdText->setEchoMode(QLineEdit::Password);
        pwdText->setFixedWidth(120);
        pwdText->installEventFilter(this);
        connect(pwdText, &QLineEdit::textEdited, this, [this](const QString &t) { boxEdited(pwdText, t); });
        watchKeys(pwdText);
        layout->addWidget(pwdText);
        layout->addStretch(1);
    }
    // Page 2: the COM port.
    {
        auto *layout = static_cast<QVBoxLayout *>(frameWiz[2]->layout());
        for (int i = 0; i < 2; ++i) {
            portOpt[i] = new QRadioButton(frameWiz[2]);
            portOpt[i]->setObjectName(QStringLiteral("portOpt%1").arg(i));
            // Either choice re-checks whether the port list can be used.
            connect(portOpt[i], &QRadioButton::clicked, this, [this] { updatePortChoice(); });
            watchKeys(portOpt[i]);
        }
        cmbPort = new QComboBox(frameWiz[2]);
        cmbPort->setObjectName(QStringLiteral("cmbPort"));
        watchKeys(cmbPort);
        layout->addWidget(portOpt[0]);
        layout->addWidget(cmbPort);
        layout->addWidget(portOpt[1]);
        layout->addStretch(1);
    }
    ProgressBarXP = new QProgressBar(this);
    ProgressBarXP->setObjectName(QStringLiteral("ProgressBarXP"));
    ProgressBarXP->hide();

    backButton = new QPushButton(this);
    nextButton = new QPushButton(this);
    endButton = new QPushButton(this);
    CancelButton = new QPushButton(this);
    backButton->setObjectName(QStringLiteral("backButton"));
    nextButton->setObjectName(QStringLiteral("nextButton"));
    endButton->setObjectName(QStringLiteral("endButton"));
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    for (QPushButton *b : {backButton, nextButton, endButton, CancelButton}) {
        // No button takes Enter just by having focus; handleKey decides what Enter does.
        b->setAutoDefault(false);
        watchKeys(b);
    }
    connect(backButton, &QPushButton::clicked, this, [this] { backClick(); });
    connect(nextButton, &QPushButton::clicked, this, [this] { nextClick(); });
    connect(endButton, &QPushButton::clicked, this, [this] { endClick(); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { cancelClick(); });
}

void WizardFrame::watchKeys(QWidget *widget)
{
    widget->installEventFilter(this);
}

bool WizardFrame::parentIsStartMenu() const
{
    return m_parentForm && m_parentForm->objectName() == QLatin1String("frmStartMenu");
}

void WizardFrame::showModeless()
{
    formLoad();
    setModal(false);
    show();
    raise();
}

void WizardFrame::showModal()
{
    formLoad();
    exec();
}

void WizardFrame::initProtocolResources()
{
    // The managers of a previous transfer are closed first, so a second call leaves no port or
    // connection open.
    closeProtocolResources();
    m_serial = std::make_unique<RS232Manager>();
    m_serial->setComm(m_commPortCtrl.get());
    m_tcp = std::make_unique<EthernetManager>();
    m_tcp->setComm(m_winsockCtrl);
}

void WizardFrame::closeProtocolResources()
{
    if (m_serial) {
        // Only an open port is closed; getOpenPort gives -1 when none is open.
        if (m_serial->getOpenPort() != -1)
            m_serial->ClosePort();
        m_serial.reset();
    }
    if (m_tcp) {
        if (m_tcp->isConnected())
            m_tcp->Disconnect();
        m_tcp.reset();
    }
    // A connection left half open must not keep the control busy for the next transfer.
    if (m_winsockCtrl && m_winsockCtrl->state() != TcpControl::Closed)
        m_winsockCtrl->close();
}

bool WizardFrame::isLinkBusyNow() const
{
    return isLinkBusy(m_serial.get(), nullptr, m_tcp.get());
}

void WizardFrame::setAddressFieldsVisible(bool visible)
{
    for (QLineEdit *box : ipText)
        box->setVisible(visible);
    for (QLabel *dot : dotLabel)
        dot->setVisible(visible);
    for (QLabel *label : lblAddress)
        label->setVisible(visible);
    pwdText->setVisible(visible);
}

void WizardFrame::showFrame(int frame)
{
    for (QGroupBox *f : frameWiz)
        f->hide();
    // The shown frame is resized to the pages area every time, since layoutWindow may have changed
    // that area.
    frameWiz[size_t(frame)]->setGeometry(0, 0, m_pages->width(), m_pages->height());
    frameWiz[size_t(frame)]->show();
    // Captions are read again from the language library on every page change.
    backButton->setText(getText(33, QStringLiteral("Indietro")));
    CancelButton->setText(getText(32, QStringLiteral("Cancella")));
    endButton->setText(getText(31, QStringLiteral("Avvia")));
    nextButton->setText(getText(30, QStringLiteral("Continua")));
    modeOpt[0]->setText(getText(112, QStringLiteral("Ethernet")));
    modeOpt[1]->setText(getText(111, QStringLiteral("Seriale")));
    portOpt[0]->setText(getText(4007, QStringLiteral("Selezione porta")));
    portOpt[1]->setText(getText(4009, QStringLiteral("Rileva automaticamente la porta")));
}

void WizardFrame::layoutWindow(int widthTwips, int heightTwips)
{
    // A shown window grows and shrinks upward: its bottom edge, and so the button row, stays
    // where it was, and a click aimed at Cancel right after Start still lands on it.
    const bool shown = isVisible() && isWindow();
    // The frame's bottom edge in screen coordinates, measured before resizing.
    const int bottom = y() + frameGeometry().height();
    const int heightPx = px(heightTwips);
    setFixedSize(px(widthTwips), heightPx);
    if (shown)
        keepBottomAt(bottom);
    // The buttons stand 846 twips above the bottom edge, the frames at 143 from the corner.
    // Counted from the bottom in pixels, so that the button row keeps its distance from the
    // bottom edge whatever the height.
    const int buttonsTop = heightPx - px(846);
    // The width in twips, less a 143-twip margin on each side.
    const int inner = widthTwips - 2 * 143;
    // The pages area runs from the margin down to 420 twips above the buttons. A height of 6000
    // twips gives 500 pixels, buttons at 430 and pages 430 - 11 - 35 = 384 pixels high.
    m_pages->setGeometry(px(143), px(143), px(inner), buttonsTop - px(143) - px(420));
    // A wizard that lays the bar out inside a page frame keeps it there.
    if (ProgressBarXP->parentWidget() == this)
        ProgressBarXP->setGeometry(px(143), buttonsTop - px(400), px(inner), px(260));
    const int buttonWidth = 1400;
    const int gap = 100;
    // Four 1400-twip buttons with 100-twip gaps, right-aligned to the margin. Positions are summed
    // in twips and converted one at a time, so rounding errors don't add up: at 7000 twips the
    // first button starts at 957 twips, which is 79 pixels.
    int left = widthTwips - 143 - 4 * buttonWidth - 3 * gap;
    for (QPushButton *b : {backButton, nextButton, endButton, CancelButton}) {
        b->setGeometry(px(left), buttonsTop, px(buttonWidth), px(400));
        left += buttonWidth + gap;
    }
    for (QGroupBox *f : frameWiz)
        f->setGeometry(0, 0, m_pages->width(), m_pages->height());
}

void WizardFrame::keepBottomAt(int bottom)
{
    // Includes the title bar and borders.
    const int frameHeight = height() + (frameGeometry().height() - geometry().height());
    int top = bottom - frameHeight;
    // Kept on the screen: a window taller than the room above its bottom goes down instead.
    if (const QScreen *s = screen()) {
        const QRect room = s->availableGeometry();
        // A bottom at 900 with a frame height of 600 gives a top of 300. With only 200 pixels of
        // room above the bottom, qMax raises the top to the top of the room, which takes priority
        // over the bottom.
        top = qMin(top, room.bottom() + 1 - frameHeight);
        top = qMax(top, room.top());
    }
    if (top != y())
        move(x(), top);
}

void WizardFrame::resetFields()
{
    // The defaults are Ethernet mode and port auto-detection.
    modeOpt[0]->setChecked(true);
    portOpt[1]->setChecked(true);
    // Filled again, with COM1 selected, when the port page is first shown.
    cmbPort->clear();
    for (QLineEdit *box : ipText)
        box->clear();
    pwdText->clear();
    for (QLabel *description : DescriptionBox1)
        description->clear();
    ProgressBarXP->reset();
    ProgressBarXP->hide();
    currentPage = 0;
    serialMode = false;
    lastValidText.clear();
    lastCaret = QStringLiteral("0");
    deviceAddress.clear();
    m_lastCancelled = false;
}

void WizardFrame::formLoad()
{
    resetFields();
    initLabels();
    currentPage = 0;
    showPage();
    lastCaret = QStringLiteral("0");
}

void WizardFrame::setPageTexts(int frame, int captionId, const char *caption, int descriptionId,
                               const char *description)
{
    frameWiz[size_t(frame)]->setTitle(getText(captionId, QString::fromUtf8(caption)));
    DescriptionBox1[size_t(frame)]->setText(getText(descriptionId, QString::fromUtf8(description)));
}

void WizardFrame::showModePage(int descriptionId, const char *description)
{
    setPageTexts(0, 4001, "Modalità connessione articolo", descriptionId, description);
    serialMode = modeOpt[1]->isChecked();
    // The argument order is end, cancel, next, back, so on the mode page only Cancel and Next
    // work.
    setButtons(false, true, true, false);
}

AppError WizardFrame::configurationNotRestored()
{
    return AppError(999,
                    getText(4154, QStringLiteral("il firmware del dispositivo è stato aggiornato ma non è "
                                                 "stato possibile aggiornare la configurazione presente")));
}

void WizardFrame::setButtons(bool end, bool cancel, bool next, bool back)
{
    endButton->setEnabled(end);
    CancelButton->setEnabled(cancel);
    nextButton->setEnabled(next);
    backButton->setEnabled(back);
}

QString WizardFrame::portCaption(int port)
{
    const QString device = ComPorts::devicePath(port);
    const QString name = QStringLiteral("COM%1").arg(port);
    // COM3 alone, or COM3 followed by the device path in brackets when one is known.
    return device.isEmpty() ? name : name + QStringLiteral("  (") + device + QLatin1Char(')');
}

void WizardFrame::fillPortList()
{
    // Filled only once; each item holds its port number, 1 to kMaxPort, and the first item is
    // selected.
    if (cmbPort->count() == 0) {
        for (int n = 1; n <= ComPorts::kMaxPort; ++n)
            cmbPort->addItem(portCaption(n), n);
        cmbPort->setCurrentIndex(0);
    }
    updatePortChoice();
}

void WizardFrame::updatePortChoice()
{
    // The list can be used only while the explicit port choice is checked.
    cmbPort->setEnabled(portOpt[0]->isChecked());
}

qint16 WizardFrame::selectedPort() const
{
    // Port 1 when nothing is selected.
    return cmbPort->currentIndex() < 0 ? qint16(1) : qint16(cmbPort->currentData().toInt());
}

void WizardFrame::readPortRange(qint16 &from, qint16 &to) const
{
    // Auto-detection scans every port from 1 to kMaxPort; otherwise the range is the single
    // selected port.
    if (portOpt[1]->isChecked()) {
        from = 1;
        to = ComPorts::kMaxPort;
        return;
    }
    from = to = selectedPort();
}

void WizardFrame::prefillAddress()
{
    if (gDeviceIPAddress.isEmpty())
        return;
    // Parts past the fourth are ignored, and boxes with no matching part keep their text.
    const QStringList parts = gDeviceIPAddress.split(QLatin1Char('.'));
    for (int i = 0; i < 4 && i < parts.size(); ++i)
        ipText[i]->setText(parts[i]);
}

bool WizardFrame::acceptAddressPage()
{
    for (QLineEdit *box : ipText) {
        // Each box is written back trimmed before it is checked, so an all-blank box counts as
        // empty and the first empty one stops the page.
        box->setText(box->text().trimmed());
        if (box->text().isEmpty()) {
            MsgBox::show(getText(4169, QStringLiteral("Impossibile proseguire, inserire l'indirizzo IP")),
                         MsgBox::Icon::None, MsgBox::Buttons::Ok, getText(16, QStringLiteral("Errore")),
                         this);
            return false;
        }
    }
    const QString password = pwdText->text().trimmed();
    if (!password.isEmpty()) {
        // Leading zeros dropped: the box holds at most nine digits.
        pwdText->setText(QString::number(password.toLongLong()));
    }
    bool ok = false;
    // The check sees the normalised text, so 007 is checked as 7.
    checkOpenPassword(ok);
    if (!ok)
        return false;
    // Password and address are stored globally only after every check passes; prefillAddress
    // offers the address again next time.
    gOpenPassword = pwdText->text().trimmed();
    deviceAddress = ipText[0]->text() + QLatin1Char('.') + ipText[1]->text() + QLatin1Char('.') +
                    ipText[2]->text() + QLatin1Char('.') + ipText[3]->text();
    gDeviceIPAddress = deviceAddress;
    return true;
}

void WizardFrame::checkOpenPassword(bool &ok)
{
    ok = isValidOpenPassword(pwdText->text());
    if (ok)
        return;
    MsgBox::show(getText(4155, QStringLiteral("La password OPEN non è formalmente valida.")),
                 MsgBox::Icon::Critical, MsgBox::Buttons::Ok, getText(16, QStringLiteral("Errore")), this);
    pwdText->setFocus();
}

StatusDisplay WizardFrame::statusFunction(QLabel *label)
{
    // The callback may outlive the label, and the guarded pointer turns calls made after the label
    // is deleted into no-ops.
    QPointer<QLabel> guard(label);
    return [guard](const QString &text) {
        if (guard)
            guard->setText(text);
    };
}

AppError WizardFrame::currentAppError()
{
    // Must run inside a catch handler, since it rethrows the exception being handled in order to
    // sort it; a bare throw with no exception in flight terminates the program. An AppError is
    // returned as it is, a std::exception becomes code 999 with its what() text, and anything else
    // becomes 999 with no text.
    try {
        throw;
    } catch (const AppError &e) {
        return e;
    } catch (const std::exception &e) {
        return AppError(999, QString::fromLocal8Bit(e.what()));
    } catch (...) {
        return AppError(999, QString());
    }
}

void WizardFrame::showCancelled(const QString &warning)
{
    // When the window is hidden, the box gets no parent rather than a hidden one.
    MsgBox::show(withWarning(cancelledText(), warning), MsgBox::Icon::Information,
                 MsgBox::Buttons::Ok, getText(15, QStringLiteral("Attenzione")),
                 isVisible() ? this : nullptr);
}

QString WizardFrame::cancelledText()
{
    return getText(82, QStringLiteral("Operazione interrotta dal'utente"));
}

QString WizardFrame::uncheckedFileText()
{
    return getText(7320, QStringLiteral("Il file era già arrivato al dispositivo quando l'operazione è stata "
                                        "interrotta: non è stato verificato e il dispositivo non lo ha "
                                        "applicato."));
}

QString WizardFrame::unconfirmedFileText()
{
    return getText(7330, QStringLiteral("Il file potrebbe essere arrivato al dispositivo: non è stato verificato "
                                        "e il dispositivo non lo ha applicato."));
}

QString WizardFrame::withWarning(const QString &text, const QString &warning)
{
    // The warning goes on a line of its own, and only when there is one.
    return warning.isEmpty() ? text : text + QLatin1Char('\n') + warning;
}

void WizardFrame::markCancelled(IStatusDisplay &status, const QString &warning)
{
    status.setText(withWarning(cancelledText(), warning));
}

void WizardFrame::showFailure(const QString &text)
{
    MsgBox::show(text, MsgBox::Icon::Critical, MsgBox::Buttons::Ok, getText(16, QStringLiteral("Errore")),
                 isVisible() ? this : nullptr);
}

void WizardFrame::cancelClick()
{
    // Three outcomes: nothing while the device applies a committed transfer, a stop request while
    // a link is busy, and otherwise closing.
    if (ignoreCancelOfCommittedTransfer())
        return;
    if (isLinkBusyNow()) {
        gCancelTransfer = true;
        return;
    }
    closeWizard();
}

bool WizardFrame::ignoreCancelOfCommittedTransfer()
{
    if (!LinkWait::committed())
        return false;
    writeLog(QStringLiteral("[%1] annullamento ignorato: il dispositivo sta applicando il trasferimento")
                 .arg(objectName()));
    return true;
}

void WizardFrame::endTransferRun()
{
    // Clears both the commit mark and the stop request, so Cancel acts normally on the next run.
    LinkWait::setCommitted(false);
    gCancelTransfer = false;
}

void WizardFrame::closeWizard()
{
    // The flag holds only for the span of done, so any close event that done causes is accepted
    // instead of being treated as Cancel.
    m_closingByProgram = true;
    done(QDialog::Rejected);
    m_closingByProgram = false;
    afterClose();
}

void WizardFrame::afterClose()
{
    // Only a wizard opened from the start menu brings that window back.
    if (parentIsStartMenu())
        m_parentForm->show();
}

void WizardFrame::closeEvent(QCloseEvent *event)
{
    if (m_closingByProgram) {
        event->accept();
        return;
    }
    // The close box and the window manager act as Cancel. A running transfer still writes into
    // this window: it is asked to stop and the window stays until it has.
    event->ignore();
    cancelClick();
}

void WizardFrame::keyPressEvent(QKeyEvent *event)
{
    if (!handleKey(event))
        QDialog::keyPressEvent(event);
}

bool WizardFrame::handleKey(QKeyEvent *event)
{
    const int key = event->key();
    // Enter triggers Next when it is enabled, otherwise Start; with neither enabled, the key is
    // left to the dialog.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (nextButton->isEnabled()) {
            nextClick();
            return true;
        }
        if (endButton->isEnabled()) {
            endClick();
            return true;
        }
        return false;
    }
    if (key == Qt::Key_Escape) {
        // Escape never falls through to the dialog's own reject.
        if (CancelButton->isEnabled())
            cancelClick();
        return true;
    }
    return false;
}

bool WizardFrame::isAddressBox(QObject *o) const
{
    for (QLineEdit *box : ipText)
        if (box == o)
            return true;
    return false;
}

bool WizardFrame::eventFilter(QObject *watched, QEvent *event)
{
    // The window sees Enter and Escape before its controls.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() &&
        static_cast<QWidget *>(watched)->window() == this) {
        // A key that handleKey consumes never reaches the control it was typed in.
        if (handleKey(static_cast<QKeyEvent *>(event)))
            return true;
    }
    auto *box = qobject_cast<QLineEdit *>(watched);
    if (box && (isAddressBox(box) || box == pwdText)) {
        switch (event->type()) {
        case QEvent::FocusIn:
            boxFocus(box);
            break;
        case QEvent::KeyRelease: {
            const int key = static_cast<QKeyEvent *>(event)->key();
            // A period, or the keypad's comma, typed in an address box moves focus to the next
            // box, wrapping from the fourth to the first; any other key only records the caret.
            const bool dot =
                key == Qt::Key_Period ||
                (key == Qt::Key_Comma && (static_cast<QKeyEvent *>(event)->modifiers() & Qt::KeypadModifier));
            if (dot && isAddressBox(box)) {
                int i = 0;
                while (ipText[i] != box)
                    ++i;
                ipText[(i + 1) % 4]->setFocus();
            } else {
                // lastCaret is kept as text and read back with toInt when an edit is undone.
                lastCaret = QString::number(box->cursorPosition());
            }
            break;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseMove:
            lastCaret = QString::number(box->cursorPosition());
            break;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void WizardFrame::boxFocus(QLineEdit *box)
{
    // Focus selects the whole text and makes it the fallback for a bad edit.
    box->setSelection(0, int(box->text().size()));
    lastValidText = box->text();
    lastCaret = QStringLiteral("0");
}

void WizardFrame::boxEdited(QLineEdit *box, const QString &text)
{
    if (m_rewritingBox)
        return;
    const bool address = isAddressBox(box);
    // Address boxes take 0 to 255 and the password up to 999999999, nine digits. Typing 6 after 25
    // gives 256, which is refused.
    if (isNumberInRange(text, address ? 255 : 999999999, 0)) {
        lastValidText = text;
        lastCaret = QString::number(box->cursorPosition());
        return;
    }
    // The flag keeps the restoring setText from being judged as an edit; the box returns to its
    // last valid text and caret, which is 25 in the example above.
    m_rewritingBox = true;
    box->setText(lastValidText);
    box->setCursorPosition(lastCaret.toInt());
    m_rewritingBox = false;
}
