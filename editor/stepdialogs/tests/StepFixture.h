#pragma once

#include "platform/testsupport/TestSupport.h"

#include <QDateTime>
#include <memory>

// One editor database (a copy of the built one) opened as the editor's connection, message
// boxes recorded instead of shown, 15 twips per pixel, and a fixed clock.
class StepFixture
{
public:
    explicit StepFixture(const QString &language = QStringLiteral("ENG"));
    ~StepFixture();

    // The label text the dialogs show for an id.
    static QString label(int id);
    // Texts of the message boxes shown since the last call, in order.
    static QStringList takeShown();
    static void setNow(const QDateTime &now);

private:
    std::unique_ptr<TestSupport::TempHome> m_home;
};
