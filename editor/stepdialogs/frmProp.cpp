/*
 * A property dialog for one step, laid out in twips as rows made of a row picture, a right-aligned
 * caption and an input, with the Cancel and OK image buttons closing the frame. The constructor
 * builds every row at its design place and hides the optional ones. LoadData fills the WHAT list
 * (cmbCosa) and the WHERE list (cmbDove). It then picks a layout from the object, the area, the
 * extended-rule count and the custom flag, and that layout shows, moves and stacks rows before
 * resizing the frame and window. The lists form a chain: WHAT refills WHERE, WHERE refills the
 * levels, and a level refills the interface addresses. m_loading keeps cmbCosa_Click quiet while
 * LoadData runs. confirm checks the choices in a fixed order, sets lcOK and hides the dialog.
 */
#include "editor/stepdialogs/frmProp.h"

#include "editor/host/ComboIndex.h"
#include "editor/host/Labels.h"
#include "editor/stepdialogs/ScenarioMarkers.h"
#include "editor/stepdialogs/StepCatalogue.h"
#include "editor/stepdialogs/StepClock.h"
#include "editor/stepdialogs/StepLook.h"
#include "editor/stepdialogs/StepTwips.h"
#include "platform/text/VbNumber.h"
#include "platform/ui/MsgBox.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QTimeEdit>
#include <QValidator>
#include <cmath>

using namespace StepCatalogue;

namespace {

// Design geometry (twips).
constexpr double kRowLeft = 270;
constexpr double kRowWidth = 5625;
constexpr double kRowHeight = 615;
// Captions end at this x and start at 2175 - 1800 = 375. Inputs start at kInputLeft, 165 twips to
// the right.
constexpr double kCaptionRight = 2175;
constexpr double kCaptionWidth = 1800;
constexpr double kCaptionHeight = 240;
constexpr double kInputLeft = 2340;
constexpr double kInputWidth = 3345;
constexpr double kInputHeight = 360;
constexpr double kWindowWidth = 6285;
// Only the starting height: closeFrame recomputes the window height from wherever the OK button
// ends up.
constexpr double kDesignWindowHeight = 5325;

// Label ids of the level and interface-address captions.
constexpr int kLevelCaption = 1660;
constexpr int kInterfaceCaption = 1661;

// Returns 0 for a non-finite value or one whose magnitude is above 2147483647, so the cast cannot
// overflow. Otherwise the fraction is truncated toward zero, so 12.9 gives 12.
qint32 readNumber(const QString &text)
{
    const double v = VbNumber::val(text);
    if (!std::isfinite(v) || std::fabs(v) > 2147483647.0)
        return 0;
    return static_cast<qint32>(v);
}

// Turns a vertical pixel count into twips, for gaps such as px(10) that must stay the same size on
// screen.
double px(int n)
{
    return n * StepTwips::perPixelY();
}

// Horizontal counterpart of px, used for the gaps between the spin boxes.
double pxX(int n)
{
    return n * StepTwips::perPixelX();
}

// True only for a single character from 0 to 9. Empty or multi-character key text is not a digit
// key.
bool isDigitKey(const QString &text)
{
    return text.size() == 1 && text.at(0) >= QLatin1Char('0') && text.at(0) <= QLatin1Char('9');
}

// Keeps only the digits of what reaches a number box while the box takes digits only: pasted
// or dropped text goes through the same filter as typed keys.
class DigitsOnly : public QValidator
{
public:
    // The callback is asked on every validation, so a box can switch in and out of digit mode
    // after the validator is installed, as txtKey_OPT does with its tag.
    DigitsOnly(std::function<bool()> active, QObject *parent)
        : QValidator(parent), m_active(std::move(active))
    {
    }
    // When inactive, any text passes unchanged. When active it never rejects: it rewrites the text
    // to its digits and moves the cursor back by the non-digits before it. For example, "1a2b"
    // with the cursor at 3 becomes "12" with the cursor at 2.
    State validate(QString &input, int &pos) const override
    {
        if (!m_active())
            return Acceptable;
        QString digits;
        int newPos = 0;
        for (int i = 0; i < input.size(); ++i) {
            if (input.at(i) >= QLatin1Char('0') && input.at(i) <= QLatin1Char('9')) {
                digits.append(input.at(i));
                if (i < pos)
                    ++newPos;
            }
        }
        input = digits;
        pos = newPos;
        return Acceptable;
    }

private:
    std::function<bool()> m_active;
};

} // namespace

