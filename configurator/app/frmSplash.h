#pragma once

#include "configurator/app/StartState.h"

#include <QString>
#include <QWidget>
#include <array>
#include <functional>

class QLabel;
class QTimer;

// The start form: the entry of the configurator. Its load takes the command-line switches; its
// first timer tick reads the log switch (the program INI's first, checking read), binds the
// language and XML-definitions libraries and hands over to the start menu. Shown again later as
// the information window, it skips the start-up work and closes itself half a second after it
// is drawn or at a click.
class frmSplash : public QWidget
{
    Q_OBJECT
public:
    // Loads the form with the given command line (the text after the program's name).
    explicit frmSplash(const QString &commandLine);
    ~frmSplash() override;

    QLabel *Image1 = nullptr;
    std::array<QLabel *, 4> Label1{};
    QLabel *Label2 = nullptr;
    QLabel *lblBuild = nullptr;
    QLabel *Label3 = nullptr;
    QTimer *Timer1 = nullptr;

    // The first tick's start sequence (also driven directly by tests).
    void timerTick();

    // "To end the program at once": no further event, unload handler or clean-up. Tests
    // replace it with one that throws.
    using Terminate = std::function<void(int exitCode)>;
    static void setTerminate(Terminate terminate);
    [[noreturn]] static void endAtOnce(int exitCode = 0);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void formLoad(const QString &commandLine);
    void startSequence();
    void unloadForm();
    void clickClose();

    bool m_inTick = false;
};
