/*
 * Builds three editor dialogs on the shared EditorDialog frame, placing each control in twips over
 * grey background panels: a checkable list of another project's scenarios to import, a one-line
 * entry for a new scenario name or a description, and an operator chooser. Each constructor lays
 * out the frame and its controls, sets the frame labels and then loads the form. The name dialog
 * runs in a mode chosen after construction by setNameMode or setDescriptionMode. The mode lives in
 * the line edit's "tag" property or in the hidden lblOpe text, and the key filter, the paste
 * filter and the OK check all read it from there.
 */
#include "editor/host/EditorDialogs.h"
#include "editor/host/TextLimit.h"

#include "editor/host/Collection.h"
#include "editor/host/EditorState.h"
#include "editor/host/Labels.h"
#include "editor/host/Twips.h"
#include "platform/ui/MsgBox.h"

#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QTreeWidget>

namespace {

const QColor kLightBackground(151, 151, 151);
const QColor kDarkBackground(64, 64, 64);

// A light-grey panel (or a band behind an input row), lying under the dialog's controls.
QLabel *panel(QWidget *parent, double left, double top, double width, double height, const QColor &colour)
{
    auto *p = new QLabel(parent);
    p->setAutoFillBackground(true);
    QPalette pal = p->palette();
    pal.setColor(QPalette::Window, colour);
    p->setPalette(pal);
    Twips::place(p, left, top, width, height);
    // Lowered to the bottom of the stacking order and made transparent to mouse events, so
    // controls placed over it stay visible and clickable, even ones created before it.
    p->lower();
    p->setAttribute(Qt::WA_TransparentForMouseEvents);
    return p;
}

QIcon fileIcon()
{
    // Drawn once, on the first call, and shared by every import row after that.
    static const QIcon icon = [] {
        QPixmap pm(16, 16);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setPen(QColor(80, 80, 80));
        p.setBrush(Qt::white);
        p.drawRect(2, 1, 11, 13);
        p.drawLine(4, 5, 11, 5);
        p.drawLine(4, 8, 11, 8);
        p.drawLine(4, 11, 9, 11);
        return QIcon(pm);
    }();
    return icon;
}

// The mode markers: the description marker goes into the line edit's "tag" property and the name
// marker into the hidden lblOpe, and the mode checks compare against these exact strings.
const char *const kDescriptionMarker = "DESCRI";
const char *const kNameMarker = "NEWSCRIPT";

} // namespace

// --- frmImportPrj ------------------------------------------------------------------------------

frmImportPrj::frmImportPrj(QWidget *owner) : EditorDialog(owner)
{
    setObjectName(QStringLiteral("frmImportPrj"));
    layoutFrame(9735, 5475, 405, kLightBackground);
    // Fills the frame below the 405-twip caption band, so the panel is 5475 - 405 = 5070 twips
    // high.
    panel(this, 0, 405, 9735, 5475 - 405, QColor(212, 212, 212));
    // Lowered after the panel, so the caption image ends up beneath it in the stacking order.
    imgCaption->lower();

    LW1 = new QTreeWidget(this);
    LW1->setObjectName(QStringLiteral("LW1"));
    LW1->setRootIsDecorated(false);
    LW1->setColumnCount(2);
    LW1->setSortingEnabled(false);
    LW1->setSelectionMode(QAbstractItemView::SingleSelection);
    LW1->setProperty("columnTags", QStringList{QStringLiteral("35"), QStringLiteral("43")});
    LW1->header()->setSectionsClickable(true);
    LW1->header()->setSortIndicatorShown(false);
    // The two columns take 2000 + 6900 = 8900 of the list's 9495 twips.
    LW1->setColumnWidth(0, Twips::toPixels(2000));
    LW1->setColumnWidth(1, Twips::toPixels(6900));
    Twips::place(LW1, 90, 510, 9495, 4215);
    // Header clicks reach headerClicked even though sorting is off, because the sections are made
    // clickable.
    connect(LW1->header(), &QHeaderView::sectionClicked, this, [this](int column) { headerClicked(column); });

    imgSelectAll =
        new EditorImageButton(this, QStringLiteral("imgSelectAll"), QStringLiteral("lblSelectAll"));
    imgSelectAll->setCaptionLabelId(1641);
    connect(imgSelectAll, &EditorImageButton::clicked, this, [this] { selectAll(); });

    // Select all, Cancel, OK in one row at the bottom.
    const double top = 5475 - EditorImageButton::kHeightTwips - 150;
    imgSelectAll->place(90, top);
    // Cancel ends one button width plus 210 twips from the right edge, and OK starts one width
    // plus 90 from it. That leaves 120 twips between the two buttons and a 90-twip right margin.
    cmdAnnulla->place(9735 - 2 * EditorImageButton::kWidthTwips - 210, top);
    cmdOK->place(9735 - EditorImageButton::kWidthTwips - 90, top);

    setFrameLabels(0, 28, 27);
    loadForm();
    // The first click on the name column's header checks every row.
    m_checkAll = !m_checkAll;
    lblCaption->setText(Labels::message(99));
}

