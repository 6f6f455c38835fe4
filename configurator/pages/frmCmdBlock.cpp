/*
 * A dialog that edits a numbered list of OPEN commands in a property grid. It has four tools: add
 * through the manual or the guided entry dialog, remove the selected command, and remove all. Tool
 * icons go into the dialog's own picture store, and the grid finds them by key. New commands enter
 * only through addFrom, which refuses duplicates and stops at kMaxCommands. Removals rebuild or
 * clear the rows, an add enables the remove tools, and emptying the list disables them. commands()
 * reads the values back in row order.
 */
#include "configurator/pages/frmCmdBlock.h"

#include "configurator/core/IconCache.h"
#include "configurator/core/LanguageBinding.h"
#include "configurator/pages/frmCmdBlockAddManual.h"
#include "configurator/pages/frmCmdBlockAddWizard.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/PropertiesList.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// This is the width of the "Nr" column, passed to setColumnHeadings.
constexpr int kNumberWidth = 50;

// Each entry gives the key that toolClick dispatches on, a text id with its fallback label, the
// image key and the icon file loaded under that key.
struct Tool
{
    const char *key;
    int textId;
    const char *text;
    const char *image;
    const char *file;
};

// The array order is the toolbar order, because initLabels adds the tools in this sequence.
const Tool kTools[] = {
    {"add_manual", 3103, "Manuale", "add", "add1.ico"},
    {"add_wizard", 3104, "Guidata", "add_wizard", "add_wizard1.ico"},
    {"remove", 3105, "Elimina", "delete", "delete.ico"},
    {"remove_all", 3188, "Elimina Tutto", "gear_delete", "gear_delete.ico"},
};

} // namespace

