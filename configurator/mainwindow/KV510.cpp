/*
 * Builds and drives the device model. initNodes fills the page list in a fixed order.
 * buildTreeView places one tree entry per page under the parent that nodeTable names. recalculate
 * runs each page's cross checks, colours its entry and sets the project's validity icon. m_pages
 * and m_pageValid run in parallel with one flag per page at the same index, so initNodes must run
 * before the other members. The print file joins each page's CSV rows, and the two long-running
 * entry points log a failure and report false instead of throwing.
 */
#include "configurator/mainwindow/KV510.h"

#include "configurator/core/AddressUsageTable.h"
#include "configurator/core/ExitApp.h"
#include "configurator/core/IconCache.h"
#include "configurator/core/LanguageBinding.h"
#include "configurator/core/Log.h"
#include "configurator/core/NodeTypeClass.h"
#include "configurator/core/PageHeader.h"
#include "configurator/mainwindow/frmMain.h"
#include "configurator/pages/Authentication.h"
#include "configurator/pages/Clock.h"
#include "configurator/pages/CommandBlock.h"
#include "configurator/pages/Ethernet.h"
#include "configurator/pages/GeneralParameters.h"
#include "configurator/pages/Hestor.h"
#include "configurator/pages/IPAddressEnable.h"
#include "configurator/pages/NetConnections.h"
#include "configurator/pages/PlantConfiguratorBase.h"
#include "configurator/pages/ScenarioConfigurator.h"
#include "configurator/pages/Security.h"
#include "configurator/project/PrjMngHooks.h"
#include "configurator/project/PrjMngMod.h"
#include "platform/base/AppError.h"
#include "platform/base/Files.h"
#include "platform/text/Ansi.h"
#include "platform/ui/MsgBox.h"

#include <QCoreApplication>
#include <QTreeWidget>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// AppError carries its own description; any other exception falls back to what(), read in the
// local 8-bit encoding.
QString errorText(const std::exception &e)
{
    if (const auto *app = dynamic_cast<const AppError *>(&e))
        return app->description();
    return QString::fromLocal8Bit(e.what());
}

} // namespace

const std::vector<KV510::NodePlace> &KV510::nodeTable()
{
    // Each parent is listed before its children: ethernet_node sits under netconnection_node,
    // which sits under root_node. The root has an empty parent and so becomes a top-level entry.
    static const std::vector<NodePlace> table = {
        {"root_node", ""},
        {"netconnection_node", "root_node"},
        {"ethernet_node", "netconnection_node"},
        {"generalparams_node", "root_node"},
        {"clock_node", "generalparams_node"},
        {"security_node", "root_node"},
        {"authentication_node", "security_node"},
        {"ipenable_node", "security_node"},
        {"commandblock_node", "security_node"},
        {"scenarioconf_node", "root_node"},
        {"plantconf_base_node", "root_node"},
    };
    return table;
}

KV510::KV510() = default;
KV510::~KV510() = default;

void KV510::initNodes()
{
    writeLog(QStringLiteral("[KV510][initNodes]"));
    try {
        clearAddressTable();
        // The page on show belongs to the pages that are dropped now.
        gCurrentNode = nullptr;
        m_pages.clear();
        m_pageValid.clear();
        // The push order fixes the collection order that pageAt, the tree and the print file all
        // follow. A page whose node has a parent is pushed after the page of that parent, so
        // buildTreeView can look the parent entry up when it gets there.
        m_pages.push_back(std::make_unique<Hestor>());
        m_pages.push_back(std::make_unique<NetConnections>());
        m_pages.push_back(std::make_unique<Ethernet>());
        m_pages.push_back(std::make_unique<GeneralParameters>());
        m_pages.push_back(std::make_unique<Clock>());
        m_pages.push_back(std::make_unique<Security>());
        m_pages.push_back(std::make_unique<Authentication>());
        m_pages.push_back(std::make_unique<IPAddressEnable>());
        m_pages.push_back(std::make_unique<CommandBlock>());
        m_pages.push_back(std::make_unique<ScenarioConfigurator>());
        m_pages.push_back(std::make_unique<PlantConfiguratorBase>());
        // One flag per page, all false: the project counts as invalid until a recalculation has
        // checked the pages.
        m_pageValid.assign(m_pages.size(), false);
    } catch (const std::exception &e) {
        writeLog(QStringLiteral("[KV510][initNodes] error desc: ") + errorText(e));
        // Exceptions other than AppError are logged with the generic Configurator number.
        const auto *app = dynamic_cast<const AppError *>(&e);
        writeLog(QStringLiteral("[KV510][initNodes] error num: ") +
                 QString::number(app ? app->number() : AppError::Configurator));
        MsgBox::show(getText(83, QStringLiteral("Errore durante interno durante l'inizializzazione del "
                                                "programma, rieseguire l'installazione")),
                     MsgBox::Icon::None, MsgBox::Buttons::Ok);
        // Any failure while creating the pages is handled as a broken installation: it is logged,
        // shown, and then exitApp is called.
        exitApp();
    }
    writeLog(QStringLiteral("[KV510][initNodes] ok"));
}