// Everything is created at its design place here, and much of it hidden; LoadData later decides
// which rows show and where they sit.
frmProp::frmProp(QWidget *owner) : EditorDialog(owner, Options{100, false, false})
{
    setObjectName(QStringLiteral("frmProp"));
    setProperty("tag", 22);
    layoutFrame(kWindowWidth, kDesignWindowHeight, 375, StepLook::dialogBack());
    setFrameLabels(22, 28, 27);
    StepTwips::setWindowSize(this, kWindowWidth, kDesignWindowHeight);

    // The frame picture is lowered further down so every row and button draws above it.
    Image8 = StepLook::framePicture(this);
    StepTwips::setGeometry(Image8, 90, 450, 6045, 4800);

    // Each row follows one pattern: the picture at top, the caption 180 twips lower and the input
    // 120 twips lower. The row at 540 has its caption at 720 and its value at 660.
    Image9 = rowPicture(540);
    Label3 = caption(720, 23);
    lblChi = new QLabel(QStringLiteral("sistema"), this);
    lblChi->setObjectName(QStringLiteral("lblChi"));
    StepLook::styleValue(lblChi);
    StepTwips::setGeometry(lblChi, kInputLeft, 660, kInputWidth, kInputHeight);

    Image3 = rowPicture(1200);
    Label8 = caption(1380, 24);
    txtDescri = new QLineEdit(this);
    txtDescri->setObjectName(QStringLiteral("txtDescri"));
    StepTwips::setGeometry(txtDescri, kInputLeft, 1320, kInputWidth, kInputHeight);

    imgCosa = rowPicture(1860);
    lblCosa = caption(2040, 25);
    cmbCosa = list(1980);
    cmbCosa->setObjectName(QStringLiteral("cmbCosa"));

    imgDove = rowPicture(2520);
    lblDove = caption(2700, 26);
    cmbDove = list(2640);
    cmbDove->setObjectName(QStringLiteral("cmbDove"));

    imgLevel = rowPicture(3180);
    lblLevel = caption(3360, kLevelCaption);
    cmbLevel = list(3300);
    cmbLevel->setObjectName(QStringLiteral("cmbLevel"));

    imgADDInt = rowPicture(3840);
    lblADDINT = caption(4020, kInterfaceCaption);
    cmbADDInt = list(3960);
    cmbADDInt->setObjectName(QStringLiteral("cmbADDInt"));

    imgTemp = rowPicture(4500);
    // caption() gives the standard width, so this narrows it to 1185 twips while keeping its right
    // edge at kCaptionRight, which gives a left edge of 990.
    lblTemp = caption(4680, 1535);
    StepTwips::setGeometry(lblTemp, kCaptionRight - 1185, 4680, 1185, kCaptionHeight);
    lblTempV = new QLabel(this);
    lblTempV->setAlignment(Qt::AlignCenter);
    StepTwips::setGeometry(lblTempV, kInputLeft, 4620, 1005, kInputHeight);
    // The hidden box holds the set point in tenths of a degree. UpDownTemp steps it by 5, and
    // txtTemp_Change shows it divided by ten, so "180" reads 18.0 and each step is 0.5.
    txtTemp = new QLineEdit(QStringLiteral("180"), this);
    txtTemp->setObjectName(QStringLiteral("txtTemp"));
    txtTemp->hide();
    UpDownTemp = new UpDown(txtTemp, this);
    UpDownTemp->setRange(-50, 500);
    UpDownTemp->increment = 5;
    StepTwips::setGeometry(UpDownTemp, 3345, 4620, 255, kInputHeight);
    cmbOperatorTemp = list(4620);
    StepTwips::setWidth(cmbOperatorTemp, 1005);
    StepLook::setBack(lblTempV, QColor(255, 255, 255));
    // The whole temperature row stays hidden until layoutCustom shows it.
    for (QWidget *w :
         {static_cast<QWidget *>(imgTemp), static_cast<QWidget *>(lblTemp), static_cast<QWidget *>(lblTempV),
          static_cast<QWidget *>(UpDownTemp), static_cast<QWidget *>(cmbOperatorTemp)})
        w->hide();

    imgSonda = rowPicture(2550);
    // Label id 0 leaves the caption without a tag; the layouts that show the probe row set its
    // text directly.
    lblSonda = caption(2730, 0);
    cmbSonda = list(2670);
    cmbSonda->setObjectName(QStringLiteral("cmbSonda"));
    showRow(imgSonda, lblSonda, cmbSonda, false);

    txtKey_OPT = new QLineEdit(this);
    txtKey_OPT->setObjectName(QStringLiteral("txtKey_OPT"));
    // Takes a third of the input width, 3345 / 3 = 1115 twips, next to the WHAT list.
    StepTwips::setGeometry(txtKey_OPT, kInputLeft, 1980, kInputWidth / 3, kInputHeight);
    txtKey_OPT2 = new QLineEdit(this);
    txtKey_OPT2->setObjectName(QStringLiteral("txtKey_OPT2"));
    StepTwips::setGeometry(txtKey_OPT2, kInputLeft, 2640, kInputWidth / 3, kInputHeight);
    txtKey_OPT2->hide();
    cmbCosa2 = list(2640);
    cmbCosa2->setObjectName(QStringLiteral("cmbCosa2"));
    cmbCosa2->hide();
    // Shown only by layoutTime, which gives it the WHAT list's place.
    dtpTime = new QTimeEdit(this);
    dtpTime->setObjectName(QStringLiteral("dtpTime"));
    dtpTime->setDisplayFormat(QStringLiteral("HH:mm"));
    StepTwips::setGeometry(dtpTime, kInputLeft, 1980, kInputWidth, kInputHeight);
    dtpTime->hide();
    // A hidden list kept parallel to cmbCosa. Entry r holds the ID_RES_COSA text of WHAT row r,
    // with data 0.
    cmbIDRESCOSA = new DataList(this);
    cmbIDRESCOSA->hide();

    txtDOVEPI = new QLineEdit(this);
    txtDOVEPI->setObjectName(QStringLiteral("txtDOVEPI"));
    // Leaves 255 twips on the right for UpDownDovePI, which sits at 2340 + 3090 = 5430.
    StepTwips::setGeometry(txtDOVEPI, kInputLeft, 2640, kInputWidth - 255, kInputHeight);
    txtDOVEPI->hide();
    UpDownDovePI = new UpDown(txtDOVEPI, this);
    StepTwips::setGeometry(UpDownDovePI, kInputLeft + kInputWidth - 255, 2640, 255, kInputHeight);
    UpDownDovePI->hide();

    // Hour, minute and second labels all start at "0" and hidden. placeSpinBoxes sizes and places
    // them later.
    const auto spinLabel = [this](double width) {
        auto *l = new QLabel(QStringLiteral("0"), this);
        l->setAlignment(Qt::AlignCenter);
        StepLook::setBack(l, QColor(255, 255, 255));
        StepTwips::setGeometry(l, kInputLeft, 4620, width, 315);
        l->hide();
        return l;
    };
    lblHour = spinLabel(750);
    lblMin = spinLabel(495);
    lblSec = spinLabel(495);
    UpDownHour = new UpDown(lblHour, this);
    UpDownMin = new UpDown(lblMin, this);
    UpDownSec = new UpDown(lblSec, this);
    // Starting ranges only: placeSpinBoxes raises the hour maximum to 255 and the minute maximum
    // to 59 for object 48.
    UpDownHour->setRange(0, 4);
    UpDownMin->setRange(0, 4);
    UpDownSec->setRange(0, 59);
    for (UpDown *u : {UpDownHour, UpDownMin, UpDownSec}) {
        StepTwips::setGeometry(u, kInputLeft, 4620, 255, 315);
        u->hide();
    }

    // The image buttons with their captions lying on them, above the frame picture.
    StepTwips::setGeometry(cmdAnnulla->picture(), 2250, 4650, 1725, 330);
    StepTwips::setGeometry(cmdOK->picture(), 4080, 4650, 1725, 330);
    StepTwips::setGeometry(lblAnnulla(), 2250, 4695, 1725, 240);
    StepTwips::setGeometry(lblOK(), 4080, 4695, 1725, 240);
    // The buttons are raised picture first, then caption, so each caption draws over its picture.
    Image8->lower();
    for (EditorImageButton *b : {cmdAnnulla, cmdOK}) {
        b->picture()->raise();
        b->label()->raise();
    }

    // Each handler refills the next list in the chain WHAT → WHERE → level → interface address.
    cmbCosa->onClick = [this] { cmbCosa_Click(); };
    cmbDove->onClick = [this] { cmbDove_Click(); };
    cmbLevel->onClick = [this] { cmbLevel_Click(); };
    connect(txtTemp, &QLineEdit::textChanged, this, [this] { txtTemp_Change(); });
    // All four boxes are filtered for keys. txtDescri gets no validator, because it only has Enter
    // blocked.
    for (QLineEdit *box : {txtDescri, txtDOVEPI, txtKey_OPT, txtKey_OPT2}) {
        box->installEventFilter(this);
        if (box == txtDescri)
            continue;
        // The validator is parented to its box, and digitsOnly(box) decides on each edit whether
        // it filters.
        box->setValidator(new DigitsOnly([this, box] { return digitsOnly(box); }, box));
    }
    txtKey_OPT->hide();
    // Fills lblTempV from the starting "180" before any step is taken.
    txtTemp_Change();

    // Load: captions from their labels and the button guard, then the scenario window's markers
    // hidden.
    loadForm();
    ScenarioMarkers::hide();
}