frmCmdBlock::frmCmdBlock(QWidget *owner) : AddressDialog(owner, QStringLiteral("frmCmdBlock"))
{
    // The list has no description box.
    DescriptionBox1->hide();

    prpListCmdBlock = new PropertiesList(this);
    prpListCmdBlock->setObjectName(QStringLiteral("prpListCmdBlock"));
    // A key not loaded into m_pictures gives an empty pixmap instead of a failed lookup.
    prpListCmdBlock->setImageLookup([this](const QString &key) {
        return m_pictures.contains(key) ? m_pictures.picture(key) : QPixmap();
    });
    prpListCmdBlock->setToolbarVisible(true);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(okButton);
    buttons->addWidget(CancelButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(prpListCmdBlock, 1);
    layout->addLayout(buttons);
    resize(460, 420);

    // Icons are loaded before initLabels adds the tools that name them by image key.
    for (const Tool &t : kTools)
        loadIcon(QString::fromLatin1(t.file), QString::fromLatin1(t.image), m_pictures, 0);
    initLabels();

    connect(prpListCmdBlock, &PropertiesList::toolClick, this, &frmCmdBlock::toolClick);
    // Commands change only through the entry dialogs, which check them: no edit in place.
    connect(prpListCmdBlock, &PropertiesList::afterEdit, this,
            [](PropertyItem *, QVariant *, const QVariant &, bool *cancel) { *cancel = true; });
}

void frmCmdBlock::initLabels()
{
    setWindowTitle(getText(3115, QStringLiteral("Inserimento comandi OPEN")));
    initButtonLabels();
    m_titleWarning = getText(15, QStringLiteral("Attenzione"));
    m_titleError = getText(16, QStringLiteral("Errore"));
    m_askRemove = getText(3102, QStringLiteral("Sei sicuro di voler cancellare il comando?"));
    m_askRemoveAll = getText(3189, QStringLiteral("Sei sicuro di voler cancellare i comandi?"));
    m_duplicate = getText(3190, QStringLiteral("Comando OPEN già inserito"));
    // The tools are cleared first, so a second call to initLabels replaces them instead of adding
    // four more.
    prpListCmdBlock->clearTools();
    for (const Tool &t : kTools)
        prpListCmdBlock->addTool(QString::fromLatin1(t.key), QString::fromLatin1(t.image),
                                 getText(t.textId, QString::fromUtf8(t.text)));
    prpListCmdBlock->setColumnHeadings(getText(3106, QStringLiteral("Nr")),
                                       getText(3107, QStringLiteral("Comando OPEN")), kNumberWidth);
}

void frmCmdBlock::addCommand(const QString &caption, const QString &command)
{
    // The row has an empty key; its caption is the row number and its value is the command.
    auto row = prpListCmdBlock->addItem(QString(), caption, PropertyKind::Text);
    row->setValue(command);
}

QStringList frmCmdBlock::commands() const
{
    QStringList list;
    // Values come back in row order, which is the numbered order.
    for (int i = 0; i < prpListCmdBlock->itemCount(); ++i)
        list.append(prpListCmdBlock->itemAt(i)->value().toString());
    return list;
}

bool frmCmdBlock::findCommand(const QString &text) const
{
    // The match is exact and case-sensitive, so "open" and "OPEN" count as different commands.
    return commands().contains(text, Qt::CaseSensitive);
}

void frmCmdBlock::setRemoveTools(bool enabled)
{
    // A tool that cannot be found is skipped.
    for (const char *key : {"remove", "remove_all"})
        if (PropertyTool *t = prpListCmdBlock->tool(QString::fromLatin1(key)))
            t->setEnabled(enabled);
}

// The whole list is rebuilt so the numbers stay 1..n with no gaps. For example, removing row 2 of
// three leaves two rows, and the old third is renumbered 2.
void frmCmdBlock::renumber(const QStringList &commands)
{
    prpListCmdBlock->beginUpdate();
    prpListCmdBlock->clear();
    for (int i = 0; i < commands.size(); ++i)
        addCommand(QString::number(i + 1), commands.at(i));
    prpListCmdBlock->endUpdate();
}

template <class Entry, class Read> void frmCmdBlock::addFrom(Read read)
{
    // At the limit the method returns without opening a dialog or showing a message.
    if (prpListCmdBlock->itemCount() >= kMaxCommands)
        return;
    // A duplicate opens a fresh entry dialog; the installer leaves the loop with Cancel.
    for (;;) {
        // Each pass builds a fresh entry dialog, so nothing typed earlier carries over after a
        // duplicate.
        Entry entry(this);
        entry.exec();
        if (entry.cancelled)
            return;
        const QString command = read(entry);
        if (findCommand(command)) {
            MsgBox::show(m_duplicate, MsgBox::Icon::Exclamation, MsgBox::Buttons::Ok, m_titleError, this);
            continue;
        }
        // The new number is the row count plus one: with 3 rows the new command becomes 4. This
        // holds because renumber keeps the rows numbered 1..n.
        addCommand(QString::number(prpListCmdBlock->itemCount() + 1), command);
        setRemoveTools(true);
        return;
    }
}

void frmCmdBlock::removeSelected()
{
    if (prpListCmdBlock->itemCount() == 0)
        return;
    if (MsgBox::show(m_askRemove, MsgBox::Icon::Question, MsgBox::Buttons::YesNo, m_titleWarning, this) !=
        MsgBox::Answer::Yes)
        return;
    PropertyItem *selected = prpListCmdBlock->selectedItem();
    if (!selected)
        return;
    // Rows are kept by item identity, not by value, so only the selected row is dropped.
    QStringList remaining;
    for (int i = 0; i < prpListCmdBlock->itemCount(); ++i) {
        if (prpListCmdBlock->itemAt(i).get() != selected)
            remaining.append(prpListCmdBlock->itemAt(i)->value().toString());
    }
    renumber(remaining);
    // Removing the last command disables both remove tools.
    if (remaining.isEmpty())
        setRemoveTools(false);
}

void frmCmdBlock::removeAll()
{
    if (prpListCmdBlock->itemCount() == 0)
        return;
    if (MsgBox::show(m_askRemoveAll, MsgBox::Icon::Question, MsgBox::Buttons::YesNo, m_titleWarning, this) !=
        MsgBox::Answer::Yes)
        return;
    // Nothing needs renumbering after the list is cleared, because no rows remain.
    prpListCmdBlock->clear();
    setRemoveTools(false);
}

void frmCmdBlock::toolClick(PropertyTool *tool)
{
    const QString key = tool->key();
    // The manual dialog yields its text field and the wizard yields its composed label. Keys not
    // listed here are ignored.
    if (key == QLatin1String("add_manual"))
        addFrom<frmCmdBlockAddManual>([](frmCmdBlockAddManual &d) { return d.txtOPEN->text(); });
    else if (key == QLatin1String("add_wizard"))
        addFrom<frmCmdBlockAddWizard>([](frmCmdBlockAddWizard &d) { return d.lblOpen->text(); });
    else if (key == QLatin1String("remove"))
        removeSelected();
    else if (key == QLatin1String("remove_all"))
        removeAll();
}
