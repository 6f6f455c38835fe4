#include "editor/host/TextLimit.h"

#include <QLineEdit>
#include <QValidator>
#include <algorithm>

namespace {

// A validator that knows the text before each edit: the line edit hands it only the text after.
// What it returns is always taken; a text too long comes back with the inserted part cut.
class LimitValidator : public QValidator
{
public:
    LimitValidator(QLineEdit *box, int limit) : QValidator(box), m_limit(limit), m_before(box->text())
    {
        // Every change the box takes, by the user or by the program, is the next edit's "before".
        connect(box, &QLineEdit::textChanged, this, [this](const QString &text) { m_before = text; });
    }

    int limit() const { return m_limit; }

    State validate(QString &input, int &pos) const override
    {
        const qsizetype allowed = std::max<qsizetype>(m_limit, m_before.size());
        if (input.size() <= allowed)
            return Acceptable;
        // The edit replaced before[start, before.size() - tail) with input[start, input.size() - tail):
        // the cursor stands after what was inserted, and what follows it is the old text's end.
        qsizetype tail = input.size() - std::clamp<qsizetype>(pos, 0, input.size());
        if (tail > m_before.size() || QStringView(input).right(tail) != QStringView(m_before).right(tail))
            tail = commonSuffix(input, m_before);
        const qsizetype room = std::min(input.size(), m_before.size()) - tail;
        qsizetype start = 0;
        while (start < room && input.at(start) == m_before.at(start))
            ++start;
        const qsizetype inserted = input.size() - tail - start;
        qsizetype keep = std::max<qsizetype>(0, inserted - (input.size() - allowed));
        // Never half of a character of two UTF-16 units.
        if (keep > 0 && input.at(start + keep - 1).isHighSurrogate())
            --keep;
        input = input.left(start + keep) + input.right(tail);
        pos = int(start + keep);
        return Acceptable;
    }

private:
    static qsizetype commonSuffix(const QString &a, const QString &b)
    {
        qsizetype n = 0;
        const qsizetype most = std::min(a.size(), b.size());
        while (n < most && a.at(a.size() - 1 - n) == b.at(b.size() - 1 - n))
            ++n;
        return n;
    }

    int m_limit;
    QString m_before;
};

} // namespace

namespace TextLimit {

void hold(QLineEdit *box, int limit)
{
    if (!box)
        return;
    // The box's own maximum would cut a stored text; the validator alone holds the limit.
    box->setMaxLength(32767);
    const QValidator *old = box->validator();
    box->setValidator(new LimitValidator(box, limit));
    if (old && old->parent() == box)
        delete old;
}

int limitOf(const QLineEdit *box)
{
    const auto *v = box ? dynamic_cast<const LimitValidator *>(box->validator()) : nullptr;
    return v ? v->limit() : -1;
}

} // namespace TextLimit
