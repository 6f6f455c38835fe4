/*
 * Builds the in-place editors of the value column and moves values between them and the model.
 * createEditor picks the widget by the row's kind, and setEditorData loads the row's value into
 * it. setModelData hands the edited value back through the model's setData, which only emits an
 * edit request and stores nothing. Custom rows bypass setModelData: their button closes the editor
 * and emits customEditRequested.
 */
#include "platform/ui/PropertyItemDelegate.h"

#include "platform/ui/PropertyItemModel.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLineEdit>
#include <QPointer>
#include <QToolButton>

namespace {
// Dynamic property that marks the custom row's frame, so setModelData can tell it apart without
// knowing its layout.
const char *const kCustomEditor = "kvCustomEditor";
}

PropertyItemDelegate::PropertyItemDelegate(PropertyItemModel *model, QObject *parent)
    : QStyledItemDelegate(parent), m_model(model)
{
}

QWidget *PropertyItemDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                            const QModelIndex &index) const
{
    Q_UNUSED(option);
    PropertyItem *item = m_model->itemAt(index);
    // Returning no widget stops the view from opening an editor on disabled, read-only or heading
    // rows.
    if (!item || !item->isEditable())
        return nullptr;
    // The lambdas must emit the delegate's non-const signals from inside this const override.
    auto *self = const_cast<PropertyItemDelegate *>(this);
    switch (item->kind()) {
    case PropertyKind::List: {
        auto *box = new QComboBox(parent);
        box->setObjectName(QStringLiteral("listEditor"));
        // Each entry's value is kept as item data, but setModelData sends the position, and the
        // model maps that position back to the entry's value.
        for (const PropertyListEntry &e : item->entries())
            box->addItem(QIcon(m_model->image(e.image)), e.caption, e.value);
        // A choice is the edit: store it and close, without waiting for the focus to move.
        connect(box, &QComboBox::activated, self, [self, box] {
            emit self->commitData(box);
            emit self->closeEditor(box, QAbstractItemDelegate::NoHint);
        });
        return box;
    }
    case PropertyKind::Custom: {
        auto *frame = new QWidget(parent);
        frame->setProperty(kCustomEditor, true);
        frame->setAutoFillBackground(true);
        auto *layout = new QHBoxLayout(frame);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        auto *line = new QLineEdit(item->displayText(), frame);
        line->setReadOnly(true);
        line->setFrame(false);
        auto *button = new QToolButton(frame);
        button->setObjectName(QStringLiteral("customEditButton"));
        button->setText(QStringLiteral("..."));
        layout->addWidget(line, 1);
        layout->addWidget(button);
        // Focus given to the frame lands in the read-only line, so the editor takes keyboard focus
        // as a plain line editor would.
        frame->setFocusProxy(line);
        // A guarded pointer: if the row object is destroyed before the click, no request is
        // emitted.
        const QPointer<PropertyItem> target(item);
        connect(button, &QToolButton::clicked, self, [self, frame, target] {
            // The page may open a modal dialog: the in-place editor goes first.
            emit self->closeEditor(frame, QAbstractItemDelegate::NoHint);
            if (target)
                emit self->customEditRequested(target.data());
        });
        return frame;
    }
    default: {
        auto *line = new QLineEdit(parent);
        line->setObjectName(QStringLiteral("textEditor"));
        line->setFrame(false);
        if (item->maxLength() > 0)
            line->setMaxLength(item->maxLength());
        if (item->masked())
            line->setEchoMode(QLineEdit::Password);
        return line;
    }
    }
}

void PropertyItemDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    const PropertyItem *item = m_model->itemAt(index);
    if (!item)
        return;
    if (auto *box = qobject_cast<QComboBox *>(editor)) {
        bool ok = false;
        const qint32 v = item->value().toInt(&ok);
        // A non-integer value, or an integer held by no entry, leaves the drop-down with no
        // current entry (index -1).
        box->setCurrentIndex(ok ? item->entryIndexOf(v) : -1);
    } else if (auto *line = qobject_cast<QLineEdit *>(editor)) {
        // The raw value is loaded rather than displayText, so a masked row edits its real text and
        // a row with a display text edits the value behind it.
        line->setText(item->value().toString());
    }
}

void PropertyItemDelegate::setModelData(QWidget *editor, QAbstractItemModel *model,
                                        const QModelIndex &index) const
{
    if (editor->property(kCustomEditor).toBool())
        return; // a custom row changes only through the page's dialog
    if (auto *box = qobject_cast<QComboBox *>(editor)) {
        // With no entry chosen (index -1) nothing is sent, so closing an empty drop-down raises no
        // edit.
        if (box->currentIndex() >= 0)
            model->setData(index, box->currentIndex(), Qt::EditRole);
    } else if (auto *line = qobject_cast<QLineEdit *>(editor)) {
        // The text is sent whether or not it changed; the model forwards it as an edit request
        // either way.
        model->setData(index, line->text(), Qt::EditRole);
    }
}