// Every row picture shares the same left edge, width and height, so only its top varies.
QLabel *frmProp::rowPicture(double top)
{
    QLabel *p = StepLook::rowPicture(this);
    StepTwips::setGeometry(p, kRowLeft, top, kRowWidth, kRowHeight);
    return p;
}

// The right alignment makes caption text end at kCaptionRight whatever its length.
QLabel *frmProp::caption(double top, int labelId)
{
    auto *l = new QLabel(this);
    StepLook::styleRowCaption(l);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    if (labelId > 0)
        l->setProperty("tag", labelId);
    StepTwips::setGeometry(l, kCaptionRight - kCaptionWidth, top, kCaptionWidth, kCaptionHeight);
    return l;
}

DataList *frmProp::list(double top)
{
    auto *l = new DataList(this);
    StepTwips::setGeometry(l, kInputLeft, top, kInputWidth, kInputHeight);
    return l;
}

// Picture, caption and input always change visibility together.
void frmProp::showRow(QLabel *picture, QLabel *captionLabel, QWidget *input, bool on)
{
    input->setVisible(on);
    picture->setVisible(on);
    captionLabel->setVisible(on);
}

// Centres vertically only. For a picture at 540 with height 615 and a widget of height 360, the
// top becomes 540 + 127.5 = 667.5.
void frmProp::centreOn(QWidget *w, const QLabel *picture)
{
    StepTwips::setTop(w, StepTwips::top(picture) + (StepTwips::height(picture) - StepTwips::height(w)) / 2);
}

// The picture and caption take the target row's tops. The input is re-centred only when one is
// given, and callers that pass nullptr place their inputs afterwards.
void frmProp::moveRow(QLabel *picture, QLabel *captionLabel, QWidget *input, const QLabel *to,
                      const QLabel *toCaption)
{
    StepTwips::setTop(picture, StepTwips::top(to));
    StepTwips::setTop(captionLabel, StepTwips::top(toCaption));
    if (input)
        centreOn(input, picture);
}

// Puts the picture 3 pixels below the bottom of `above`. Chained calls stack rows in that order.
void frmProp::stackBelow(QLabel *picture, QLabel *captionLabel, QWidget *input, const QLabel *above)
{
    StepTwips::setTop(picture, StepTwips::top(above) + StepTwips::height(above) + px(3));
    centreOn(input, picture);
    centreOn(captionLabel, picture);
}

// Both button pictures share a top, and both captions are centred on the Cancel picture. With 330
// and 240 high, a caption sits 45 twips lower, matching the design's 4650 and 4695.
void frmProp::closeButtons(double cancelTop)
{
    QLabel *cancelPicture = cmdAnnulla->picture();
    StepTwips::setTop(cancelPicture, cancelTop);
    StepTwips::setTop(cmdOK->picture(), StepTwips::top(cancelPicture));
    StepTwips::setTop(lblAnnulla(),
                      StepTwips::top(cancelPicture) +
                          (StepTwips::height(cancelPicture) - StepTwips::height(lblAnnulla())) / 2);
    StepTwips::setTop(lblOK(), StepTwips::top(lblAnnulla()));
}

// Must run after closeButtons. The frame reaches 10 pixels below the OK button, and the window
// reaches 5 pixels below the frame.
void frmProp::closeFrame()
{
    const QLabel *ok = cmdOK->picture();
    StepTwips::setHeight(Image8,
                         StepTwips::top(ok) + StepTwips::height(ok) - StepTwips::top(Image8) + px(10));
    StepTwips::setWindowSize(this, kWindowWidth, StepTwips::top(Image8) + StepTwips::height(Image8) + px(5));
}

// Places the buttons 10 pixels under the lowest visible row, then closes the frame and window
// around them.
void frmProp::closingLayout(const QLabel *lowest)
{
    closeButtons(StepTwips::top(lowest) + StepTwips::height(lowest) + px(10));
    closeFrame();
}

// txtDOVEPI and txtKey_OPT2 always take digits only. txtKey_OPT does so only while layoutDelay's
// tag is on it, and txtDescri never does.
bool frmProp::digitsOnly(const QLineEdit *box) const
{
    if (box == txtDOVEPI || box == txtKey_OPT2)
        return true;
    if (box == txtKey_OPT)
        return txtKey_OPT->property("tag").toString() == QLatin1String("RITARDOACT");
    return false;
}

// Returning true eats the key. Enter is eaten in txtDescri. In a digit box, Enter counts as a
// character and is eaten like any other printable non-digit.
bool frmProp::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (watched == txtDescri && enter)
            return true;
        auto *box = qobject_cast<QLineEdit *>(watched);
        if (box && digitsOnly(box)) {
            const QString text = key->text();
            const bool backspace = key->key() == Qt::Key_Backspace;
            // Keys without a character (arrows, Delete, Home) never reach a character filter.
            // Shortcuts (paste among them) pass: what they insert goes through the box's
            // digit filter.
            const bool shortcut =
                key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
            const bool character = !shortcut && !text.isEmpty() && (text.at(0).isPrint() || enter);
            if (character && !isDigitKey(text) && !backspace)
                return true;
        }
    }
    return EditorDialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------
// Loading

