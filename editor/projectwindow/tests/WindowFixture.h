#pragma once

#include "editor/projectwindow/frmPrj.h"
#include "platform/testsupport/TestSupport.h"
#include "platform/testsupport/WhenModal.h"

#include <QApplication>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>

// A project window on the English database in a temporary home, with queued answers for its
// message boxes and its modal dialogs.
class WindowFixture
{
public:
    WindowFixture();
    ~WindowFixture();

    frmPrj &window() { return *m_window; }
    TestSupport::TempHome &home() { return *m_home; }

    // A new project (the new-project command), not modified afterwards.
    void newProject();
    // A new scenario through the "new" tool, the name typed into the name dialog.
    qint32 newScenario(const QString &name);
    // The next name dialog gets this text and OK (or Cancel when the text is empty).
    static void answerNameDialog(const QString &text);
    // Runs `act` on the next modal dialog of type D once it is shown; deleting the returned
    // watch withdraws an answer not given yet.
    template <class D> static QPointer<QTimer> whenModal(std::function<void(D *)> act)
    {
        return TestSupport::whenModal<D>(std::move(act));
    }
    // The property list's keys in order.
    QStringList rowKeys() const;
    // Enabled state of the listed tools, in the order of the page tables.
    QList<bool> toolStates();

private:
    std::unique_ptr<TestSupport::TempHome> m_home;
    std::unique_ptr<frmPrj> m_window;
};