void KV510::buildTreeView()
{
    QTreeWidget *tree = frmMain::instance().TreeViewMain;
    tree->clear();
    KeyedImageList &images = frmMain::instance().ImageList1;
    for (const auto &page : m_pages) {
        const NodeTypeClass &node = page->getNodeAttributes();
        QString parentName;
        // There is no break, so if a name appeared twice the last match would win. A name missing
        // from the table leaves parentName empty and puts the entry at the top level.
        for (const NodePlace &p : nodeTable()) {
            if (node.name() == QLatin1String(p.name))
                parentName = QString::fromLatin1(p.parent);
        }
        // If no parent entry is returned, the new entry is added at the top level of the tree.
        QTreeWidgetItem *parent = parentName.isEmpty() ? nullptr : treeEntry(parentName);
        auto *entry = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
        entry->setText(0, node.label());
        // The node name stored under Qt::UserRole is what PageEvents::treeClick reads back to find
        // the page.
        entry->setData(0, Qt::UserRole, node.name());
        // A page whose image key is not in the main window's image list gets no icon.
        if (images.contains(node.IMAGE()))
            entry->setIcon(0, QIcon(images.picture(node.IMAGE())));
    }
    tree->expandAll();
}

ITreeNode *KV510::getClassFromNodeName(const QString &name)
{
    for (const auto &page : m_pages) {
        if (page->getNodeAttributes().name() == name)
            return page.get();
    }
    // treeClick catches this and shows its description to the installer.
    throw AppError(5, QStringLiteral("Invalid procedure call or argument: ") + name,
                   QStringLiteral("getClassFromNodeName"));
}

void KV510::setPrjValidity(bool valid)
{
    // This flag is what getPrjValidity returns, which the print dialog reads before enabling the
    // configuration print.
    m_valid = valid;
    const QString file = valid ? QStringLiteral("enabled.ico") : QStringLiteral("Cancel.ico");
    frmMain::instance().setValidityPicture(file, getIconPicture(file, file));
}

void KV510::updatePrjValidity(ITreeNode *node, bool valid)
{
    // Nothing calls it; it records a page's validity without redrawing anything.
    for (size_t i = 0; i < m_pages.size(); ++i) {
        if (m_pages[i].get() == node)
            m_pageValid[i] = valid;
    }
}

QObject *KV510::getClassFromWebPageSection(const QVariant &)
{
    // No page is reachable by section: every call yields nullptr.
    return nullptr;
}

void KV510::markEntry(const QString &nodeName, bool valid)
{
    QTreeWidgetItem *entry = treeEntry(nodeName);
    // A node without a tree entry is left alone.
    if (!entry)
        return;
    entry->setForeground(0, valid ? QColor(Qt::black) : QColor(Qt::red));
    QFont font = entry->font(0);
    // Invalid entries are red and bold, valid ones black and regular, so a page that becomes valid
    // loses both marks.
    font.setBold(!valid);
    entry->setFont(0, font);
}

