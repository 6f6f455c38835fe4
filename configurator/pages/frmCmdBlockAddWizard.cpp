/*
 * Composes one OPEN command from cascaded combo boxes fed by the tables below. Each table row
 * gives a message id, a fallback text and the value stored as item data. initLabels translates
 * every table text once into m_texts, which kept reads whenever a list is refilled. Picking a
 * system refills the command type, address and level lists, and picking a level fills or empties
 * the interface list. Each change ends in buildOPENCmd, which writes the command into lblOpen and
 * enables OK only while an address is selected.
 */
#include "configurator/pages/frmCmdBlockAddWizard.h"

#include "configurator/core/LanguageBinding.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

// WHO values of the systems; the burglar alarm's WHO is written "#5".
enum System {
    Scenarios = 0,
    Lights = 1,
    Automations = 2,
    LoadControl = 3,
    Temperature = 4,
    Burglar = 10005,
    Cctv = 6
};

// Item values at or above this are written as '#' followed by value - 10000. For example, the
// burglar alarm's 10005 gives "#5", and light group 3, stored as 10003, gives "#3".
constexpr int kHashBase = 10000;

// One list entry. id looks up the translated text, text is the default passed with it, and value
// becomes the item's data and so the field the command writes.
struct Entry
{
    int id;
    const char *text;
    int value;
};

const Entry kSystems[] = {
    {3123, "Scenari", Scenarios},
    {3124, "Luci", Lights},
    {3125, "Automazioni", Automations},
    {3126, "Controllo carichi", LoadControl},
    {3127, "Termoregolazione", Temperature},
    {3128, "Antifurto", Burglar},
    {3129, "Videocontrollo", Cctv},
};

// The lights' command types: the table has 29 rows (no value 19).
const Entry kLightCommands[] = {
    {3134, "OFF", 0},
    {3135, "ON", 1},
    {3136, "20%", 2},
    {3137, "30%", 3},
    {3138, "40%", 4},
    {3139, "50%", 5},
    {3140, "60%", 6},
    {3141, "70%", 7},
    {3142, "80%", 8},
    {3143, "90%", 9},
    {3144, "100%", 10},
    {3145, "ON timed 1 Min", 11},
    {3146, "ON timed 2 Min", 12},
    {3147, "ON timed 3 Min", 13},
    {3148, "ON timed 4 Min", 14},
    {3149, "ON timed 5 Min", 15},
    {3150, "ON timed 15 Min", 16},
    {3151, "On 30 sec", 17},
    {3152, "ON timed 0.5 s", 18},
    {3153, "Blinking 0.5 s", 20},
    {3154, "Blinking 1 s", 21},
    {3155, "Blinking 1.5 s", 22},
    {3156, "Blinking 2 s", 23},
    {3157, "Blinking 2.5 s", 24},
    {3158, "Blinking 3 s", 25},
    {3159, "Blinking 3.5 s", 26},
    {3160, "Blinking 4 s", 27},
    {3161, "Blinking 4.5 s", 28},
    {3162, "Blinking 5 s", 29},
};

const Entry kAutomationCommands[] = {{3170, "Stop", 0}, {3171, "Su", 1}, {3172, "Giu", 2}};
const Entry kLoadCommands[] = {{3174, "Forza", 2}};
const Entry kTemperatureCommands[] = {
    {3176, "Antigelo", 102}, {3177, "Protezione termica", 202}, {3134, "OFF", 302}};
const Entry kCctvCommands[] = {{3180, "Video ON", 0}, {3181, "Video OFF", 9}};

// Every text the lists show, fetched once when the dialog loads.
const Entry kListTexts[] = {
    {3130, "Pulsante {0}", 0}, {3164, "Ambiente", 0},        {3165, "Gruppo", 0},
    {3166, "Centralina", 0},   {3173, "Generale", 0},        {3178, "Centrale", 0},
    {3179, "Zona", 0},         {3182, "Telecamera", 0},      {3191, "Attuatore", 0},
    {3192, "Priorità", 0},     {124, "montante privato", 0}, {125, "bus locale", 0},
};

// Skips multiples of ten. Over 1..99 it lets 90 numbers through, and over 11..99 it lets 81.
bool notTens(int n)
{
    return n % 10 != 0;
}

