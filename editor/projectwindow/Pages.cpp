// The pages of the tree's nodes in the property list, and the commands each page enables.
#include "editor/host/EditorState.h"
#include "editor/host/Labels.h"
#include "editor/projectwindow/frmPrj.h"
#include "platform/ui/PropertiesList.h"

#include <QTreeWidget>

namespace {

constexpr qint32 kHeadingBack = 0xC0C0C0;  // RGB(192,192,192)
constexpr qint32 kHeadingFore = 0xFF0000;  // blue, as BGR
constexpr qint32 kReadOnlyBack = 0xE0E0E0; // RGB(224,224,224)
constexpr int kTextLength = 60;

// Maps a scenario's compile state to the key of its list picture. Any other state yields an empty
// key, and Pictures::listPicture returns an empty pixmap for it.
const char *rowStateImage(qint32 stato)
{
    switch (stato) {
    case stscrDisabled:
        return "scriptko";
    case stscrEnabled:
        return "scriptok";
    case stscrError:
        return "scripterror";
    default:
        return "";
    }
}

// Fetches a label and puts the given text in place of each "%1" in it. QString::replace changes
// every occurrence, so a label with two markers receives the text twice.
QString replaced(qint32 label, const QString &with)
{
    QString text = Labels::GetLabel(label);
    return text.replace(QStringLiteral("%1"), with);
}

// Adds a heading row with an empty key, shaded grey with bold text. It is returned so a caller can
// style it further.
std::shared_ptr<PropertyItem> heading(PropertiesList *list, const QString &caption)
{
    auto row = list->addItem(QString(), caption, PropertyKind::Heading);
    row->setBackColor(kHeadingBack);
    row->setForeColor(kHeadingFore);
    row->setBold(true);
    return row;
}

// Adds an editable text row under the given key, holding at most kTextLength (60) characters.
std::shared_ptr<PropertyItem> textRow(PropertiesList *list, const QString &key, const QString &caption)
{
    auto row = list->addItem(key, caption, PropertyKind::Text);
    row->setMaxLength(kTextLength);
    return row;
}

// Scenarios are looked up by their number as a string key, so scenario 7 is found under "7". Every
// caller tests the result for null before reading it.
std::shared_ptr<Scenario> scenarioOf(qint32 k)
{
    return g().collezione->scenari()->Item(QString::number(k));
}

} // namespace

void frmPrj::nodeClick(const QString &key)
{
    // The key is upper-cased before it is split, so "scenario$7$abilita" becomes the three parts
    // SCENARIO, 7 and ABILITA, and the enable page opens.
    const QStringList parts = key.toUpper().split(QLatin1Char('$'));
    // The scenario number comes from the node's tag (item data role UserRole+2), not from the
    // middle part of the key. A key with no node gives tag 0.
    const qint32 tag = [&] {
        const QTreeWidgetItem *item = node(key);
        return item ? item->data(0, Qt::UserRole + 2).toInt() : 0;
    }();
    // A key of any other shape, or an unknown last part, matches no branch. In that case the
    // property list keeps the page it already shows.
    if (parts.size() == 1 && parts[0] == QLatin1String("COLLEZIONE")) {
        ShowProjectPage();
    } else if (parts.size() == 2 && parts[0] == QLatin1String("COLLEZIONE")) {
        if (parts[1] == QLatin1String("TASTOPANICO"))
            ShowPanicPage();
        else if (parts[1] == QLatin1String("ALLSCENARI"))
            ShowAllScenariosPage();
    } else if (parts.size() == 2 && parts[0] == QLatin1String("SCENARIO")) {
        ShowScenarioPage(tag);
    } else if (parts.size() == 3 && parts[0] == QLatin1String("SCENARIO")) {
        if (parts[2] == QLatin1String("ABILITA"))
            ShowEnablePage(tag);
        else if (parts[2] == QLatin1String("DISABILITA"))
            ShowDisablePage(tag);
    }
}

// Sets the enabled flag of every listed tool from one column of the table, then pushes the flags
// to the visible actions of both bars. A tool that its band lacks is skipped.
void frmPrj::applyToolStates(ToolColumn column)
{
    // project, scenario, all without scenarios, all with scenarios
    struct Row
    {
        bool action;
        const char *band;
        const char *tool;
        // One flag per ToolColumn, in the order given in the comment above.
        bool on[4];
    };
    static const Row rows[] = {
        {true, "toolbar", "compileall", {false, true, false, true}},
        {true, "toolbar", "compileselect", {false, false, false, true}},
        {true, "toolbar", "compile", {false, true, false, true}},
        {true, "toolbar", "edit", {false, true, false, true}},
        {true, "toolbar", "new", {true, true, true, true}},
        {true, "toolbar", "delete", {false, true, false, true}},
        {false, "popupscripts", "mnunew", {true, true, true, true}},
        {false, "popupscripts", "mnuapri", {false, true, false, true}},
        {false, "popupscripts", "delscript", {false, true, false, true}},
        {false, "popupscripts", "duplicate", {false, true, false, true}},
        {false, "popuptools", "mnucompila", {false, true, false, true}},
        {false, "popuptools", "mnucompall", {false, true, false, true}},
        {false, "popupscripts", "exportscript", {false, true, false, true}},
    };
    // The enum value indexes on[4] directly, so ToolColumn must run from 0 to 3 in the table's
    // column order.
    const int c = int(column);
    for (const Row &r : rows) {
        BarModel &bar = r.action ? m_action : m_menu;
        if (BarTool *t = bar.tool(QString::fromLatin1(r.band), QString::fromLatin1(r.tool)))
            t->enabled = r.on[c];
    }
    recalcActionBar();
    recalcMenuBar();
}

