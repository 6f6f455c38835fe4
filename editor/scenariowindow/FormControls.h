#pragma once

#include <QCheckBox>
#include <QLabel>
#include <QString>
#include <vector>

// The scenario window is built of placed controls, as its pictures and areas need: every control
// has a name, an Index when it belongs to a control array (1-based, 0 otherwise), a Tag that the
// window's code reads and writes, and a position and size in twips.
//
// Images and caption labels are both FormControl (a label: images show a picture, captions a
// text). The Tag is the window's own field, not the "tag" property that the localisation reads.
class FormControl : public QLabel
{
public:
    FormControl(QWidget *parent, const QString &name, int index = 0);

    QString Tag;
    const int Index;

    // The array (or control) name: "imgTrigger".
    QString Name() const { return objectName(); }

    // Position and size in twips (kept exactly; the widget stands at the nearest pixel).
    double Left() const;
    double Top() const;
    double Width() const;
    double Height() const;
    void setLeft(double v);
    void setTop(double v);
    void setWidth(double v);
    void setHeight(double v);
    void Move(double left, double top, double width, double height);

    // The caption as the code sets it (CR and CR LF as line breaks on screen); text() is what
    // the label shows.
    void setCaption(const QString &caption);
    QString Caption() const { return m_caption; }

    // The picture shown and the file it came from ("" when none).
    void setPictureFile(const QString &path, const QPixmap &pixmap);
    void clearPicture();
    QString pictureFile() const { return m_pictureFile; }

private:
    QString m_pictureFile;
    QString m_caption;
};

// A check box of the window, placed in twips like the other controls.
class FormCheck : public QCheckBox
{
public:
    FormCheck(QWidget *parent, const QString &name);

    QString Tag;
    double Left() const;
    double Top() const;
    double Width() const;
    double Height() const;
    void Move(double left, double top, double width, double height);
};

// A control array: elements numbered from 1, fixed from the start.
template <typename T> class ControlArray
{
public:
    // Element `index` (1-based); null outside 1..count.
    T *operator()(int index) const
    {
        return index >= 1 && index <= int(m_items.size()) ? m_items[size_t(index - 1)] : nullptr;
    }
    T *operator[](int index) const { return (*this)(index); }
    int count() const { return int(m_items.size()); }
    int lbound() const { return 1; }
    int ubound() const { return count(); }
    void add(T *item) { m_items.push_back(item); }
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }
    // The 1-based index of an element, 0 when it is not one of them.
    int indexOf(const QObject *item) const
    {
        for (size_t i = 0; i < m_items.size(); ++i) {
            if (m_items[i] == item)
                return int(i) + 1;
        }
        return 0;
    }

private:
    std::vector<T *> m_items;
};

using ImageArray = ControlArray<FormControl>;
