#pragma once

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <deque>
#include <functional>
#include <vector>

// Answers the modal dialogs a test opens, in order: each step runs on the next dialog that
// becomes the active modal window (it must close that dialog). A dialog that appears when no
// step is left is counted as unexpected and rejected, so a test never hangs on it.
class ModalDriver : public QObject
{
public:
    using Step = std::function<void(QWidget *dialog)>;

    ModalDriver()
    {
        m_timer.setInterval(2);
        connect(&m_timer, &QTimer::timeout, this, [this] { poll(); });
        m_timer.start();
    }

    void then(Step step) { m_steps.push_back(std::move(step)); }
    // A modal window the test itself shows and drives: never answered.
    void ignore(QWidget *window) { m_seen.push_back(window); }
    int unexpected() const { return m_unexpected; }
    bool done() const { return m_steps.empty(); }

private:
    void poll()
    {
        QWidget *w = QApplication::activeModalWidget();
        if (!w)
            return;
        for (const QPointer<QWidget> &seen : m_seen)
            if (seen.data() == w)
                return;
        m_seen.push_back(w);
        if (m_steps.empty()) {
            ++m_unexpected;
            if (auto *d = qobject_cast<QDialog *>(w))
                QTimer::singleShot(0, d, &QDialog::reject);
            return;
        }
        Step step = std::move(m_steps.front());
        m_steps.pop_front();
        // Run from the event loop, not inside the timer: a step may open a nested modal dialog.
        QPointer<QWidget> target(w);
        QTimer::singleShot(0, w, [step, target] {
            if (target)
                step(target);
        });
    }

    QTimer m_timer;
    std::vector<QPointer<QWidget>> m_seen; // dialogs already answered (a closed one may still live)
    std::deque<Step> m_steps;
    int m_unexpected = 0;
};