// Opens a batched update and empties the list. Every page calls endPage afterwards to close that
// update.
void frmPrj::beginPage(bool checkBoxes)
{
    PRP1->beginUpdate();
    PRP1->clear();
    PRP1->setCheckBoxes(checkBoxes);
}

void frmPrj::endPage(bool description)
{
    PRP1->endUpdate();
    PRP1->setDescriptionVisible(description);
}

// The collection's page shows a heading and three editable text rows keyed COLLEZIONE$NOME,
// $DESCRIZIONE and $AUTORE. The name row is selected when the page opens.
void frmPrj::ShowProjectPage()
{
    beginPage(false);
    applyToolStates(ToolColumn::Project);
    m_fillingPage = true;
    const Collezione &c = *g().collezione;
    heading(PRP1, Labels::GetLabel(1563));
    auto name = textRow(PRP1, QStringLiteral("COLLEZIONE$NOME"), Labels::GetLabel(32));
    name->setValue(c.Nome);
    auto description = textRow(PRP1, QStringLiteral("COLLEZIONE$DESCRIZIONE"), Labels::GetLabel(38));
    description->setValue(c.Descrizione);
    auto author = textRow(PRP1, QStringLiteral("COLLEZIONE$AUTORE"), Labels::GetLabel(34));
    author->setValue(c.Autore);
    PRP1->selectItem(name.get());
    endPage(true);
    m_fillingPage = false;
}

void frmPrj::ShowScenarioPage(qint32 k)
{
    m_fillingPage = true;
    beginPage(false);
    applyToolStates(ToolColumn::Scenario);
    const std::shared_ptr<Scenario> s = scenarioOf(k);
    // For scenario 7 the prefix is "SCENARIO$7$", giving the row keys SCENARIO$7$FILE,
    // SCENARIO$7$DESCRIZIONE and SCENARIO$7$STATO.
    const QString prefix = QStringLiteral("SCENARIO$%1$").arg(k);
    heading(PRP1, s ? replaced(1595, s->FileName) : QString());
    auto file = textRow(PRP1, prefix + QStringLiteral("FILE"), Labels::GetLabel(1587));
    file->setReadOnly(true);
    file->setBackColor(kReadOnlyBack);
    auto description = textRow(PRP1, prefix + QStringLiteral("DESCRIZIONE"), Labels::GetLabel(1588));
    // The state list's entries carry the values 1, 0 and 2, each with its picture key. The row is
    // read-only, so the state is shown here but never edited.
    auto state = PRP1->addItem(prefix + QStringLiteral("STATO"), Labels::GetLabel(1589), PropertyKind::List);
    state->addEntry(Labels::GetLabel(1590), 1, QStringLiteral("scriptok"));
    state->addEntry(Labels::GetLabel(1591), 0, QStringLiteral("scriptko"));
    state->addEntry(Labels::GetLabel(1592), 2, QStringLiteral("scripterror"));
    state->setReadOnly(true);
    state->setBackColor(kReadOnlyBack);
    // A missing scenario leaves the rows blank and the heading empty, while the page is still
    // built.
    if (s) {
        file->setValue(s->FileName);
        description->setValue(s->Descrizione);
        state->setValue(s->Stato);
    }
    PRP1->selectItem(description.get());
    endPage(true);
    m_fillingPage = false;
}

// One row per scenario, each with a check box that is ticked only when the scenario is enabled.
// The toolbar column depends on whether there are any scenarios at all.
void frmPrj::ShowAllScenariosPage()
{
    m_fillingPage = true;
    beginPage(true);
    const std::shared_ptr<Scenari> scenari = g().collezione->scenari();
    applyToolStates(scenari->Count() > 0 ? ToolColumn::AllSome : ToolColumn::AllNone);
    for (const std::shared_ptr<Scenario> &s : *scenari) {
        // The row's caption is the scenario's file name, and its key addresses that scenario's
        // description.
        auto row = textRow(PRP1, QStringLiteral("SCENARIO$%1$DESCRIZIONE").arg(s->Key), s->FileName);
        row->setValue(s->Descrizione);
        row->setImage(QString::fromLatin1(rowStateImage(s->Stato)));
        row->setChecked(s->Stato == stscrEnabled);
    }
    // The row at index 1 is selected only when the list holds at least two rows.
    if (PRP1->itemCount() > 1) {
        PRP1->itemAt(1)->setSelected(true);
        PRP1->selectItem(PRP1->itemAt(1).get());
    }
    endPage(false);
    m_fillingPage = false;
}

