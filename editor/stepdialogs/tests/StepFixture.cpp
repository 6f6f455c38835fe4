/*
 * Builds and tears down the global editor state that the step-dialog tests run against. The
 * language database is copied into a temporary home and opened read-write as the editor's
 * connection, so tests can insert rows without touching the built file. Messages are loaded,
 * message boxes are recorded, the twips scale is fixed and the clock is frozen. The destructor
 * undoes this in reverse, removing the temporary home last.
 */
#include "StepFixture.h"

#include "editor/host/EditorState.h"
#include "editor/host/Labels.h"
#include "editor/host/Twips.h"
#include "editor/stepdialogs/StepClock.h"
#include "platform/db/DbConnection.h"
#include "platform/ui/MsgBox.h"

#include <QDir>
#include <QFile>

StepFixture::StepFixture(const QString &language) : m_home(std::make_unique<TestSupport::TempHome>())
{
    const QString copy = m_home->file(QStringLiteral("VELMAR%1.db").arg(language));
    QFile::copy(QDir(QStringLiteral(KV_DAT_DIR)).filePath(QStringLiteral("VELMAR%1.db").arg(language)), copy);
    // QFile::copy carries over the source file's permissions, so the copy is made owner-writable
    // for the read-write open and any test inserts.
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
    g().cnn = std::make_unique<DbConnection>();
    g().cnn->open(copy, DbConnection::Mode::ReadWrite);
    g().textId = false;
    Labels::fillMessages();
    MsgBox::setTestMode(true);
    MsgBox::clearShown();
    Twips::setPerPixel(15);
    // A fixed moment, so every dialog that reads StepClock sees the same time in every run.
    setNow(QDateTime(QDate(2026, 3, 10), QTime(9, 41, 27)));
}

StepFixture::~StepFixture()
{
    // An empty source removes the frozen clock, so it does not outlive this fixture.
    StepClock::setSource({});
    if (g().cnn)
        g().cnn->close();
    g().cnn.reset();
    g().messages.clear();
    // The temporary home goes last, after the connection is closed, so the database file is no
    // longer open when it is removed.
    m_home.reset();
}

QString StepFixture::label(int id)
{
    return Labels::GetLabel(id);
}

// Drains the recorded message boxes, so each call returns only those shown since the previous one.
QStringList StepFixture::takeShown()
{
    QStringList texts;
    for (const MsgBox::Shown &s : MsgBox::shown())
        texts.append(s.text);
    MsgBox::clearShown();
    return texts;
}

void StepFixture::setNow(const QDateTime &now)
{
    StepClock::setSource([now] { return now; });
}
