/*
 * Logs each top-level window as it is shown, under the kv.startup category, through an
 * application-wide event filter that only observes. install adds the filter only when info
 * messages of the category are enabled, so a disabled trace costs nothing per event.
 */
#include "configurator/app/StartupTrace.h"

#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <QWidget>

Q_LOGGING_CATEGORY(lcStartup, "kv.startup", QtWarningMsg)

namespace {

// The message as given: the box adds invisible places where a long word may break.
QString shownMessage(const QMessageBox &box)
{
    return box.text().remove(QChar(0x200B));
}

class ShowTracer : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto *w = static_cast<QWidget *>(watched);
            if (w->isWindow()) {
                const auto *box = qobject_cast<QMessageBox *>(w);
                qCInfo(lcStartup).noquote() << "window shown:" << w->objectName() << "|" << w->windowTitle()
                                            << "|" << (box ? shownMessage(*box) : QString());
            }
        }
        // Returning false lets every event reach its receiver unchanged.
        return false;
    }
};

} // namespace

namespace StartupTrace {

void install()
{
    if (!lcStartup().isInfoEnabled())
        return;
    qApp->installEventFilter(new ShowTracer(qApp));
}

} // namespace StartupTrace
