// Measures ScenarioFile::ValidateFile, the import's quick check, on a scenario file of 60
// recordset blocks (the eight working tables in turn, 12 rows each, as the scenario window
// writes them). Each run times `reads` checks of the same file; the figure of a run is the time
// of one check, and the runs' median is printed last. Only ValidateFile's own interface is used,
// so the same source builds against an older tree for a side-by-side comparison.
//
// Usage: bench_scenariofile [reads] [runs]   (default 1000 and 7). Pin it to one processor
// (taskset -c N) and alternate the builds compared.
#include "editor/host/ScenarioFile.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

const char *const kTables[] = {"TMP_COND_OK",  "TMP_COND_KO",    "TMP_OPE_OK",   "TMP_OPE_KO",
                               "TMP_TRIGGER",  "TMP_TRIGGERSTOP", "TMP_STEP_ACT", "TMP_STEP_ACT_ELSE"};

QByteArray block(const QByteArray &table, int first)
{
    QByteArray b = "<recordset" + table + ">\r\n";
    b += "<xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882'\r\n"
         "\txmlns:dt='uuid:C2F41010-65B3-11d1-A29F-00AA00C14882'\r\n"
         "\txmlns:rs='urn:schemas-microsoft-com:rowset'\r\n\txmlns:z='#RowsetSchema'>\r\n"
         "<s:Schema id='RowsetSchema'>\r\n"
         "\t<s:ElementType name='row' content='eltOnly' rs:updatable='true'>\r\n";
    const char *const columns[] = {"ID", "ORDINE", "ID_OBJ", "DESCRI", "CHI_KEY", "COSA_KEY", "DOVE_KEY", "KEY_OPT"};
    for (int c = 0; c < 8; ++c)
        b += QByteArray("\t\t<s:AttributeType name='") + columns[c] + "' rs:number='" + QByteArray::number(c + 1) +
             "' rs:nullable='true' rs:writeunknown='true'>\r\n\t\t\t<s:datatype dt:type='string' "
             "dt:maxLength='255'/>\r\n\t\t</s:AttributeType>\r\n";
    b += "\t\t<s:extends type='rs:rowbase'/>\r\n\t</s:ElementType>\r\n</s:Schema>\r\n<rs:data>\r\n";
    for (int r = 0; r < 12; ++r) {
        const QByteArray id = QByteArray::number(first + r);
        b += "\t<z:row ID='" + id + "' ORDINE='" + QByteArray::number(r + 1) +
             "' ID_OBJ='1' DESCRI='Element " + id +
             "' CHI_KEY='9001' COSA_KEY='9101' DOVE_KEY='9201' KEY_OPT='ORAFROM=0800|ORATO=1200|SETT=1F'/>\r\n";
    }
    return b + "</rs:data>\r\n</xml>\r\n</recordset" + table + ">\r\n";
}

QByteArray scenarioFile(int blocks)
{
    QByteArray f = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>\r\n<root>\r\n<key>RillaScript</key>\r\n"
                   "<app_MAJOR>2</app_MAJOR>\r\n<app_Minor>0</app_Minor>\r\n<app_Revision>45</app_Revision>\r\n"
                   "<descrizione>Luci di sera</descrizione>\r\n<ABILITA>\r\n<CONF_A>1</CONF_A>\r\n"
                   "<CONF_PL>2</CONF_PL>\r\n<INTERFACCIA>0</INTERFACCIA>\r\n<LIVELLO>0</LIVELLO>\r\n"
                   "<PULSANTE>3</PULSANTE>\r\n</ABILITA>\r\n<DISABILITA>\r\n<CONF_A>4</CONF_A>\r\n"
                   "<CONF_PL>5</CONF_PL>\r\n<INTERFACCIA>2</INTERFACCIA>\r\n<LIVELLO>4</LIVELLO>\r\n"
                   "<PULSANTE>6</PULSANTE>\r\n</DISABILITA>\r\n<project>\r\n";
    for (int i = 0; i < blocks; ++i)
        f += block(kTables[i % 8], i * 12 + 1);
    return f + "</project>\r\n</root>\r\n";
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int reads = argc > 1 ? std::max(1, atoi(argv[1])) : 1000;
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 7;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Sera.rsx"));
    const QByteArray bytes = scenarioFile(60);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        return 2;
    f.close();
    QString err, descri;
    if (!ScenarioFile::ValidateFile(path, err, descri)) {
        std::printf("the check refused the file: %s\n", qPrintable(err));
        return 1;
    }
    std::printf("file of 60 blocks, %lld bytes; %d checks per run\n", static_cast<long long>(bytes.size()), reads);
    std::vector<double> perCheck;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer t;
        t.start();
        int taken = 0;
        for (int i = 0; i < reads; ++i) {
            QString e, d;
            taken += ScenarioFile::ValidateFile(path, e, d) ? 1 : 0;
        }
        const double us = double(t.nsecsElapsed()) / 1e3 / reads;
        perCheck.push_back(us);
        std::printf("run %d: %.2f us per check (%d taken)\n", run + 1, us, taken);
    }
    std::sort(perCheck.begin(), perCheck.end());
    std::printf("median %.2f us per check (min %.2f, max %.2f)\n", perCheck[perCheck.size() / 2], perCheck.front(),
                perCheck.back());
    return 0;
}