void frmProp::fillWhere(const RowSet &rows, bool &custom)
{
    // An empty set leaves both the list and `custom` as they were. Otherwise each row is added,
    // and `custom` ends with the last row's flag.
    if (rows.isEmpty())
        return;
    if (m_obj != 49) {
        for (int r = 0; r < rows.rows.size(); ++r) {
            cmbDove->addEntry(textValue(rows, r, QStringLiteral("DESCRI_DOVE")),
                              static_cast<qint32>(intValue(rows, r, QStringLiteral("ID_DOVE"))));
            custom = boolValue(rows, r, QStringLiteral("GESTIONE_CUSTOM"));
        }
        return;
    }
    // Object 49 takes only the first and last rows as two entries, which confirm reads back as the
    // bounds. A single row is added twice.
    const int last = rows.rows.size() - 1;
    cmbDove->addEntry(textValue(rows, 0, QStringLiteral("OPEN_DOVE")),
                      static_cast<qint32>(intValue(rows, 0, QStringLiteral("ID_DOVE"))));
    custom = boolValue(rows, 0, QStringLiteral("GESTIONE_CUSTOM"));
    cmbDove->addEntry(textValue(rows, last, QStringLiteral("OPEN_DOVE")),
                      static_cast<qint32>(intValue(rows, last, QStringLiteral("ID_DOVE"))));
}

// m_loading stays set until the end so clicks raised while filling do not refill dependent lists.
// IsCustom receives the flag the layout was chosen with.
void frmProp::LoadData(qint32 WhichObj, qint32 IdAreaIn, bool &IsCustom)
{
    m_loading = true;
    m_obj = WhichObj;
    m_area = IdAreaIn;
    bool custom = false;

    showWho(lblChi, m_obj, m_area);

    // Only object 45 in area 5 fills the second WHAT list, and it copies every entry of the first.
    const bool twoWhat = m_obj == 45 && m_area == 5;
    const RowSet whats = what(m_obj, m_area);
    cmbCosa->clearList();
    cmbIDRESCOSA->clearList();
    if (twoWhat)
        cmbCosa2->clearList();
    for (int r = 0; r < whats.rows.size(); ++r) {
        const QString text = textValue(whats, r, QStringLiteral("DESCRI_COSA"));
        const auto id = static_cast<qint32>(intValue(whats, r, QStringLiteral("ID_COSA")));
        cmbCosa->addEntry(text, id);
        // Added on the same pass, so the hidden list's indexes match cmbCosa's.
        cmbIDRESCOSA->addEntry(textValue(whats, r, QStringLiteral("ID_RES_COSA")), 0);
        if (twoWhat)
            cmbCosa2->addEntry(text, id);
    }
    // An empty WHAT list is disabled with no selection, which confirm's first check then skips.
    if (cmbCosa->listCount() > 0) {
        cmbCosa->setEnabled(true);
        cmbCosa->setListIndex(0);
        if (twoWhat) {
            cmbCosa2->setEnabled(true);
            cmbCosa2->setListIndex(0);
        }
    } else {
        cmbCosa->setEnabled(false);
        cmbCosa->setListIndex(-1);
    }

    // With no WHAT entries the WHERE query gets no id. Otherwise it gets the selected id, or 0
    // when nothing is selected.
    const RowSet wheres = cmbCosa->listCount() == 0
                              ? where(m_obj, m_area, std::nullopt)
                              : where(m_obj, m_area, cmbCosa->selectedData().value_or(0));
    cmbDove->clearList();
    fillWhere(wheres, custom);
    // The first and last OPEN_DOVE values become the step range of UpDownDovePI, and the box
    // starts at the first one.
    if (m_obj == 49 && !wheres.isEmpty()) {
        const QString first = textValue(wheres, 0, QStringLiteral("OPEN_DOVE"));
        const QString last = textValue(wheres, wheres.rows.size() - 1, QStringLiteral("OPEN_DOVE"));
        UpDownDovePI->minimum = readNumber(first);
        txtDOVEPI->setText(first);
        UpDownDovePI->maximum = readNumber(last);
    }
    if (m_obj == 28)
        custom = true;
    if (cmbDove->listCount() > 0) {
        cmbDove->setEnabled(true);
        cmbDove->setListIndex(0);
    } else {
        cmbDove->setEnabled(false);
        cmbDove->setListIndex(-1);
    }
    // A list left disabled hides its whole row.
    if (!cmbCosa->isEnabled())
        showRow(imgCosa, lblCosa, cmbCosa, false);
    if (!cmbDove->isEnabled())
        showRow(imgDove, lblDove, cmbDove, false);

    const qint64 count = extendedRuleCount(m_obj, m_area);

    // Clears the delay tag so the digit filter and confirm's delay check do not carry over from an
    // earlier load.
    txtKey_OPT->hide();
    txtKey_OPT->setProperty("tag", QString());
    dtpTime->hide();
    dtpTime->setTime(StepClock::now().time());

    // Objects 8, 9 and 45 pick their layout by area alone, ignoring the count and the custom flag;
    // their other areas keep the design layout. With one or more extended rules and no custom
    // flag, the layout is left unchanged as well.
    if (m_obj == 8) {
        if (m_area == 3 || m_area == 6)
            layoutTime();
    } else if (m_obj == 9) {
        if (m_area == 5)
            layoutDelay();
    } else if (m_obj == 45) {
        if (m_area == 5)
            layoutDoubleDelay();
    } else if (count < 1) {
        if (custom)
            layoutCustom();
        else
            layoutPlain();
    } else if (custom) {
        layoutExtended();
    }

    IsCustom = custom;
    m_loading = false;
}

// The time editor takes the WHAT list's exact geometry, and the dialog closes under the WHAT row.
void frmProp::layoutTime()
{
    cmbCosa->hide();
    StepTwips::setGeometry(dtpTime, StepTwips::left(cmbCosa), StepTwips::top(cmbCosa),
                           StepTwips::width(cmbCosa), StepTwips::height(cmbCosa));
    dtpTime->show();
    showRow(imgLevel, lblLevel, cmbLevel, false);
    showRow(imgADDInt, lblADDINT, cmbADDInt, false);
    lblCosa->setText(Labels::message(111));
    closingLayout(imgCosa);
}

