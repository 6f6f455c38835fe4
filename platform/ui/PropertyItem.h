#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

// What a row of the property grid is and how its value is edited.
enum class PropertyKind {
    Header,  // the page header: always the first row, caption only
    Heading, // a group heading: caption only, bold on a shaded band
    Section, // a section heading inside a group: caption only, lighter band
    Text,    // a value typed in place
    List,    // a value chosen from the row's list entries; the choice commits at once
    Custom,  // a value the page edits in its own dialog, opened from the row's button
};

// One entry of a list row: what it shows, the integer value it stands for and its picture key.
struct PropertyListEntry
{
    QString caption;
    qint32 value = 0;
    QString image;
};

// One row of the property grid. Rows belong to the page that made them and may outlive the grid
// showing them: a page checks and marks its rows whether or not they are on screen, and the grid
// only shows what the rows say. Every change is announced through changed().
class PropertyItem : public QObject
{
    Q_OBJECT
public:
    PropertyItem(const QString &key, const QString &caption, PropertyKind kind);

    QString key() const { return m_key; }
    PropertyKind kind() const { return m_kind; }
    // Heading kinds (header, group and section headings) carry no value.
    bool isHeading() const;

    QString caption() const { return m_caption; }
    void setCaption(const QString &caption);

    QVariant value() const { return m_value; }
    // Setting a value drops a display text set before it.
    void setValue(const QVariant &value);

    // The text shown for the value: the one set, else for a list row the caption of the entry
    // holding the value, else the value as text.
    QString displayText() const;
    void setDisplayText(const QString &text);

    QString image() const { return m_image; }
    void setImage(const QString &key);

    // Shown in the grid's description pane and as the row's tooltip.
    QString description() const { return m_description; }
    void setDescription(const QString &text);

    // Why the value fails its page's checks ("" when it passes).
    QString errorText() const { return m_errorText; }
    void setErrorText(const QString &text);

    // Text colour as the old colour numbers: 0x00BBGGRR, so 255 is red and 0 black.
    qint32 foreColor() const { return m_foreColor; }
    void setForeColor(qint32 color);

    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled);

    bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly);

    bool highlight() const { return m_highlight; }
    void setHighlight(bool on);

    // Background colour as an old colour number (0x00BBGGRR); -1 for the grid's own.
    qint32 backColor() const { return m_backColor; }
    void setBackColor(qint32 color);

    bool bold() const { return m_bold; }
    void setBold(bool on);

    // Longest text a text row takes in place (0: no limit).
    int maxLength() const { return m_maxLength; }
    void setMaxLength(int length);

    // The row's check mark, shown while the grid shows check boxes.
    bool checked() const { return m_checked; }
    void setChecked(bool on);

    // The row's own selected state (several rows may be selected where the grid allows it).
    bool selected() const { return m_selected; }
    void setSelected(bool on);
    // A secret value: shown as one bullet per character and typed without echo.
    bool masked() const { return m_masked; }
    void setMasked(bool on);

    QList<PropertyListEntry> entries() const { return m_entries; }
    void setEntries(const QList<PropertyListEntry> &entries);
    void addEntry(const QString &caption, qint32 value, const QString &image = QString());
    // The position of the entry with the value, -1 when none has it.
    int entryIndexOf(qint32 value) const;

    // Whether the user can change the value in place or through the row's button.
    bool isEditable() const;

signals:
    void changed();
    void selectionChanged();

private:
    QString m_key;
    QString m_caption;
    PropertyKind m_kind;
    QVariant m_value;
    QString m_displayText;
    QString m_image;
    QString m_description;
    QString m_errorText;
    qint32 m_foreColor = 0;
    bool m_enabled = true;
    bool m_readOnly = false;
    bool m_highlight = false;
    qint32 m_backColor = -1;
    bool m_bold = false;
    int m_maxLength = 0;
    bool m_checked = false;
    bool m_selected = false;
    bool m_masked = false;
    QList<PropertyListEntry> m_entries;
};

// The old colour numbers turned into a colour.
QColor colorFromBgr(qint32 bgr);
