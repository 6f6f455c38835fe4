/*
 * Builds a fixed, read-only dialog with the controller model and the firmware version ranges for
 * upload, download and firmware update, shown as bold captions over their values between two
 * horizontal rules. Texts come from the language binding, with Italian defaults. OK or Enter
 * accepts it. keyPressEvent consumes every other key, Esc included, so Esc does not reject it.
 */
#include "configurator/mainwindow/frmVerFRW.h"

#include "configurator/core/LanguageBinding.h"

#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

frmVerFRW::frmVerFRW(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmVerFRW"));
    setWindowTitle(getText(3501, QStringLiteral("Versioni frmware gestiti")));
    const QString all = getText(3508, QStringLiteral("Tutti"));
    Label1t[0] = new QLabel(getText(3503, QStringLiteral("Modello")), this);
    Label1t[1] = new QLabel(getText(3506, QStringLiteral("Range upload")), this);
    Label1t[2] = new QLabel(getText(3504, QStringLiteral("Range download")), this);
    Label1t[3] = new QLabel(getText(3507, QStringLiteral("Range aggiornamento firmware")), this);
    lblDeviceName = new QLabel(QStringLiteral("KV510"), this);
    lblUplSW = new QLabel(all, this);
    lblDwnSW = new QLabel(QStringLiteral("1.x.x"), this);
    lblFRW = new QLabel(all, this);
    okButton = new QPushButton(getText(13, QStringLiteral("OK")), this);
    okButton->setObjectName(QStringLiteral("okButton"));
    // Without auto-default the button is not made default on focus, and Enter goes through
    // keyPressEvent.
    okButton->setAutoDefault(false);

    // Four columns: model, upload, download, firmware update; captions above values.
    auto *grid = new QGridLayout(this);
    // Same column order as Label1t, so index n pairs a caption with its value.
    QLabel *values[4] = {lblDeviceName, lblUplSW, lblDwnSW, lblFRW};
    // Each call makes a new rule, because one widget can sit in only one layout cell and two rules
    // are needed.
    const auto line = [this] {
        auto *l = new QFrame(this);
        l->setFrameShape(QFrame::HLine);
        l->setObjectName(QStringLiteral("lnPos"));
        return l;
    };
    for (int column = 0; column < 4; ++column) {
        QFont bold = Label1t[column]->font();
        bold.setBold(true);
        Label1t[column]->setFont(bold);
        grid->addWidget(Label1t[column], 0, column);
        grid->addWidget(values[column], 2, column);
    }
    // Rows: 0 captions, 1 rule, 2 values, 3 rule, 4 the OK button under the last column.
    grid->addWidget(line(), 1, 0, 1, 4);
    grid->addWidget(line(), 3, 0, 1, 4);
    grid->addWidget(okButton, 4, 3, Qt::AlignRight);
    grid->setHorizontalSpacing(24);
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
}

void frmVerFRW::keyPressEvent(QKeyEvent *event)
{
    // Enter is OK; other keys (Esc among them) do nothing.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (okButton->isEnabled())
            accept();
        event->accept();
        return;
    }
    // QDialog::keyPressEvent is never called, so Esc never reaches reject and the dialog stays
    // open.
    event->accept();
}