void frmPrj::ShowPanicPage()
{
    beginPage(false);
    applyToolStates(ToolColumn::Project);
    m_fillingPage = true;
    // The panic button's command belongs to the collection, so this page has no scenario number in
    // its keys.
    buildCommandPage(QStringLiteral("COLLEZIONE$TASTOPANICO$"), Labels::GetLabel(1564),
                     g().collezione->TastoPanico.get(), true);
    m_fillingPage = false;
    endPage(true);
}

void frmPrj::ShowEnablePage(qint32 k)
{
    m_fillingPage = true;
    beginPage(false);
    applyToolStates(ToolColumn::Scenario);
    const std::shared_ptr<Scenario> s = scenarioOf(k);
    // For a missing scenario the command is null. Every command row then stays empty, and the
    // interface row is disabled.
    buildCommandPage(QStringLiteral("SCENARIO$%1$ABILITA$").arg(k),
                     s ? replaced(1593, s->FileName) : QString(), s ? s->Abilita.get() : nullptr, false);
    endPage(true);
    m_fillingPage = false;
}

void frmPrj::ShowDisablePage(qint32 k)
{
    m_fillingPage = true;
    beginPage(false);
    applyToolStates(ToolColumn::Scenario);
    const std::shared_ptr<Scenario> s = scenarioOf(k);
    buildCommandPage(QStringLiteral("SCENARIO$%1$DISABILITA$").arg(k),
                     s ? replaced(1594, s->FileName) : QString(), s ? s->Disabilita.get() : nullptr, false);
    endPage(true);
    m_fillingPage = false;
}

// Builds the entry lists for a bus command. Digits run from 0 to 9 and buttons from 0 to 99, with
// label 1570 at value 0. The levels have only the values 3 and 4. Each row is keyed prefix plus
// field name, such as COLLEZIONE$TASTOPANICO$CONF_A.
void frmPrj::buildCommandPage(const QString &prefix, const QString &headingText, BusCommand *command, bool)
{
    heading(PRP1, headingText);
    QList<PropertyListEntry> digits{{Labels::GetLabel(1570), 0, QString()}};
    for (int d = 1; d <= 9; ++d)
        digits.append({replaced(1569, QString::number(d)), d, QString()});
    QList<PropertyListEntry> buttons{{Labels::GetLabel(1570), 0, QString()}};
    for (int b = 1; b <= 99; ++b)
        buttons.append({replaced(1573, QString::number(b)), b, QString()});
    const QList<PropertyListEntry> levels{{Labels::GetLabel(1647), 3, QString()},
                                          {Labels::GetLabel(1648), 4, QString()}};
    QList<PropertyListEntry> interfaces;
    // Interfaces have no entry for 0. Their numbers are padded to two digits, so 7 is shown
    // through label 1577 as "07".
    for (int i = 1; i <= 99; ++i)
        interfaces.append(
            {replaced(1577, QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'))), i, QString()});

    struct Field
    {
        const char *name;
        qint32 caption;
        const QList<PropertyListEntry> *entries;
        // A pointer to a member lets the one loop below read each field with command->*member.
        qint32 BusCommand::*member;
    };
    const Field fields[] = {{"CONF_A", 1568, &digits, &BusCommand::Conf_A},
                            {"CONF_PL", 1571, &digits, &BusCommand::Conf_PL},
                            {"PULSANTE", 1572, &buttons, &BusCommand::Pulsante},
                            {"LIVELLO", 1574, &levels, &BusCommand::Livello},
                            {"INTERFACCIA", 1576, &interfaces, &BusCommand::Interfaccia}};
    for (const Field &f : fields) {
        auto row = PRP1->addItem(prefix + QString::fromLatin1(f.name), Labels::GetLabel(f.caption),
                                 PropertyKind::List);
        row->setEntries(*f.entries);
        if (command)
            row->setValue(command->*f.member);
        // The first field's row, CONF_A, is the one selected on every command page.
        if (f.member == &BusCommand::Conf_A)
            PRP1->selectItem(row.get());
        // The interface choice is offered only when a command exists and its level is 4. Since
        // Livello is read once while the page is filled, the rows must be refilled for a change of
        // level to show.
        if (f.member == &BusCommand::Interfaccia)
            row->setEnabled(command && command->Livello == 4);
    }
}