void frmProp::layoutDelay()
{
    // The delay box takes the list's left edge and a third of its width. The list shrinks to two
    // thirds and is right-aligned with txtDescri: a width of 3345 gives 1115 and 2230, with the
    // list's left at 2340 + 3345 - 2230 = 3455.
    StepTwips::setLeft(txtKey_OPT, StepTwips::left(cmbCosa));
    StepTwips::setTop(txtKey_OPT, StepTwips::top(cmbCosa));
    StepTwips::setWidth(txtKey_OPT, StepTwips::width(cmbCosa) / 3);
    StepTwips::setWidth(cmbCosa, (StepTwips::width(cmbCosa) + StepTwips::width(cmbCosa)) / 3);
    StepTwips::setLeft(cmbCosa,
                       StepTwips::left(txtDescri) + StepTwips::width(txtDescri) - StepTwips::width(cmbCosa));
    txtKey_OPT->setMaxLength(4);
    txtKey_OPT->setProperty("tag", QStringLiteral("RITARDOACT"));
    txtKey_OPT->show();
    showRow(imgLevel, lblLevel, cmbLevel, false);
    showRow(imgADDInt, lblADDINT, cmbADDInt, false);
    closingLayout(imgCosa);
}

// Runs layoutDelay first, so the second pair copies the already shrunk WHAT geometry onto the
// WHERE row.
void frmProp::layoutDoubleDelay()
{
    layoutDelay();
    lblCosa->setText(Labels::GetLabel(1551));
    imgDove->show();
    lblDove->setText(Labels::GetLabel(1552));
    lblDove->show();
    StepTwips::setTop(cmbCosa2, StepTwips::top(cmbDove));
    StepTwips::setLeft(cmbCosa2, StepTwips::left(cmbCosa));
    StepTwips::setWidth(cmbCosa2, StepTwips::width(cmbCosa));
    cmbCosa2->show();
    StepTwips::setLeft(txtKey_OPT2, StepTwips::left(txtKey_OPT));
    StepTwips::setTop(txtKey_OPT2, StepTwips::top(cmbDove));
    StepTwips::setWidth(txtKey_OPT2, StepTwips::width(txtKey_OPT));
    txtKey_OPT2->setMaxLength(4);
    txtKey_OPT2->setProperty("tag", QStringLiteral("RITARDOACT"));
    txtKey_OPT2->show();
    closingLayout(imgDove);
}

void frmProp::layoutPlain()
{
    showRow(imgLevel, lblLevel, cmbLevel, false);
    showRow(imgADDInt, lblADDINT, cmbADDInt, false);
    // Room for one row under the WHAT row, whether the WHERE row is shown or not.
    closeButtons(StepTwips::top(imgCosa) + StepTwips::height(imgCosa) + StepTwips::height(imgDove) + px(10));
    closeFrame();
}

// ---------------------------------------------------------------------------------------------
// Objects with their own rows and no extended levels

void frmProp::placeTemperature(int min, int max, bool withComparison)
{
    StepTwips::setHeight(lblTempV, StepTwips::height(UpDownTemp));
    centreOn(lblTempV, imgTemp);
    centreOn(UpDownTemp, imgTemp);
    UpDownTemp->show();
    UpDownTemp->minimum = min;
    UpDownTemp->maximum = max;
    // Without the comparison, the value sits at the WHAT list's left edge with its stepper right
    // after it.
    if (!withComparison) {
        StepTwips::setLeft(lblTempV, StepTwips::left(cmbCosa));
        StepTwips::setLeft(UpDownTemp, StepTwips::left(lblTempV) + StepTwips::width(lblTempV));
        return;
    }
    cmbOperatorTemp->show();
    centreOn(cmbOperatorTemp, imgTemp);
    StepTwips::setLeft(cmbOperatorTemp, StepTwips::left(cmbCosa));
    // With the comparison, the operator list takes the left edge, the stepper is right-aligned
    // with the WHAT list, and the value sits just before the stepper.
    StepTwips::setLeft(UpDownTemp,
                       StepTwips::left(cmbCosa) + StepTwips::width(cmbCosa) - StepTwips::width(UpDownTemp));
    StepTwips::setLeft(lblTempV, StepTwips::left(UpDownTemp) - StepTwips::width(lblTempV));
}

// The set point is editable only while the selected WHAT id equals setPointWhat. With no
// selection, or a different one, it is disabled and its value turns grey.
void frmProp::enableSetPoint(qint32 setPointWhat)
{
    const auto selected = cmbCosa->selectedData();
    const bool on = selected && *selected == setPointWhat;
    UpDownTemp->setEnabled(on);
    StepLook::setBack(lblTempV, on ? QColor(255, 255, 255) : QColor(192, 192, 192));
}

// Objects not listed keep the design layout.
void frmProp::layoutCustom()
{
    switch (m_obj) {
    case 30:
        showRow(imgADDInt, lblADDINT, cmbADDInt, false);
        closingLayout(imgLevel);
        break;
    case 35:
    case 36:
        showRow(imgDove, lblDove, cmbDove, false);
        showRow(imgLevel, lblLevel, cmbLevel, false);
        showRow(imgADDInt, lblADDINT, cmbADDInt, false);
        closingLayout(imgCosa);
        break;
    case 34:
        showRow(imgDove, lblDove, cmbDove, false);
        showRow(imgLevel, lblLevel, cmbLevel, false);
        showRow(imgADDInt, lblADDINT, cmbADDInt, false);
        imgTemp->show();
        lblTemp->show();
        lblTempV->show();
        // The temperature row takes the hidden WHERE row's place.
        moveRow(imgTemp, lblTemp, nullptr, imgDove, lblDove);
        placeTemperature(30, 400, false);
        closingLayout(imgTemp);
        enableSetPoint(236);
        break;
    case 37:
        showRow(imgLevel, lblLevel, cmbLevel, false);
        showRow(imgADDInt, lblADDINT, cmbADDInt, false);
        // Area 5 puts the temperature row in the level row's place. Any other area closes the
        // dialog under the WHERE row.
        if (m_area == 5) {
            imgTemp->show();
            lblTemp->show();
            lblTempV->show();
            moveRow(imgTemp, lblTemp, nullptr, imgLevel, lblLevel);
            placeTemperature(30, 400, false);
            closeButtons(StepTwips::top(imgTemp) + StepTwips::height(imgTemp) + px(10));
        } else {
            imgTemp->hide();
            lblTemp->hide();
            lblTempV->hide();
            UpDownTemp->hide();
            closeButtons(StepTwips::top(imgDove) + StepTwips::height(imgDove) + px(10));
        }
        closeFrame();
        enableSetPoint(237);
        break;
    case 38: {
        // Operator entries carry data 1 to 4 in the order shown.
        cmbOperatorTemp->clearList();
        const char *ops[] = {">=", "<=", ">", "<"};
        for (int i = 0; i < 4; ++i)
            cmbOperatorTemp->addEntry(QLatin1String(ops[i]), i + 1);
        cmbOperatorTemp->setListIndex(0);
        lblTemp->setText(Labels::GetLabel(1536));
        cmbSonda->addEntry(Labels::GetLabel(1537), 1);
        const QString external = Labels::GetLabel(1538);
        // Entries 2 to 9 replace %1 with 1 to 8, so entry data 2 shows 1, after the one entry from
        // label 1537.
        for (int i = 2; i <= 9; ++i)
            cmbSonda->addEntry(QString(external).replace(QStringLiteral("%1"), QString::number(i - 1)), i);
        cmbSonda->setListIndex(0);
        showRow(imgLevel, lblLevel, cmbLevel, false);
        showRow(imgADDInt, lblADDINT, cmbADDInt, false);
        imgTemp->show();
        lblTemp->show();
        lblTempV->show();
        showRow(imgSonda, lblSonda, cmbSonda, true);
        lblSonda->setText(Labels::GetLabel(1555));
        // The probe row takes the level row's place and the temperature row takes the address
        // row's place. The set point stays enabled whatever is selected.
        moveRow(imgSonda, lblSonda, nullptr, imgLevel, lblLevel);
        centreOn(cmbSonda, imgLevel);
        moveRow(imgTemp, lblTemp, nullptr, imgADDInt, lblADDINT);
        placeTemperature(-50, 500, true);
        closingLayout(imgTemp);
        UpDownTemp->setEnabled(true);
        StepLook::setBack(lblTempV, QColor(255, 255, 255));
        break;
    }
    default:
        break;
    }
}

