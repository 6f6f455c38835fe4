/*
 * Tests the web page buttons of each section and the alarm lists. The cases cover reading buttons
 * into eight fixed slots, inserting, replacing and deleting them, and searching other sections for
 * a device address. In the calls, section 0 is scenari, 1 illuminazione, 2 automatismi and 3 the
 * loads section. Page -1 means buttons placed directly under the section. MsgBox runs in test mode
 * and records messages, which init clears. init also resets gMaxWebPages to 10, because pageCount
 * changes that global.
 */
#include "ProjectTestDocs.h"

#include "configurator/core/Globals.h"
#include "platform/ui/MsgBox.h"

#include <QTest>

using namespace ProjectTestDocs;

namespace {

// value2 is set only for a valid type, so a button made without one carries no value2 at all.
GenericItemPtr button(const QString &label, const QString &command, const QVariant &type = QVariant())
{
    auto item = std::make_shared<GenericItem>();
    item->setDesc(label);
    item->setValue(command);
    if (type.isValid())
        item->setValue2(type);
    return item;
}

QString positions(const GenericItemList &list)
{
    if (list.isEmpty())
        return "<none>";
    QStringList out;
    for (const auto &i : list)
        out << (i ? i->getDesc() + ":" + i->getValue().toString() +
                        (i->getValue2().isValid() ? ":" + i->getValue2().toString() : QString())
                  : QString("-"));
    return out.join('|');
}

// Scenari page 1 has buttons at positions 1 and 5, and page 2 at positions 1 and 2. The insert
// tests rely on that gap and on that end.
const char *const kPages = "<configuratore><pagine_web>"
                           "<scenari><pagina1><tasto1><descrizione>A</descrizione><open>*0*1*11##</open></tasto1>"
                           "<tasto5><descrizione>E</descrizione><open>*0*5*11##</open></tasto5></pagina1>"
                           "<pagina2><tasto1><descrizione>A</descrizione><open>x</open></tasto1>"
                           "<tasto2><descrizione>B</descrizione><open>y</open></tasto2></pagina2></scenari>"
                           "</pagine_web></configuratore>";

} // namespace

