#pragma once

#include <QString>

class QWidget;

// Label texts of the editor database and the window localisation.
namespace Labels {

// The text of a label: "?????" when the table lacks it, "----" when no database is open or the
// table cannot be read; with TEXTID set, the id and "-" come first.
QString GetLabel(qint32 id);

// Fills the message list: entry k is label 1000 + k (0..110), entry 111 is label 88.
void fillMessages();

// Message k of the list; the label lookup itself while the list is not filled yet.
QString message(int k);

// Replaces the label ids a window carries by their texts: the window's and each widget's
// "tag" property (caption) and numeric tool tips, the "tag" of each action (its text), list
// views' column headers ("columnTags"), tab strips (tab data and tool tips) and property lists'
// rows ("tag" to caption, "toolTip" to description, both emptied).
// The scenario window ("frmMain") also fills the message list.
void LocalizeForm(QWidget *window);

// Opens a web address in the user's default browser; an English message box when none starts.
void OpenBrowser(QWidget *parent, const QString &address);

} // namespace Labels