// ---------------------------------------------------------------------------------------------
// Objects with extended levels

void frmProp::placeSpinBoxes(bool hours)
{
    // Widgets are placed from the right: the seconds stepper is right-aligned with the WHAT list,
    // each label sits left of its stepper, and each further stepper sits 20 pixels left of the
    // previous label.
    lblTemp->setAlignment(Qt::AlignCenter);
    StepTwips::setLeft(lblTemp, StepTwips::left(imgTemp) + pxX(3));
    struct Spin
    {
        QLabel *label;
        UpDown *updown;
        int max;
    };
    // A max of -1 keeps the seconds limit of 59. Minutes go to 59 for object 48 and 4 otherwise.
    QList<Spin> spins{{lblSec, UpDownSec, -1}, {lblMin, UpDownMin, m_obj == 48 ? 59 : 4}};
    if (hours)
        spins.append({lblHour, UpDownHour, 255});
    for (const Spin &s : spins) {
        StepTwips::setHeight(s.label, StepTwips::height(s.updown));
        centreOn(s.label, imgTemp);
        centreOn(s.updown, imgTemp);
        s.updown->show();
        if (s.max >= 0)
            s.updown->maximum = s.max;
    }
    lblSec->setText(QStringLiteral("1"));
    StepTwips::setLeft(UpDownSec,
                       StepTwips::left(cmbCosa) + StepTwips::width(cmbCosa) - StepTwips::width(UpDownSec));
    StepTwips::setLeft(lblSec, StepTwips::left(UpDownSec) - StepTwips::width(lblSec));
    StepTwips::setLeft(UpDownMin, StepTwips::left(lblSec) - pxX(20));
    StepTwips::setLeft(lblMin, StepTwips::left(UpDownMin) - StepTwips::width(lblMin));
    if (hours) {
        StepTwips::setLeft(UpDownHour, StepTwips::left(lblMin) - pxX(20));
        StepTwips::setLeft(lblHour, StepTwips::left(UpDownHour) - StepTwips::width(lblHour));
    }
}

// Ids lo and lo + 1 (263–264 for object 43, 308–309 otherwise) disable the probe list and clear
// its choice. Any other id re-enables it and selects its first entry.
void frmProp::enableProbe()
{
    const auto selected = cmbCosa->selectedData();
    if (!selected)
        return; // No WHAT chosen: the probe list keeps its state.
    const qint32 lo = m_obj == 43 ? 263 : 308;
    if (*selected >= lo && *selected <= lo + 1) {
        cmbSonda->setEnabled(false);
        cmbSonda->setListIndex(-1);
    } else {
        cmbSonda->setEnabled(true);
        cmbSonda->setListIndex(0);
    }
}

