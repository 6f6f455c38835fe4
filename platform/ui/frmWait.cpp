/*
 * Builds the wait window: a picture beside the fixed line and the operation line, with a hidden
 * Cancel button below that forwards its click as cancelRequested. The constructor loads the GIF at
 * animationPath() and keeps it only when its first frame decodes; otherwise the picture label is
 * hidden and hasAnimation() reports false. showOver ties the window to its owner's top-level
 * window as a transient parent, not as a child, then shows and raises it.
 */
#include "platform/ui/frmWait.h"

#include "platform/base/Paths.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMovie>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWindow>

// No parent widget; showOver links the window to an owner later.
frmWait::frmWait() : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmWait"));
    setWindowTitle(QGuiApplication::applicationDisplayName());
    setModal(false);

    m_picture = new QLabel(this);
    m_picture->setFixedSize(48, 48);
    m_picture->setAlignment(Qt::AlignCenter);
    Label1 = new QLabel(QStringLiteral("Attendere . . ."), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    lblOpe = new QLabel(this);
    lblOpe->setObjectName(QStringLiteral("lblOpe"));
    lblOpe->setMinimumWidth(260);
    lblOpe->setWordWrap(true);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->hide();
    connect(cmdCancel, &QPushButton::clicked, this, &frmWait::cancelRequested);

    auto *lines = new QVBoxLayout;
    lines->addWidget(Label1);
    lines->addWidget(lblOpe);
    auto *row = new QHBoxLayout;
    row->addWidget(m_picture);
    row->addLayout(lines, 1);
    auto *column = new QVBoxLayout(this);
    column->addLayout(row);
    column->addWidget(cmdCancel, 0, Qt::AlignRight);
    // SetFixedSize pins the dialog to its layout's size hint, so it follows lblOpe's text and the
    // user cannot resize it.
    column->setSizeConstraint(QLayout::SetFixedSize);

    const QString gif = animationPath();
    if (QFileInfo(gif).isFile()) {
        auto *movie = new QMovie(gif, QByteArray(), this);
        // A damaged file has a readable header but no first frame.
        if (movie->isValid() && movie->jumpToFrame(0) && !movie->currentImage().isNull()) {
            m_movie = movie;
            m_picture->setMovie(m_movie);
            m_movie->start();
        } else {
            delete movie;
        }
    }
    // A hidden label takes no room in the box layout, so the text lines use the 48 x 48 space when
    // there is no animation.
    if (!m_movie)
        m_picture->hide();
}

frmWait::~frmWait() = default;

QString frmWait::animationPath()
{
    return Paths::join(Paths::programFolder(), QStringLiteral("resource/images/gears.gif"));
}

bool frmWait::hasAnimation() const
{
    return m_movie != nullptr;
}

void frmWait::showOver(QWidget *owner)
{
    QWidget *top = owner ? owner->window() : nullptr;
    if (top) {
        // Both need their platform windows before one can be put in front of the other.
        (void)top->winId();
        (void)winId();
        if (top->windowHandle() && windowHandle())
            windowHandle()->setTransientParent(top->windowHandle());
    }
    show();
    raise();
}
