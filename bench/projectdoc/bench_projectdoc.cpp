// Measures opening and saving the largest project document: 10 expansion interfaces, 871
// actuators (the riser's 80 addresses from 11 and the 79 device addresses behind each of the
// ten interfaces, plus the interfaces' own 10 addresses on their buses: 80 + 10 * 79 + 1 = 871
// strings as the plant page can fill them), 20 blocked OPEN commands and 10 IP ranges.
//
// Usage: bench_projectdoc [iterations]   (default 50)
#include "configurator/project/HarvekXMLManager.h"
#include <QFile>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

GenericItemList maximalActuators()
{
    const QStringList interfaces = {"01", "02", "03", "04", "05", "06", "07", "08", "09", "11"};
    GenericItemList list;
    auto add = [&](const QString &value) {
        auto item = std::make_shared<GenericItem>();
        item->setValue(value);
        list.append(item);
    };
    for (int a = 11; a <= 99; ++a)
        if (a % 10)
            add(QString("%1#3*15*1*2*3,1").arg(a));
    for (const QString &i : interfaces)
        for (int a = 11; a <= 99; ++a)
            if (a % 10 && list.size() < 871)
                add(QString("%1#4#%2*15*1*2*3,1").arg(a).arg(i));
    while (list.size() < 871)
        add(QString("99#4#11*0,0"));
    list.append(nullptr);
    return list;
}

void buildMaximal(HarvekXMLManager &doc)
{
    QFile templateFile(QStringLiteral(KV_SOURCE_DIR "/xmldefs/ProjectTemplate.xml"));
    templateFile.open(QIODevice::ReadOnly);
    doc.loadXML(QString::fromLatin1(templateFile.readAll()));
    doc.setProjectName(QString::fromUtf8("Progetto pi\xC3\xB9 grande"));
    doc.setInterfaces({"01", "02", "03", "04", "05", "06", "07", "08", "09", "11", ""});
    doc.setActuators(maximalActuators());
    GenericItemList commands;
    for (int i = 1; i <= 20; ++i) {
        auto item = std::make_shared<GenericItem>();
        item->setValue(QString("*1*1*%1#4#05##").arg(10 + i));
        commands.append(item);
    }
    commands.append(nullptr);
    doc.setBloccoOPEN(commands);
    for (int i = 1; i <= 10; ++i)
        doc.setIPRange(QString("range_%1").arg(i), QString("192.168.%1.1-254").arg(i));
}

struct Stats
{
    double min = 0, median = 0, max = 0;
};

template <typename Op> Stats measure(int iterations, Op op)
{
    std::vector<double> ms;
    for (int i = 0; i < iterations; ++i) {
        QElapsedTimer t;
        t.start();
        op();
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return {ms.front(), ms[ms.size() / 2], ms.back()};
}

void report(const char *what, const Stats &s)
{
    std::printf("%-28s min %8.3f ms   median %8.3f ms   max %8.3f ms\n", what, s.min, s.median, s.max);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int iterations = argc > 1 ? std::max(1, QString(argv[1]).toInt()) : 50;
    QTemporaryDir dir;
    const QString file = dir.filePath("conf.xml");

    HarvekXMLManager doc;
    buildMaximal(doc);
    if (!doc.saveToFile(file)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
        return 1;
    }
    HarvekXMLManager check;
    check.loadXMLFile(file);
    std::printf("document: %lld bytes, %d interfaces, %d actuators, %d blocked commands, %lld ranges\n",
                QFileInfo(file).size(), int(check.getCountPCBaseInterface()), int(check.getCountPCBaseActuator()),
                int(check.getBloccoOPEN().size() - 1), check.getIPRange().size() - 1);
    std::printf("iterations: %d\n", iterations);

    report("open (loadXMLFile)", measure(iterations, [&] {
               HarvekXMLManager d;
               d.loadXMLFile(file);
           }));
    HarvekXMLManager loaded;
    loaded.loadXMLFile(file);
    report("save (saveToFile)", measure(iterations, [&] { loaded.saveToFile(file); }));
    report("read all actuators", measure(iterations, [&] { (void)loaded.getActuators(); }));
    report("scanAddress (no conflict)", measure(iterations, [&] {
               QString iface = "11";
               (void)loaded.scanAddress(98, 4, iface);
           }));
    return 0;
}
