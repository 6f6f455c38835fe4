#pragma once

// The first stage of converting an old ".wws" project: reading it into the old model
// (OldModel::state()) and writing that model out as the old XML document "oldConf.xml".
#include "configurator/oldproject/OldValues.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

// The hidden keyed tree of an old configuration: never shown, only its keys, texts and tags
// matter. Keys are unique; a lookup or an addition that fails throws.
class OldConfTree
{
public:
    struct Node
    {
        QString key, text, image, selectedImage, tag;
        bool sorted = false;
        int parent = -1;
        bool removed = false;
    };

    void clear();
    // Adds a node under the node of the relative key ("" for a top-level node).
    Node &add(const QString &relative, const QString &key, const QString &text, const QString &image,
              const QString &selectedImage);
    Node &find(const QString &key);
    bool contains(const QString &key) const;
    // Removes the node and everything below it.
    void remove(const QString &key);
    // The keys of the node's children as the tree shows them: by text when the node is sorted,
    // else in the order added ("" for the top level).
    QStringList children(const QString &key) const;

private:
    std::vector<Node> m_nodes;
    QHash<QString, int> m_index;
};

class GenOldConf
{
public:
    // Reads the ".wws" at the path into the old model and writes "oldConf.xml" into the working
    // folder of that name. Throws AppError 999 for a file too large to be a project.
    void startConversion(const QString &wwsPath, const QString &folderName);

    // The steps of the reading, public for the tests of each.
    void LoadClass();
    void LoadDefault();
    void PreLoadTree();
    void PreloadSetupTree();
    void tipoweb();

    OldConfTree &Tw() { return m_tree; }

private:
    void readPages();
    void readAnsweringService();
    void readPlant();
    void readZones();
    void readTables();
    void readSmsService();

    OldConfTree m_tree;
    OldValues::OldIni m_ini;
};

// The most cameras the reader takes from one video page: the file format sets no bound.
constexpr int kMaxCameras = 1000;

// The mail domain of the portal service (a setting of the program INI).
QString portalMailDomain();

// The end of a reading: lets pending window events run without user input, closes the wait
// window and leaves its owner disabled (see GenOldConf.cpp).
void endOfReading();
// Lets pending window events run once, user input kept queued.
void pumpEventsNoInput();

// Writes the old model of the module state as "oldConf.xml" in the working folder; never
// reports a failure (a line whose value cannot be made is left out).
void writeOldConfXml(const QString &folderName);
// The document's bytes, as written.
QByteArray oldConfXml();