bool KV510::recalculatePrjValidity(QWidget *owner, ITreeNode *node)
{
    writeLog(QStringLiteral("[KV510][IConfigurator_recalculatePrjValidity]"));
    // A null node means the whole project; the same flag is passed on to the wait window.
    const bool all = node == nullptr;
    QCoreApplication::processEvents();
    showWaitWindow(getText(63, QStringLiteral("Aggiornamento alberatura in corso . . . ")), owner, all);
    try {
        const bool valid = recalculate(owner, node);
        hideWaitWindow(false);
        writeLog(QStringLiteral("[KV510][IConfigurator_recalculatePrjValidity] end ok"));
        return valid;
    } catch (const std::exception &e) {
        writeLog(QStringLiteral("[KV510][IConfigurator_recalculatePrjValidity] prj error: ") + errorText(e));
        hideWaitWindow(false);
        return false;
    }
}

bool KV510::recalculate(QWidget *, ITreeNode *node)
{
    const bool all = node == nullptr;
    bool valid = true;
    // In full mode every page is drawn before any check runs.
    if (all) {
        for (const auto &page : m_pages)
            page->drawNode();
    }
    for (size_t i = 0; i < m_pages.size(); ++i) {
        ITreeNode *page = m_pages[i].get();
        const QString name = page->getNodeAttributes().name();
        writeLog(QStringLiteral("[KV510][IConfigurator_recalculatePrjValidity] building node: ") + name);
        // With a single node, only that page is checked (first argument true); the other pages
        // keep their flags from an earlier run, which still count. Example: flags true,false,true
        // with only the first rechecked to true leave the project invalid.
        if (all)
            m_pageValid[i] = page->doCrossChecks(false, QString());
        else if (page == node)
            m_pageValid[i] = page->doCrossChecks(true, QString());
        if (!m_pageValid[i])
            valid = false;
        // Every entry is recoloured each time, not only the rechecked one.
        markEntry(name, m_pageValid[i]);
    }
    // After a full recalculation the first top-level entry is selected and the first page drawn
    // again, so the grid ends on that page.
    if (all && !m_pages.empty()) {
        QTreeWidget *tree = frmMain::instance().TreeViewMain;
        if (tree->topLevelItemCount() > 0)
            tree->setCurrentItem(tree->topLevelItem(0));
        m_pages.front()->drawNode();
    }
    setPrjValidity(valid);
    return valid;
}

bool KV510::writeCsv(const QString &path)
{
    // A throw below skips hideWaitWindow; scanPrjForCsv hides the window in its catch.
    showWaitWindow(getText(120, QStringLiteral("Generazione cvs in corso . . . ")), PrjMngHooks::mainWindow(),
                   false);
    QString text;
    for (const auto &page : m_pages) {
        const QString rows = page->getCSVString();
        // Pages with no rows add nothing, and each non-empty block is followed by CRLF: two pages
        // giving "a" and "b" yield "a\r\nb\r\n".
        if (!rows.isEmpty())
            text += rows + kCrLf;
    }
    // The file replaces an older one only once it is complete: a print that fails on the way
    // leaves the previous file as it was.
    if (!Files::replaceAtomically(path, Ansi::toUtf16Le(text, true)))
        throw AppError(75, QStringLiteral("Path/File access error: ") + path);
    hideWaitWindow(false);
    return true;
}

bool KV510::scanPrjForCsv(const QString &path)
{
    writeLog(QStringLiteral("[KV510][IConfigurator_scanPrjForCsv]"));
    try {
        QCoreApplication::processEvents();
        const bool result = writeCsv(path);
        writeLog(QStringLiteral("[KV510][IConfigurator_scanPrjForCsv] end ok"));
        return result;
    } catch (const std::exception &e) {
        writeLog(QStringLiteral("[KV510][IConfigurator_scanPrjForCsv] prj error: ") + errorText(e));
        // Needed because writeCsv leaves the wait window up when it throws.
        hideWaitWindow(false);
        return false;
    }
}

void initConfigurator()
{
    // Later calls keep the existing model.
    if (!gConfigurator)
        gConfigurator = std::make_unique<KV510>();
}