QTreeWidgetItem *frmImportPrj::addRow(const ProjectArchive::ImportRow &row)
{
    auto *item = new QTreeWidgetItem(LW1);
    item->setText(0, row.name);
    item->setText(1, row.description);
    // The scenario file's path rides in the first column's user-role data, which is where
    // checkedFiles reads it back.
    item->setData(0, Qt::UserRole, row.path);
    item->setIcon(0, fileIcon());
    // Only the first column carries a check box, and both checkedFiles and the header toggle look
    // at column 0 alone.
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(0, Qt::Unchecked);
    return item;
}

QStringList frmImportPrj::checkedFiles() const
{
    // An empty list, or one with no checked rows, yields an empty result.
    QStringList files;
    for (int i = 0; i < LW1->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = LW1->topLevelItem(i);
        if (item->checkState(0) == Qt::Checked)
            files.append(item->data(0, Qt::UserRole).toString());
    }
    return files;
}

void frmImportPrj::selectAll()
{
    // Leaves m_checkAll untouched, so the next header click still follows its own alternation and
    // may clear what this set.
    for (int i = 0; i < LW1->topLevelItemCount(); ++i)
        LW1->topLevelItem(i)->setCheckState(0, Qt::Checked);
}

void frmImportPrj::headerClicked(int column)
{
    if (column != 0)
        return;
    for (int i = 0; i < LW1->topLevelItemCount(); ++i)
        LW1->topLevelItem(i)->setCheckState(0, m_checkAll ? Qt::Checked : Qt::Unchecked);
    // The flag is flipped after it is applied. Because the constructor already toggled it to true,
    // the first click checks all rows (flag becomes false), the second clears them, and so on.
    m_checkAll = !m_checkAll;
}

// --- frmNewName --------------------------------------------------------------------------------

