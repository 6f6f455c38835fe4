#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

// The project window's pictures, drawn once: tree nodes, property-list rows, action-bar tools
// and the frame's buttons.
namespace Pictures {

// "scriptok", "scriptko", "scripterror", "collezione", "panico", "tutti_gli_scenari", "abilita",
// "disabilita".
QIcon treeIcon(const QString &key);
// "scriptok", "scriptko", "scripterror" at 24 x 24 pixels; nothing for another key.
QPixmap listPicture(const QString &key);
QIcon toolIcon(const QString &toolName);
// "close", "minimise".
QPixmap frameButton(const QString &kind);
QPixmap webBadge();

} // namespace Pictures