void frmProp::layoutExtended()
{
    switch (m_obj) {
    case 27:
    case 30:
        showRow(imgADDInt, lblADDINT, cmbADDInt, false);
        closingLayout(imgLevel);
        break;
    case 26:
        showRow(imgADDInt, lblADDINT, cmbADDInt, false);
        showRow(imgLevel, lblLevel, cmbLevel, false);
        closingLayout(imgDove);
        lblDove->setText(Labels::GetLabel(1652));
        break;
    case 28:
        showRow(imgADDInt, lblADDINT, cmbADDInt, false);
        showRow(imgDove, lblDove, cmbDove, true);
        closingLayout(imgLevel);
        // m_loading is dropped just for this call, so the WHAT handler runs during load and sets
        // up WHERE and the level list. LoadData clears the flag at its end anyway.
        m_loading = false;
        cmbCosa_Click();
        m_loading = true;
        break;
    case 48:
        showRow(imgLevel, lblLevel, cmbLevel, true);
        showRow(imgADDInt, lblADDINT, cmbADDInt, true);
        // Resulting order: the time row in the level row's place, the level row stacked below it,
        // then the address row below the level row.
        for (QWidget *w : {static_cast<QWidget *>(imgTemp), static_cast<QWidget *>(lblTemp),
                           static_cast<QWidget *>(lblHour), static_cast<QWidget *>(lblSec),
                           static_cast<QWidget *>(lblMin)})
            w->show();
        moveRow(imgTemp, lblTemp, nullptr, imgLevel, lblLevel);
        lblTemp->setText(Labels::GetLabel(1562));
        placeSpinBoxes(true);
        stackBelow(imgLevel, lblLevel, cmbLevel, imgTemp);
        stackBelow(imgADDInt, lblADDINT, cmbADDInt, imgLevel);
        closingLayout(imgADDInt);
        break;
    case 43:
    case 44: {
        // One hundred probe entries with data 1 to 100, each label's %1 replaced by its number.
        for (int n = 1; n <= 100; ++n)
            cmbSonda->addEntry(Labels::GetLabel(1539).replace(QStringLiteral("%1"), QString::number(n)), n);
        cmbSonda->setListIndex(0);
        showRow(imgLevel, lblLevel, cmbLevel, true);
        showRow(imgADDInt, lblADDINT, cmbADDInt, true);
        for (QWidget *w : {static_cast<QWidget *>(imgTemp), static_cast<QWidget *>(lblTemp),
                           static_cast<QWidget *>(lblSec), static_cast<QWidget *>(lblMin)})
            w->show();
        showRow(imgSonda, lblSonda, cmbSonda, true);
        moveRow(imgSonda, lblSonda, nullptr, imgLevel, lblLevel);
        centreOn(cmbSonda, imgLevel);
        lblSonda->setText(Labels::GetLabel(1540));
        moveRow(imgTemp, lblTemp, nullptr, imgADDInt, lblADDINT);
        lblTemp->setText(Labels::GetLabel(1541));
        placeSpinBoxes(false);
        stackBelow(imgLevel, lblLevel, cmbLevel, imgTemp);
        stackBelow(imgADDInt, lblADDINT, cmbADDInt, imgLevel);
        closingLayout(imgADDInt);
        enableProbe();
        break;
    }
    // The WHERE list is hidden and the number box with its stepper takes its spot, the stepper
    // right-aligned to the list's right edge.
    case 49:
        showRow(imgADDInt, lblADDINT, cmbADDInt, false);
        showRow(imgLevel, lblLevel, cmbLevel, false);
        closingLayout(imgDove);
        lblDove->setText(Labels::GetLabel(1653));
        cmbDove->hide();
        StepTwips::setLeft(UpDownDovePI, StepTwips::left(cmbDove) + StepTwips::width(cmbDove) -
                                             StepTwips::width(UpDownDovePI));
        StepTwips::setTop(UpDownDovePI, StepTwips::top(cmbDove));
        UpDownDovePI->show();
        StepTwips::setLeft(txtDOVEPI, StepTwips::left(cmbDove));
        StepTwips::setWidth(txtDOVEPI, StepTwips::width(cmbDove) - StepTwips::width(UpDownDovePI));
        StepTwips::setTop(txtDOVEPI, StepTwips::top(cmbDove));
        txtDOVEPI->show();
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------------------------------------
// Dependent lists

void frmProp::cmbCosa_Click()
{
    // Skipped while LoadData fills the lists, apart from the deliberate call in layoutExtended.
    if (m_loading)
        return;
    const QString remembered = cmbDove->currentText();
    // Starts true, so an empty result, which fillWhere leaves untouched, still runs the per-object
    // enabling below.
    bool custom = true;
    const qint32 whatId = cmbCosa->selectedData().value_or(0);
    const RowSet rows = where(m_obj, m_area, whatId);
    cmbDove->clearList();
    fillWhere(rows, custom);

    if (custom) {
        switch (m_obj) {
        case 28:
            // For object 28, WHAT id 161 disables the level list with nothing selected; any other
            // id enables it on its first entry.
            if (whatId != 161) {
                cmbLevel->setEnabled(true);
                cmbLevel->setListIndex(0);
            } else {
                cmbLevel->setListIndex(-1);
                cmbLevel->setEnabled(false);
            }
            break;
        case 34:
            enableSetPoint(236);
            break;
        case 37:
            enableSetPoint(237);
            break;
        case 43:
        case 44:
            enableProbe();
            break;
        default:
            break;
        }
    }

    if (cmbDove->listCount() > 0) {
        cmbDove->setEnabled(true);
        // Keeps the earlier WHERE choice by text. If that text is not among the new entries (index
        // below 0), the first entry is selected.
        cmbDove->setListText(remembered);
        if (cmbDove->listIndex() < 0)
            cmbDove->setListIndex(0);
    } else {
        cmbDove->setEnabled(false);
        cmbDove->setListIndex(-1);
    }
}

void frmProp::cmbDove_Click()
{
    // -1 marks "nothing was selected", so the level is then not looked up again.
    const qint32 rememberedLevel = cmbLevel->selectedData().value_or(-1);
    cmbLevel->clearList();
    const qint32 doveId = cmbDove->selectedData().value_or(0);
    const RowSet rows = levels(doveId);
    for (int r = 0; r < rows.rows.size(); ++r)
        cmbLevel->addEntry(textValue(rows, r, QStringLiteral("DESCRI")),
                           static_cast<qint32>(intValue(rows, r, QStringLiteral("ID_OPEN_EXT"))));
    if (cmbLevel->listCount() > 0) {
        int index = 0;
        if (rememberedLevel >= 0) {
            // An earlier level id that is no longer offered falls back to the first entry.
            index = GetComboIndex(cmbLevel, rememberedLevel);
            if (index < 0)
                index = 0;
        }
        cmbLevel->setListIndex(index);
        cmbLevel->setEnabled(true);
    } else {
        // With no levels, the address list is emptied and disabled too.
        cmbLevel->setEnabled(false);
        cmbADDInt->setEnabled(false);
        cmbADDInt->clearList();
    }
}

namespace {

// The interface addresses of a rule: one entry per combination of the last n digit groups,
// leftmost group outermost.
void addAddresses(DataList *list, const RowSet &rule, int n)
{
    // Up to four groups, matching the 1 to 4 that cmbLevel_Click allows.
    int lo[4];
    int hi[4];
    for (int i = 0; i < n; ++i) {
        const int group = 5 - n + i; // I(5-n) .. I4
        lo[i] = static_cast<int>(intValue(rule, 0, QStringLiteral("MIN_ADD_I%1").arg(group)));
        hi[i] = static_cast<int>(intValue(rule, 0, QStringLiteral("MAX_ADD_I%1").arg(group)));
    }
    // The message 104 prefix goes only on two-group addresses.
    const QString prefix = n == 2 ? Labels::message(104) + QLatin1Char(' ') : QString();
    // std::function lets the lambda call itself. Each level adds one group's digits to the text
    // and to the data as a decimal digit: groups I3 in 0..1 and I4 in 0..2 give "00" to "12" with
    // data 0, 1, 2, 10, 11, 12.
    std::function<void(int, QString, quint32)> walk = [&](int depth, QString text, quint32 data) {
        if (depth == n) {
            list->addEntry(prefix + text, static_cast<qint32>(data));
            return;
        }
        // A 64-bit counter keeps the loop from overflowing when a maximum is the largest int. A
        // minimum above its maximum adds nothing for that branch.
        for (qint64 v = lo[depth]; v <= hi[depth]; ++v)
            walk(depth + 1, text + QString::number(v), data * 10u + static_cast<quint32>(v));
    };
    walk(0, QString(), 0);
}

} // namespace

void frmProp::cmbLevel_Click()
{
    const QString remembered = cmbADDInt->currentText();
    cmbADDInt->clearList();
    const qint32 levelId = cmbLevel->selectedData().value_or(0);
    const RowSet r = rule(levelId);
    if (!r.isEmpty()) {
        // Any positive digit count first adds the message 105 entry with data -1. Counts above 4
        // offer only that entry.
        const qint64 n = intValue(r, 0, QStringLiteral("NUM_DIGIT_ADD"));
        if (n > 0)
            cmbADDInt->addEntry(Labels::message(105), -1);
        if (n >= 1 && n <= 4)
            addAddresses(cmbADDInt, r, static_cast<int>(n));
    }
    if (cmbADDInt->listCount() > 0) {
        cmbADDInt->setListIndex(0);
        cmbADDInt->setEnabled(true);
    } else {
        cmbADDInt->setEnabled(false);
    }
    // Applied last, after the first entry is selected, so a previously chosen address text is kept
    // when it still exists.
    cmbADDInt->setListText(remembered);
}

// ---------------------------------------------------------------------------------------------
// Confirmation

void frmProp::txtTemp_Change()
{
    // Tenths of a degree in locale format: "180" shows 18.0 with the locale's decimal mark.
    const double v = VbNumber::val(txtTemp->text()) / 10.0;
    lblTempV->setText(QLocale().toString(v, 'f', 1) + QStringLiteral("°C"));
    QCoreApplication::processEvents();
}

// Always returns false. confirm ignores the value and returns right after the message.
bool frmProp::refuse(const QString &text)
{
    MsgBox::show(text, MsgBox::Icon::Exclamation, MsgBox::Buttons::Ok, Labels::message(2), this);
    return false;
}

void frmProp::note(const QString &text)
{
    MsgBox::show(text, MsgBox::Icon::Information, MsgBox::Buttons::Ok, Labels::message(2), this);
}

// Each refusal returns with lcOK untouched and the dialog still open. Only a full pass sets lcOK
// and hides the dialog.
void frmProp::confirm()
{
    if (cmbCosa->isEnabled() && cmbCosa->listIndex() < 0) {
        refuse(Labels::message(1));
        return;
    }
    // Levels 2 and 4 need a real address. The -1 "none" entry and address 0 both fail while the
    // address list is visible and enabled.
    if (cmbLevel->listCount() > 0 && cmbLevel->isEnabled()) {
        const qint32 level = cmbLevel->selectedData().value_or(0);
        if ((level == 2 || level == 4) && !cmbADDInt->isHidden() && cmbADDInt->isEnabled() &&
            cmbADDInt->selectedData().value_or(0) <= 0) {
            refuse(Labels::GetLabel(1557));
            return;
        }
    }
    if (cmbDove->isEnabled() && cmbDove->listIndex() < 0) {
        refuse(Labels::message(3));
        return;
    }
    // Both delays must be non-zero. Each is scaled by 1, 60 or 3600 according to its unit list's
    // id, and an unknown id scales to 0. The second delay may not be shorter than the first: 90 at
    // ×1 against 2 at ×60 (120) passes, while 1 at ×60 (60) is refused.
    if (m_obj == 45) {
        const double first = VbNumber::val(txtKey_OPT->text());
        const double second = VbNumber::val(txtKey_OPT2->text());
        if (first == 0 || second == 0) {
            refuse(Labels::GetLabel(1553));
            return;
        }
        const auto seconds = [](double value, std::optional<qint32> unit) {
            switch (unit.value_or(0)) {
            case 314:
                return value;
            case 315:
                return value * 60;
            case 316:
                return value * 3600;
            default:
                return 0.0;
            }
        };
        if (seconds(second, cmbCosa2->selectedData()) < seconds(first, cmbCosa->selectedData())) {
            refuse(Labels::GetLabel(1554));
            return;
        }
    } else if (txtKey_OPT->property("tag").toString() == QLatin1String("RITARDOACT") &&
               VbNumber::val(txtKey_OPT->text()) == 0) {
        refuse(Labels::GetLabel(1556));
        return;
    }
    // With the timed row shown, 4 minutes plus any seconds is over the limit, and 0:00 is refused
    // as empty.
    if ((m_obj == 43 || m_obj == 44) && !imgTemp->isHidden()) {
        const double minutes = VbNumber::val(lblMin->text());
        const double seconds = VbNumber::val(lblSec->text());
        if (minutes == 4 && seconds > 0) {
            refuse(Labels::GetLabel(1543));
            return;
        }
        if (minutes == 0 && seconds == 0) {
            refuse(Labels::GetLabel(1542));
            return;
        }
    }
    const qint32 whatId = cmbCosa->selectedData().value_or(0);
    // A note only informs, but showing one skips the zero-time check for 48 and the range check
    // for 49 below.
    bool noted = true;
    if (m_obj == 40 && whatId == 244)
        note(Labels::GetLabel(1544));
    else if ((m_obj == 26 && whatId == 155) || (m_obj == 49 && whatId == 419))
        note(Labels::GetLabel(1656));
    else
        noted = false;
    if (!noted) {
        if (m_obj == 48 && VbNumber::val(lblHour->text()) == 0 && VbNumber::val(lblMin->text()) == 0 &&
            VbNumber::val(lblSec->text()) == 0) {
            refuse(Labels::GetLabel(1542));
            return;
        }
        // The typed number must lie between the two WHERE entries, which hold the first and last
        // OPEN_DOVE values, and empty text is refused.
        if (m_obj == 49) {
            const QString typed = txtDOVEPI->text();
            const double n = VbNumber::val(typed);
            const double lower = VbNumber::val(cmbDove->itemTextAt(0));
            const double upper = VbNumber::val(cmbDove->itemTextAt(1));
            if (lower > n || upper < n || typed.isEmpty()) {
                refuse(Labels::GetLabel(1654));
                return;
            }
        }
    }
    lcOK = true;
    hideDialog();
}

void frmProp::cancel()
{
    // Cancel always reports false, whatever was chosen.
    lcOK = false;
    hideDialog();
}