frmNewName::frmNewName(QWidget *owner) : EditorDialog(owner)
{
    setObjectName(QStringLiteral("frmNewName"));
    layoutFrame(8685, 2760, 405, kLightBackground);
    panel(this, 0, 405, 8685, 2760 - 405, QColor(212, 212, 212));
    panel(this, 0, 1050, 8685, 570, QColor(176, 176, 176));
    imgCaption->lower();

    lblText = new QLabel(this);
    lblText->setObjectName(QStringLiteral("lblText"));
    Twips::place(lblText, 240, 600, 8200, 330);

    lblTesta = new QLabel(this);
    lblTesta->setObjectName(QStringLiteral("lblTesta"));
    lblTesta->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Twips::place(lblTesta, 120, 1170, 1800, 330);

    txtNome = new QLineEdit(this);
    txtNome->setObjectName(QStringLiteral("txtNome"));
    QFont verdana(QStringLiteral("Verdana"));
    verdana.setPointSizeF(9.75);
    txtNome->setFont(verdana);
    Twips::place(txtNome, 2040, 1155, 6360, 360);
    txtNome->installEventFilter(this);
    // Pasted text meets the same rule as typed text in name mode.
    connect(txtNome, &QLineEdit::textEdited, this, [this](const QString &text) {
        // Only name mode filters. A description tag wins even if the name marker is also set, and
        // with neither mode set the text passes unchanged.
        if (isDescriptionMode() || !isNameMode())
            return;
        const QString filtered = filterName(text);
        if (filtered != text) {
            // Moves the cursor back by the number of dropped characters (lower-case letters are
            // raised, not dropped). For example, pasting "ab-1" into an empty field gives "AB1"
            // with the cursor at 4 - 1 = 3. qMax keeps the position from going below zero.
            const int cursor = txtNome->cursorPosition() - int(text.size() - filtered.size());
            txtNome->setText(filtered);
            txtNome->setCursorPosition(qMax(0, cursor));
        }
    });

    lblOpe = new QLabel(this);
    lblOpe->setObjectName(QStringLiteral("lblOpe"));
    // Never shown; its text only marks name mode for isNameMode.
    lblOpe->hide();

    setFrameLabels(0, 28, 27);
    loadForm();
    txtNome->setFocus();
}

void frmNewName::setNameMode(int promptMessage)
{
    lblText->setText(Labels::message(promptMessage));
    // QLineEdit itself cuts typed and pasted text at 15 characters, while the filters decide which
    // characters are allowed.
    txtNome->setMaxLength(15);
    lblCaption->setText(Labels::message(47));
    lblTesta->setText(Labels::message(48));
    lblOpe->setText(QString::fromLatin1(kNameMarker));
}

void frmNewName::setDescriptionMode(const QString &description)
{
    // Sets the marker that isDescriptionMode reads; setNameMode does not clear it.
    txtNome->setProperty("tag", QString::fromLatin1(kDescriptionMarker));
    lblText->setText(Labels::message(49));
    lblCaption->setText(Labels::message(50));
    lblTesta->setText(Labels::message(51));
    // A stored description longer than what may be typed comes back whole on an untouched OK.
    txtNome->setText(description);
    TextLimit::hold(txtNome, kDescriptionLength);
}

bool frmNewName::isDescriptionMode() const
{
    return txtNome->property("tag").toString() == QLatin1String(kDescriptionMarker);
}

bool frmNewName::isNameMode() const
{
    return lblOpe->text() == QLatin1String(kNameMarker);
}

QChar frmNewName::filterKey(QChar c, bool descriptionMode)
{
    const char16_t u = c.unicode();
    // These five control codes pass unchanged in either mode.
    if (u == 8 || u == 3 || u == 22 || u == 24 || u == 26)
        return c;
    if (descriptionMode)
        return u >= 32 && u <= 255 ? c : QChar();
    if ((u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9'))
        return c;
    // Lower-case letters become capitals by subtracting 32, so 'b' (98) gives 'B' (66). Everything
    // else, including spaces and punctuation, is dropped.
    if (u >= 'a' && u <= 'z')
        return QChar(char16_t(u - 32));
    return QChar();
}

QString frmNewName::filterName(const QString &text)
{
    QString out;
    for (const QChar c : text) {
        const QChar f = filterKey(c, false);
        // The >= 32 test also removes the control codes filterKey lets through, so pasted text
        // keeps only A-Z and 0-9; "x_9" becomes "X9".
        if (!f.isNull() && f.unicode() >= 32)
            out.append(f);
    }
    return out;
}

bool frmNewName::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtNome && event->type() == QEvent::KeyPress) {
        auto *ke = static_cast<QKeyEvent *>(event);
        const QString text = ke->text();
        // Keys that type no character (arrows, delete, the clipboard shortcuts) pass.
        if (text.size() != 1 || ke->matches(QKeySequence::Copy) || ke->matches(QKeySequence::Paste) ||
            ke->matches(QKeySequence::Cut) || ke->matches(QKeySequence::Undo))
            return EditorDialog::eventFilter(watched, event);
        const bool description = isDescriptionMode();
        // With neither mode set, every key passes untouched.
        if (!description && !isNameMode())
            return EditorDialog::eventFilter(watched, event);
        const QChar typed = text.at(0);
        const QChar kept = filterKey(typed, description);
        // Returning true swallows the key, so the character never reaches the edit.
        if (kept.isNull())
            return true;
        if (kept != typed) {
            // A changed character, such as a lower-case letter in name mode, is inserted in place
            // of the original key, which is swallowed. An unchanged character falls through to
            // normal handling.
            txtNome->insert(QString(kept));
            return true;
        }
    }
    return EditorDialog::eventFilter(watched, event);
}

