/*
 * Holds a tool bar entry's key, image and text, plus an enabled flag that starts true. setEnabled
 * always emits changed, even when the flag keeps the value it had.
 */
#pragma once

#include <QObject>
#include <QString>

// One tool of the property grid's own tool bar.
class PropertyTool : public QObject
{
    Q_OBJECT
public:
    PropertyTool(const QString &key, const QString &image, const QString &text)
        : m_key(key), m_image(image), m_text(text)
    {
    }
    QString key() const { return m_key; }
    QString image() const { return m_image; }
    QString text() const { return m_text; }

    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled)
    {
        m_enabled = enabled;
        emit changed();
    }

signals:
    void changed();

private:
    QString m_key;
    QString m_image;
    QString m_text;
    bool m_enabled = true;
};