QString twoDigitCode(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// An empty list or no selection yields an invalid QVariant, which reads as 0. buildOPENCmd
// therefore checks hasSelection before trusting the value.
int selectedValue(const QComboBox *list)
{
    return list->currentData().toInt();
}

bool hasSelection(const QComboBox *list)
{
    return list->count() > 0 && list->currentIndex() >= 0;
}

} // namespace

frmCmdBlockAddWizard::frmCmdBlockAddWizard(QWidget *owner)
    : AddressDialog(owner, QStringLiteral("frmCmdBlockAddWizard"))
{

    const auto combo = [this](const char *name) {
        auto *c = new QComboBox(this);
        c->setObjectName(QString::fromLatin1(name));
        c->setMaxVisibleItems(20);
        return c;
    };
    cmbCHI = combo("cmbCHI");
    cmbCosa = combo("cmbCosa");
    cmbLivello = combo("cmbLivello");
    cmbINDINT = combo("cmbINDINT");
    cmbDOVE = combo("cmbDOVE");
    for (int i = 0; i < 6; ++i) {
        Label2[i] = new QLabel(this);
        Label2[i]->setObjectName(QStringLiteral("Label2_%1").arg(i));
    }
    QFont bold = Label2[5]->font();
    bold.setBold(true);
    Label2[5]->setFont(bold);
    lblOpen = new QLabel(this);
    lblOpen->setObjectName(QStringLiteral("lblOpen"));
    lblOpen->setFrameShape(QFrame::StyledPanel);
    lblOpen->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto *form = new QGridLayout;
    QComboBox *lists[] = {cmbCHI, cmbCosa, cmbLivello, cmbINDINT, cmbDOVE};
    for (int i = 0; i < 5; ++i) {
        form->addWidget(Label2[i], i, 0);
        form->addWidget(lists[i], i, 1);
    }
    form->setColumnStretch(1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(okButton);
    buttons->addWidget(CancelButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(DescriptionBox1);
    layout->addLayout(form);
    layout->addSpacing(8);
    layout->addWidget(Label2[5]);
    layout->addWidget(lblOpen);
    layout->addStretch(1);
    layout->addLayout(buttons);
    setTabOrder(cmbCHI, cmbCosa);
    setTabOrder(cmbCosa, cmbLivello);
    setTabOrder(cmbLivello, cmbINDINT);
    setTabOrder(cmbINDINT, cmbDOVE);
    resize(440, 320);

    initLabels();
    connect(cmbCHI, &QComboBox::currentIndexChanged, this, &frmCmdBlockAddWizard::systemChanged);
    connect(cmbLivello, &QComboBox::currentIndexChanged, this, &frmCmdBlockAddWizard::levelChanged);
    for (QComboBox *list : {cmbCosa, cmbDOVE, cmbINDINT})
        connect(list, &QComboBox::currentIndexChanged, this, &frmCmdBlockAddWizard::buildOPENCmd);

    {
        // Selecting the first system silently and then calling systemChanged fills the dependent
        // lists for it exactly once.
        const QSignalBlocker block(cmbCHI);
        cmbCHI->setCurrentIndex(0);
    }
    systemChanged();
}

void frmCmdBlockAddWizard::initLabels()
{
    setWindowTitle(getText(3115, QStringLiteral("Inserimento comandi OPEN guidato")));
    DescriptionBox1->setText(
        getText(3116, QStringLiteral("Selezionare i criteri di ricerca dei comandi OPEN da filtrare")));
    const Entry captions[] = {{3117, "Sistema", 0},   {3118, "Tipo comando", 0},
                              {3119, "Livello", 0},   {3120, "Indirizzo interfaccia", 0},
                              {3121, "Indirizzo", 0}, {3122, "Comando risultante", 0}};
    for (int i = 0; i < 6; ++i)
        Label2[i]->setText(getText(captions[i].id, QString::fromUtf8(captions[i].text)));
    initButtonLabels();

    // Each table's texts are translated once into m_texts. An id that appears in two tables, such
    // as 3134, simply maps to the same text.
    const auto keep = [this](const auto &table) {
        for (const Entry &e : table)
            m_texts.insert(e.id, getText(e.id, QString::fromUtf8(e.text)));
    };
    keep(kSystems);
    keep(kLightCommands);
    keep(kAutomationCommands);
    keep(kLoadCommands);
    keep(kTemperatureCommands);
    keep(kCctvCommands);
    keep(kListTexts);

    const QSignalBlocker block(cmbCHI);
    cmbCHI->clear();
    for (const Entry &e : kSystems)
        cmbCHI->addItem(m_texts.value(e.id), e.value);
}

QString frmCmdBlockAddWizard::kept(int id, const QString &defaultText) const
{
    return m_texts.value(id, defaultText);
}

QString frmCmdBlockAddWizard::fieldText(int value)
{
    return value >= kHashBase ? QLatin1Char('#') + QString::number(value - kHashBase)
                              : QString::number(value);
}

void frmCmdBlockAddWizard::fillCommandTypes(int system)
{
    const auto add = [this](const auto &table) {
        for (const Entry &e : table)
            cmbCosa->addItem(kept(e.id, QString::fromUtf8(e.text)), e.value);
    };
    switch (system) {
    case Scenarios:
        // Scenarios offer buttons 1 to 16, each with value n and captioned by formatting the kept
        // text with n.
        for (int n = 1; n <= 16; ++n) {
            QString text = kept(3130, QStringLiteral("Pulsante {0}"));
            cmbCosa->addItem(formatText(text, {QString::number(n)}), n);
        }
        break;
    case Lights:
        add(kLightCommands);
        break;
    case Automations:
        add(kAutomationCommands);
        break;
    case LoadControl:
        add(kLoadCommands);
        break;
    case Temperature:
        add(kTemperatureCommands);
        break;
    case Cctv:
        add(kCctvCommands);
        break;
    // Leaves cmbCosa empty, so takeList disables it and buildOPENCmd writes no WHAT.
    default: // the burglar alarm has no command type
        break;
    }
}

void frmCmdBlockAddWizard::fillAddresses(int system)
{
    // Shows the caption, a space and the number, and stores value as the item data that
    // buildOPENCmd turns into WHERE.
    const auto numbered = [this](int id, const char *text, const QString &n, int value) {
        cmbDOVE->addItem(kept(id, QString::fromUtf8(text)) + QLatin1Char(' ') + n, value);
    };
    switch (system) {
    case Scenarios:
        for (int n = 1; n <= 99; ++n)
            if (notTens(n))
                numbered(3166, "Centralina", twoDigitCode(n), n);
        break;
    case Lights:
    case Automations:
        // Lights and automations share one address list: general is 0, rooms are 1-9, and groups
        // 1-9 are stored as 10001-10009 and so written "#1"-"#9". Actuators 11-99, without tens,
        // follow.
        cmbDOVE->addItem(kept(3173, QStringLiteral("Generale")), 0);
        for (int n = 1; n <= 9; ++n)
            numbered(3164, "Ambiente", QString::number(n), n);
        for (int n = 1; n <= 9; ++n)
            numbered(3165, "Gruppo", QString::number(n), kHashBase + n);
        for (int n = 11; n <= 99; ++n)
            if (notTens(n))
                numbered(3191, "Attuatore", twoDigitCode(n), n);
        break;
    case LoadControl:
        // Priorities 1-8 are stored above kHashBase, so they are written "#1"-"#8".
        for (int n = 1; n <= 8; ++n)
            numbered(3192, "Priorità", QString::number(n), kHashBase + n);
        break;
    case Temperature:
        cmbDOVE->addItem(kept(3178, QStringLiteral("Centrale")), 0);
        // The central unit is 0. Zones 1-99 keep the tens and are written "#1"-"#99".
        for (int n = 1; n <= 99; ++n)
            numbered(3179, "Zona", QString::number(n), kHashBase + n);
        break;
    case Burglar:
        cmbDOVE->addItem(kept(3178, QStringLiteral("Centrale")), 0);
        break;
    case Cctv:
        for (int n = 1; n <= 4; ++n)
            numbered(3182, "Telecamera", QString(QChar(64 + n)), 4000 + n);
        break;
    default:
        break;
    }
}

void frmCmdBlockAddWizard::fillLevels(int system)
{
    // Other systems keep cmbLivello empty, which buildOPENCmd reads as the unlevelled form. Level
    // data 0 is the private riser and 4 is the local bus.
    if (system != Scenarios && system != Lights && system != Automations)
        return;
    cmbLivello->addItem(kept(124, QStringLiteral("montante privato")), 0);
    cmbLivello->addItem(kept(125, QStringLiteral("bus locale")), 4);
}

void frmCmdBlockAddWizard::fillInterfaces()
{
    // The word is not translated: the installer reads it as the device's name.
    for (int n = 1; n <= 99; ++n)
        if (notTens(n))
            cmbINDINT->addItem(QStringLiteral("Interfaccia ") + twoDigitCode(n), n);
}

bool frmCmdBlockAddWizard::takeList(QComboBox *list)
{
    const bool filled = list->count() > 0;
    list->setEnabled(filled);
    if (filled) {
        // The blocker keeps the list's handler from running here, so systemChanged can call each
        // handler itself, once, in a fixed order.
        const QSignalBlocker block(list);
        list->setCurrentIndex(0);
    }
    return filled;
}

void frmCmdBlockAddWizard::systemChanged()
{
    QComboBox *lists[] = {cmbCosa, cmbDOVE, cmbLivello, cmbINDINT};
    for (QComboBox *list : lists) {
        const QSignalBlocker block(list);
        list->clear();
    }
    const int system = selectedValue(cmbCHI);
    {
        // Adding to an empty combo selects its first item and would emit currentIndexChanged.
        // These blockers keep buildOPENCmd and levelChanged from running while the lists are only
        // partly filled.
        const QSignalBlocker b1(cmbCosa), b2(cmbDOVE), b3(cmbLivello);
        fillCommandTypes(system);
        fillAddresses(system);
        fillLevels(system);
    }
    // In the order command types, addresses, levels, interfaces, each list's own handling runs
    // once it is taken; choosing the private riser leaves the interface list empty.
    if (takeList(cmbCosa))
        buildOPENCmd();
    if (takeList(cmbDOVE))
        buildOPENCmd();
    // When the first level, the private riser, is selected, levelChanged leaves cmbINDINT empty,
    // so the next takeList disables it.
    if (takeList(cmbLivello))
        levelChanged();
    if (takeList(cmbINDINT))
        buildOPENCmd();
    // Runs once more so that lblOpen and OK reflect the final state even when none of the lists
    // was taken.
    buildOPENCmd();
}

void frmCmdBlockAddWizard::levelChanged()
{
    {
        const QSignalBlocker block(cmbINDINT);
        cmbINDINT->clear();
        // Only a selected level other than 0, which is the local bus, brings up the interface
        // list, and its first interface is chosen.
        if (hasSelection(cmbLivello) && selectedValue(cmbLivello) != 0) {
            fillInterfaces();
            cmbINDINT->setEnabled(true);
            cmbINDINT->setCurrentIndex(0);
        } else {
            cmbINDINT->setEnabled(false);
        }
    }
    buildOPENCmd();
}

void frmCmdBlockAddWizard::buildOPENCmd()
{
    okButton->setEnabled(true);
    const QString who = fieldText(selectedValue(cmbCHI));
    QString text = QLatin1Char('*') + who;
    text += QLatin1Char('*');
    if (hasSelection(cmbCosa))
        text += fieldText(selectedValue(cmbCosa));
    if (!hasSelection(cmbDOVE)) {
        lblOpen->setText(QString());
        okButton->setEnabled(false);
        return;
    }
    QString where = fieldText(selectedValue(cmbDOVE));
    // A scenario's control-unit WHERE has two digits. For example, value 5 gives "5", padded to
    // "05", so button 3 on the private riser reads "*0*3*05##".
    if (who == QLatin1String("0") && where.size() == 1)
        where.prepend(QLatin1Char('0'));
    // An empty level list means a system without levels. For example, temperature antifreeze in
    // zone 3 gives "*4*102*#3##", and the burglar alarm's central unit gives "*#5*0##".
    if (cmbLivello->count() == 0) {
        // The burglar alarm has no command type: its "*" is already there.
        if (who == QLatin1String("#5"))
            text += where + QStringLiteral("##");
        else
            text += QLatin1Char('*') + where + QStringLiteral("##");
    } else if (hasSelection(cmbLivello) && selectedValue(cmbLivello) != 0) {
        // Local bus form: for example, lights ON in room 2 through interface 05 gives
        // "*1*1*2#4#05##".
        text += QLatin1Char('*') + where + QLatin1Char('#') + QString::number(selectedValue(cmbLivello)) +
                QLatin1Char('#');
        if (hasSelection(cmbINDINT))
            text += twoDigitCode(selectedValue(cmbINDINT));
        text += QStringLiteral("##");
    } else {
        // Private riser form: for example, lights OFF with the general address gives "*1*0*0##".
        text += QLatin1Char('*') + where + QStringLiteral("##");
    }
    lblOpen->setText(text);
}