void frmNewName::okAction()
{
    // An empty entry is refused in every mode with message 33, and the dialog stays open.
    if (txtNome->text().isEmpty()) {
        MsgBox::show(Labels::message(33), MsgBox::Icon::Exclamation, MsgBox::Buttons::Ok, Labels::message(2),
                     this);
        return;
    }
    if (!isNameMode()) {
        EditorDialog::okAction();
        return;
    }
    QString message;
    // Only name mode asks whether the name is free; isScenarioNameFree fills in the refusal text
    // that is shown.
    if (!isScenarioNameFree(txtNome->text(), message)) {
        MsgBox::show(message, MsgBox::Icon::Exclamation, MsgBox::Buttons::Ok, Labels::message(2), this);
        return;
    }
    EditorDialog::okAction();
}

// --- frmOpe ------------------------------------------------------------------------------------

frmOpe::frmOpe(QWidget *owner) : EditorDialog(owner)
{
    setObjectName(QStringLiteral("frmOpe"));
    layoutFrame(6315, 2040, 375, kDarkBackground);
    // A darker band from 600 to 1170 twips lies behind the operator row, whose label and combo sit
    // at 690.
    panel(this, 0, 600, 6315, 570, QColor(96, 96, 96));

    Label3 = new QLabel(this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setProperty("tag", QStringLiteral("1558"));
    Label3->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont bold(QStringLiteral("Tahoma"));
    bold.setPointSizeF(9.75);
    bold.setBold(true);
    Label3->setFont(bold);
    Label3->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    Twips::place(Label3, 60, 690, 3960, 390);

    cmbOperatore = new QComboBox(this);
    cmbOperatore->setObjectName(QStringLiteral("cmbOperatore"));
    cmbOperatore->setEditable(false);
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPointSizeF(9.75);
    cmbOperatore->setFont(tahoma);
    Twips::place(cmbOperatore, 4110, 690, 2100, 390);

    // A title of its own: the time dialogs' title (label 50) names a time condition.
    setFrameLabels(1724, 73, 72);
    load();
}

void frmOpe::load()
{
    loadForm();
    // Reset after loadForm, so each reuse of the dialog starts as not confirmed.
    OKPressed = false;
    cmbOperatore->clear();
    // Item data carries the operator id that selectedOperator and selectOperator work with; they
    // never use the list position.
    cmbOperatore->addItem(Labels::GetLabel(1559), 1);
    cmbOperatore->addItem(Labels::GetLabel(1560), 2);
    cmbOperatore->setCurrentIndex(0);
}

qint32 frmOpe::selectedOperator() const
{
    // Reads the item data, not the text or the index; an empty combo would give 0.
    return cmbOperatore->currentData().toInt();
}

bool frmOpe::selectOperator(qint32 id)
{
    // findData returns -1 when no entry holds the id. For example, selectOperator(2) selects index
    // 1, while selectOperator(3) changes nothing.
    const int index = cmbOperatore->findData(id);
    if (index < 0)
        return false;
    cmbOperatore->setCurrentIndex(index);
    return true;
}