class TestWebButtons : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { MsgBox::setTestMode(true); }
    void init()
    {
        MsgBox::clearShown();
        gMaxWebPages = 10;
    }

    void readButtons()
    {
        auto doc = fromText("<configuratore><pagine_web><illuminazione><pagina1>"
                            "<tasto2><descrizione>due</descrizione><open>*1*1*12##</open><tipo>3</tipo></tasto2>"
                            "<tasto5><descrizione>cinque</descrizione><open>*1*0*15##</open></tasto5>"
                            "<tasto9><descrizione>nove</descrizione><open>*1*0*19##</open></tasto9>"
                            "</pagina1><tasto1><descrizione>sezione</descrizione><open>*1*1*0##</open></tasto1>"
                            "</illuminazione></pagine_web></configuratore>");
        // Slots go by tasto number; tasto9 is beyond the eight slots and is dropped, so the count
        // is 2.
        QCOMPARE(positions(doc->getWebPageButtons(1, 1)), QString("-|due:*1*1*12##:3|-|-|cinque:*1*0*15##|-|-|-"));
        QCOMPARE(doc->getWebPageButtonsCount(1, 1), qint16(2));
        // Page -1 reads the tasto elements placed directly under illuminazione, outside any
        // pagina.
        QCOMPARE(positions(doc->getWebPageButtons(1, -1)), QString("sezione:*1*1*0##|-|-|-|-|-|-|-"));
        QCOMPARE(positions(doc->getWebPageButtons(1, 2)), QString("-|-|-|-|-|-|-|-"));
        // A missing page or section gives eight empty slots and a count of 0, without any message.
        QCOMPARE(positions(doc->getWebPageButtons(0, 1)), QString("-|-|-|-|-|-|-|-"));
        QCOMPARE(doc->getWebPageButtonsCount(0, 1), qint16(0));
        QVERIFY(MsgBox::shown().empty());
    }

    void damagedButton()
    {
        auto doc = fromText("<configuratore><pagine_web><scenari><pagina1>"
                            "<tasto1><descrizione>x</descrizione></tasto1></pagina1></scenari></pagine_web>"
                            "</configuratore>");
        // A button without an open command gives an empty list instead of eight slots. Across both
        // calls a single internal error message is recorded.
        QCOMPARE(positions(doc->getWebPageButtons(0, 1)), QString("<none>"));
        QCOMPARE(doc->getWebPageButtonsCount(0, 1), qint16(0));
        QCOMPARE(MsgBox::shown().size(), size_t(1));
        QCOMPARE(MsgBox::shown()[0].text, QString("Internal error: HarvekXMLManager::getWebPageButtonsCount"));
        QCOMPARE(doc->getSectionContainingButton(1, "11", ""), -1);
    }

    void insertBeforeLaterButton()
    {
        auto doc = fromText(kPages);
        // Position 3 falls between tasto1 and tasto5, so tasto3 goes before tasto5 and the page
        // keeps its position order.
        doc->insertWebPageButton(0, 1, 3, button("C", "*0*3*11##"));
        QCOMPARE(markupOf(*doc, "scenari/pagina1"),
                 QString("<pagina1><tasto1><descrizione>A</descrizione><open>*0*1*11##</open></tasto1>"
                         "<tasto3>\r\n<descrizione>C</descrizione>\r\n<open>*0*3*11##</open>\r\n</tasto3>"
                         "<tasto5><descrizione>E</descrizione><open>*0*5*11##</open></tasto5>\r\n</pagina1>"));
        QCOMPARE(doc->getWebPageButtonsCount(0, 1), qint16(3));
    }

    void appendAfterLastButton()
    {
        auto doc = fromText(kPages);
        // No later button exists on page 2, so tasto3 is appended after tasto2 with extra CRLF
        // breaks.
        doc->insertWebPageButton(0, 2, 3, button("C", "z"));
        QCOMPARE(markupOf(*doc, "scenari/pagina2"),
                 QString("<pagina2><tasto1><descrizione>A</descrizione><open>x</open></tasto1>"
                         "<tasto2><descrizione>B</descrizione><open>y</open></tasto2>\r\n\r\n"
                         "<tasto3>\r\n<descrizione>C</descrizione>\r\n<open>z</open>\r\n</tasto3>\r\n</pagina2>"));
    }

    void replaceAndDelete()
    {
        auto doc = fromText(kPages);
        // Inserting at an occupied position replaces the button rather than adding a second
        // tasto1.
        doc->insertWebPageButton(0, 2, 1, button("A2", "w"));
        QCOMPARE(positions(doc->getWebPageButtons(0, 2)), QString("A2:w|B:y|-|-|-|-|-|-"));
        QCOMPARE(doc->getNodeList("pagina2/tasto1").size(), size_t(1));
        doc->deleteWebPageButton(0, 2, 2);
        QCOMPARE(positions(doc->getWebPageButtons(0, 2)), QString("A2:w|-|-|-|-|-|-|-"));
        // Deleting from a section and page that do not exist makes them, empty.
        doc->deleteWebPageButton(2, 4, 1);
        QVERIFY(doc->getNode("pagine_web/automatismi/pagina4"));
        QCOMPARE(doc->getWebPageButtonsCount(2, 4), qint16(0));
    }

    void typeOnlyForLights()
    {
        auto doc = fromText(kPages);
        // tipo is written only in illuminazione. A string type is written as its text, and a null
        // variant writes no tipo. A button built without a type gets an empty <tipo/>.
        doc->insertWebPageButton(1, 1, 1, button("L", "*1*1*21##", QString("2")));
        doc->insertWebPageButton(1, 1, 2, button("N", "*1*1*22##", QVariant::fromValue(nullptr)));
        doc->insertWebPageButton(1, 1, 3, button("E", "*1*1*23##"));
        doc->insertWebPageButton(2, 1, 1, button("A", "*2*1*21##", QString("2")));
        QCOMPARE(markupOf(*doc, "illuminazione/pagina1/tasto1"),
                 QString("<tasto1>\r\n<descrizione>L</descrizione>\r\n<open>*1*1*21##</open>\r\n<tipo>2</tipo>\r\n"
                         "</tasto1>"));
        QVERIFY(!doc->getNode("illuminazione/pagina1/tasto2/tipo"));
        QCOMPARE(markupOf(*doc, "illuminazione/pagina1/tasto3/tipo"), QString("<tipo/>"));
        QVERIFY(!doc->getNode("automatismi/pagina1/tasto1/tipo"));
    }

    void loadsOfTheSection()
    {
        auto doc = fromText(kPages);
        // In section 3, page -1 puts tasto2 directly in the section with no pagina1. getLoads
        // lists it in slot 2 without the type.
        doc->insertWebPageButton(3, -1, 2, button("Forno", "*1*1*31##", QString("9")));
        QCOMPARE(positions(doc->getLoads()), QString("-|Forno:*1*1*31##|-|-|-|-|-|-"));
        QVERIFY(!doc->getNode("elettrodomestici/pagina1"));
    }

    void alarmLists()
    {
        auto doc = fromText("<configuratore><pagine_web/></configuratore>");
        // On a document without alarms, this call creates nine auxiliaries and eight zones with
        // default names; auxiliary 3 reads as enabled (value 1).
        doc->setAuxEnabled(3, true); // makes the section with its default lists
        doc->setZoneDesc(2, "Ingresso");
        doc->setZoneEnabled(2, true);
        doc->setAuxDesc(9, "Sirena");
        doc->setZoneDesc(12, "none"); // no such entry: nothing
        const GenericItemList aux = doc->getAuxPage();
        QCOMPARE(aux.size(), 9);
        QCOMPARE(aux[2]->getDesc() + "=" + aux[2]->getValue().toString(), QString("Ausiliario 3=1"));
        QCOMPARE(aux[8]->getDesc(), QString("Sirena"));
        const GenericItemList zones = doc->getZonesPage();
        QCOMPARE(zones.size(), 8);
        QCOMPARE(zones[1]->getDesc() + "=" + zones[1]->getValue().toString(), QString("Ingresso=1"));
        QCOMPARE(zones[0]->getValue().toString(), QString("0"));
        QVERIFY(!doc->getNode("zona12"));

        // When an isallarm flag comes before the first ausiliario, the auxiliary list comes back
        // empty.
        auto flagFirst = fromText("<configuratore><pagine_web><allarmi><ausiliari><isallarm1>1</isallarm1>"
                                  "<ausiliario1>a</ausiliario1></ausiliari></allarmi></pagine_web></configuratore>");
        QVERIFY(flagFirst->getAuxPage().isEmpty());
        QCOMPARE(fromTemplate()->getZonesPage().size(), 8); // no section: 8 empty positions
    }

    void sectionOfButton()
    {
        auto doc = fromText("<configuratore><pagine_web>"
                            "<scenari><pagina1><tasto1><descrizione>s</descrizione><open>*0*1*11##</open>"
                            "</tasto1></pagina1></scenari>"
                            "<illuminazione><pagina1><tasto1><descrizione>l</descrizione><open>*1*1*21##</open>"
                            "</tasto1><tasto2><descrizione>b</descrizione><open>*1*1*22#4#05##</open></tasto2>"
                            "<tasto3><descrizione>g</descrizione><open>*1*1*5##</open></tasto3>"
                            "</pagina1></illuminazione>"
                            "<automatismi><pagina1><tasto1><descrizione>a</descrizione><open>*2*1*5##</open>"
                            "</tasto1><tasto2><descrizione>a</descrizione><open>*2*1*31##</open></tasto2>"
                            "</pagina1></automatismi></pagine_web></configuratore>");
        // The search returns the index of the other section whose open command holds the address.
        // For example, "21" is found in illuminazione, so kinds 0 and 2 get 1.
        QCOMPARE(doc->getSectionContainingButton(0, "21", ""), 1);
        QCOMPARE(doc->getSectionContainingButton(1, "21", ""), -1); // its own section is left out
        QCOMPARE(doc->getSectionContainingButton(2, "21", ""), 1);
        QCOMPARE(doc->getSectionContainingButton(1, "31", ""), 2);
        QCOMPARE(doc->getSectionContainingButton(2, "11", ""), 0);
        QCOMPARE(doc->getSectionContainingButton(0, "11", ""), -1); // kind 0 leaves the scenarios out
        // Address 22 appears only as *1*1*22#4#05##, so it matches only when "5" is passed as the
        // extra argument.
        QCOMPARE(doc->getSectionContainingButton(2, "22", "5"), 1);
        QCOMPARE(doc->getSectionContainingButton(2, "22", ""), -1);
        QCOMPARE(doc->getSectionContainingButton(1, "10", ""), -1); // not a device address
        // The first match is not point to point: the search ends there.
        QCOMPARE(doc->getSectionContainingButton(0, "5", ""), -1);
        // For 21 the result is "22"; 0 and 100 give an empty string.
        QCOMPARE(doc->getFirstAvailableDeviceAddress(21), QString("22"));
        QCOMPARE(doc->getFirstAvailableDeviceAddress(0), QString());
        QCOMPARE(doc->getFirstAvailableDeviceAddress(100), QString());
    }

    void pageCount()
    {
        auto doc = fromText("<configuratore><pagine_web><scenari><pagina1/><x><pagina3/></x><pagina12/>"
                            "</scenari></pagine_web></configuratore>");
        // Only pagina elements placed directly in the section count, so pagina3 inside x is
        // ignored. pagina12 counts only once gMaxWebPages reaches 12, which turns 2 into 3.
        QCOMPARE(doc->getWebPageCount(0), qint16(2));
        gMaxWebPages = 12;
        QCOMPARE(doc->getWebPageCount(0), qint16(3));
        QCOMPARE(doc->getWebPageCount(1), qint16(0));
    }
};

QTEST_MAIN(TestWebButtons)
#include "tst_webbuttons.moc"
