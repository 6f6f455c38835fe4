/*
 * Tests the plain records that configuration pages share: GenericItem with a description and four
 * QVariant values, NodeTypeClass with name, label and image, and a minimal page that implements
 * ITreeNode and IResources. The checks cover empty defaults, copies of text values, objects shared
 * through stored pointers, and a page handing out a reference to its own node record.
 */
#include "configurator/core/GenericItem.h"
#include "configurator/core/IConfigurator.h"
#include "configurator/core/IResources.h"
#include "configurator/core/ITreeNode.h"
#include "configurator/core/NodeTypeClass.h"

#include <QTest>

namespace {

// The smallest page: shows that the interfaces can be implemented as the pages will.
class StubPage : public ITreeNode, public IResources
{
public:
    StubPage()
    {
        // initLabels runs first because the label below is taken from m_caption, which would
        // otherwise still be empty.
        initLabels();
        m_node.setName(QStringLiteral("clock_node"));
        m_node.setLabel(m_caption);
        m_node.setIMAGE(QStringLiteral("clock"));
    }
    void initLabels() override { m_caption = QStringLiteral("Clock"); }
    // Returns a reference to the page's own member, so edits made through the interface change the
    // page's record.
    NodeTypeClass &getNodeAttributes() override { return m_node; }
    void drawNode() override {}
    void afterEdit(PropertyItem *, QVariant &newValue, const QVariant &, bool &cancel,
                   bool &recalculate) override
    {
        // An edit to empty text is cancelled and asks for no recalculation; any other value is
        // accepted and asks for one.
        cancel = newValue.toString().isEmpty();
        recalculate = !cancel;
    }
    bool doCrossChecks(bool, const QString &) override { return true; }
    bool customEdit(PropertyItem *) override { return false; }
    void updateXMLItem(PropertyItem *, const QVariant &) override {}
    void updateXML(const QVariant &, const QVariant &) override {}
    void pageChange(PropertyPage *) override {}
    void toolClick(PropertyTool *) override {}
    void ItemMouseEnter(PropertyItem *) override {}
    void itemClick(PropertyItem *) override {}
    QString getCSVString() override { return QString(); }

private:
    NodeTypeClass m_node;
    QString m_caption;
};

// A mutable value: a change made through one holder that shows up in another proves the two share
// one object.
struct Payload
{
    int n = 0;
};

} // namespace

class TestSharedRecords : public QObject
{
    Q_OBJECT
private slots:
    void newItemIsEmpty()
    {
        const GenericItem item;
        QCOMPARE(item.getDesc(), QString());
        QVERIFY(!item.getValue().isValid());
        QVERIFY(!item.getValue2().isValid());
        QVERIFY(!item.getValue3().isValid());
        QVERIFY(!item.getValue4().isValid());
    }

    void fieldsAreIndependentCopies()
    {
        GenericItem item;
        QString desc = QStringLiteral("disp1");
        item.setDesc(desc);
        item.setValue(QStringLiteral("21#3*15*3,1"));
        item.setValue2(12);
        item.setValue3(true);
        item.setValue4(QStringLiteral("x"));
        desc[0] = QLatin1Char('X'); // the caller's text changes, the item's does not
        QCOMPARE(item.getDesc(), QStringLiteral("disp1"));
        QCOMPARE(item.getValue().toString(), QStringLiteral("21#3*15*3,1"));
        QCOMPARE(item.getValue2().toInt(), 12);
        QCOMPARE(item.getValue3().toBool(), true);
        QCOMPARE(item.getValue4().toString(), QStringLiteral("x"));
        // Storing an invalid QVariant clears the value again.
        item.setValue2(QVariant());
        QVERIFY(!item.getValue2().isValid());
    }

    void objectValueIsSharedNotCopied()
    {
        auto payload = std::make_shared<Payload>();
        GenericItem item;
        item.setValue(QVariant::fromValue(payload));
        // Copying the item copies the shared_ptr, not the Payload, so a change made through the
        // copy's pointer shows in the original object.
        const GenericItem copy = item;
        auto back = copy.getValue().value<std::shared_ptr<Payload>>();
        QCOMPARE(back.get(), payload.get());
        back->n = 7;
        QCOMPARE(payload->n, 7);

        QObject object;
        // A raw QObject pointer stored as a value comes back as the same address.
        item.setValue3(QVariant::fromValue(&object));
        QCOMPARE(item.getValue3().value<QObject *>(), &object);
    }

    void nodeRecordProperties()
    {
        NodeTypeClass node;
        QCOMPARE(node.name(), QString());
        QCOMPARE(node.label(), QString());
        QCOMPARE(node.IMAGE(), QString());
        node.setName(QStringLiteral("root_node"));
        node.setLabel(QStringLiteral("Hestor"));
        node.setIMAGE(QStringLiteral("home"));
        QCOMPARE(node.name(), QStringLiteral("root_node"));
        QCOMPARE(node.label(), QStringLiteral("Hestor"));
        QCOMPARE(node.IMAGE(), QStringLiteral("home"));
    }

    void pageHandsOutItsOwnRecord()
    {
        StubPage page;
        // Going through the ITreeNode base checks that the overrides behave as they do on the
        // concrete page.
        ITreeNode &node = page;
        node.getNodeAttributes().setLabel(QStringLiteral("Renamed"));
        QCOMPARE(&node.getNodeAttributes(), &page.getNodeAttributes());
        QCOMPARE(node.getNodeAttributes().label(), QStringLiteral("Renamed"));
        QCOMPARE(node.getNodeAttributes().IMAGE(), QStringLiteral("clock"));

        // An empty string as the new value takes the cancel branch of afterEdit.
        QVariant value = QString();
        bool cancel = false;
        bool recalculate = true;
        node.afterEdit(nullptr, value, QVariant(), cancel, recalculate);
        QVERIFY(cancel);
        QVERIFY(!recalculate);
    }
};

QTEST_GUILESS_MAIN(TestSharedRecords)
#include "tst_sharedrecords.moc"
