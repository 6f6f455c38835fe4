/*
 * Turns an in-memory RowSet into a self-describing XML block and parses such a block back. write
 * builds the text in one pass: a schema with one AttributeType per column, then one row element
 * per row. Texts and names go through appendEscaped and typed values through formatValue. read
 * hands the bytes to a Reader that walks QXmlStreamReader tokens and tracks the path of open
 * elements, so only the fixed nesting of the format is accepted. Column declarations fill the
 * RowSet's columns and must all precede the first row; each row attribute is matched to a column
 * by its XML name and parsed by that column's type. Every refusal goes through fail, which raises
 * AppError.
 */
#include "RecordsetXml.h"

#include "platform/base/AppError.h"

#include <QHash>
#include <QSet>
#include <QXmlStreamReader>

namespace RecordsetXml {

namespace {

// Namespace URIs bound to the s, dt, rs and z prefixes of the written block. The Reader compares
// element and attribute namespaces against these same strings rather than against prefixes, so a
// block that binds other URIs to those prefixes is refused.
const char *const kNsSchema = "uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882";
const char *const kNsDataType = "uuid:C2F41010-65B3-11d1-A29F-00AA00C14882";
const char *const kNsRowset = "urn:schemas-microsoft-com:rowset";
const char *const kNsRow = "#RowsetSchema";

// The format nests five deep (xml, Schema, ElementType, AttributeType, datatype).
constexpr int kMaxDepth = 5;
// More columns than any SQLite table may have is no recordset of ours.
constexpr int kMaxColumns = 2000;
// A text column wider than this is written as a long (memo) column.
constexpr int kShortText = 255;

// Every error of this file ends here as an AppError of kind AppError::Editor with the source
// RecordsetXml; [[noreturn]] lets callers leave out a break or return after it.
[[noreturn]] void fail(const QString &text)
{
    throw AppError(AppError::Editor, text, QStringLiteral("RecordsetXml"));
}

// An attribute name the rows can use as it is: ASCII letters, digits, "_", "-", "." and not
// one of the names XML reserves.
bool isPlainName(const QString &name)
{
    // XML reserves names starting with "xml" in any case, so a column named xmlName or XMLfoo is
    // not plain and gets a generated attribute name.
    if (name.isEmpty() || name.startsWith(QLatin1String("xml"), Qt::CaseInsensitive))
        return false;
    for (int i = 0; i < name.size(); ++i) {
        const char16_t c = name.at(i).unicode();
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
        const bool other = (c >= '0' && c <= '9') || c == '-' || c == '.';
        // The first character must be a letter or "_"; digits, "-" and "." count only from the
        // second on. So "1A" and "A B" fail while "A.b-2" passes. ":" is never allowed, so a plain
        // name never looks namespace-qualified to the reader.
        if (!(letter || (i > 0 && other)))
            return false;
    }
    return true;
}

// Appends text to out as pure ASCII: the five markup characters as named entities, printable ASCII
// as is, and everything else as a decimal character reference, e.g. TAB as "&#9;" and U+20AC as
// "&#8364;". Writing CR, LF and TAB as references keeps each row on one line, and it stops
// attribute-value normalization on reading from turning them into spaces. where names the value in
// the error text.
void appendEscaped(QByteArray &out, const QString &text, const QString &where)
{
    for (int i = 0; i < text.size(); ++i) {
        char32_t c = text.at(i).unicode();
        // A valid surrogate pair is combined into one code point, so U+10000 becomes "&#65536;"
        // rather than two references. A lone surrogate keeps its value in 0xD800–0xDFFF and is
        // refused below.
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            ++i;
        }
        switch (c) {
        case '&':
            out += "&amp;";
            continue;
        case '<':
            out += "&lt;";
            continue;
        case '>':
            out += "&gt;";
            continue;
        case '\'':
            out += "&apos;";
            continue;
        case '"':
            out += "&quot;";
            continue;
        default:
            break;
        }
        if (c >= 0x20 && c < 0x7F) {
            out += char(c);
            continue;
        }
        const bool allowedControl = c == 0x09 || c == 0x0A || c == 0x0D;
        // XML 1.0 cannot hold these even as references: control characters other than TAB, LF and
        // CR, lone surrogates, and U+FFFE/U+FFFF. The message shows the code with at least four
        // hex digits, e.g. U+0000 for NUL.
        if ((c < 0x20 && !allowedControl) || c == 0xFFFE || c == 0xFFFF || (c >= 0xD800 && c < 0xE000) ||
            c > 0x10FFFF)
            fail(QStringLiteral("%1 holds character U+%2, which XML cannot carry")
                     .arg(where)
                     .arg(uint(c), 4, 16, QLatin1Char('0')));
        out += "&#" + QByteArray::number(uint(c)) + ';';
    }
}

// Gives the text form of a value already converted to a non-text type. Reals use 17 significant
// digits, enough for parseValue to get the same double back, so writing what was read gives the
// same bytes. Text yields nothing here because write escapes texts itself.
QByteArray formatValue(const QVariant &v, DbType type)
{
    switch (type) {
    case DbType::Integer:
        return QByteArray::number(v.toLongLong());
    case DbType::Real:
        return QByteArray::number(v.toDouble(), 'g', 17);
    case DbType::Boolean:
        return v.toBool() ? QByteArrayLiteral("True") : QByteArrayLiteral("False");
    case DbType::Text:
        break;
    }
    return QByteArray();
}

// Builds the datatype child of an AttributeType. Integer, Real and Boolean are written as int,
// float and boolean, which typeOfName maps back. A text column declares maxLength 255 unless
// longText is set. The reader enforces a text column's declared maxLength, so write picks the long
// form as soon as one value is longer than kShortText.
QByteArray dataTypeElement(DbType type, bool longText)
{
    switch (type) {
    case DbType::Integer:
        return "<s:datatype dt:type='int' dt:maxLength='4' rs:precision='10' rs:fixedlength='true'/>";
    case DbType::Real:
        return "<s:datatype dt:type='float' dt:maxLength='8' rs:precision='15' rs:fixedlength='true'/>";
    case DbType::Boolean:
        return "<s:datatype dt:type='boolean' dt:maxLength='2' rs:fixedlength='true'/>";
    case DbType::Text:
        break;
    }
    if (longText)
        return "<s:datatype dt:type='string' dt:maxLength='536870910' rs:long='true'/>";
    return "<s:datatype dt:type='string' dt:maxLength='255'/>";
}

// Maps a dt:type name, compared in lower case, to a DbType: the listed integer and real names,
// "boolean", and Text for anything else. So "string" or an unlisted name such as "dateTime" reads
// as text.
DbType typeOfName(const QString &dtType)
{
    static const QSet<QString> integers = {
        QStringLiteral("int"), QStringLiteral("i1"),  QStringLiteral("i2"),
        QStringLiteral("i4"),  QStringLiteral("i8"),  QStringLiteral("ui1"),
        QStringLiteral("ui2"), QStringLiteral("ui4"), QStringLiteral("ui8")};
    static const QSet<QString> reals = {QStringLiteral("float"), QStringLiteral("r4"), QStringLiteral("r8"),
                                        QStringLiteral("number"), QStringLiteral("fixed.14.4")};
    const QString t = dtType.toLower();
    if (integers.contains(t))
        return DbType::Integer;
    if (reals.contains(t))
        return DbType::Real;
    if (t == QLatin1String("boolean"))
        return DbType::Boolean;
    return DbType::Text;
}

// Turns a row attribute into the column's value, or nothing when it does not fit. Integers must be
// base-10 and in range, so "1x" and "99999999999999999999" are refused. Booleans go through
// DbValue::convert, which takes "true"/"false" in any case and "1", "0", "-1". Texts are taken
// whole, so an empty attribute becomes an empty text, not NULL.
std::optional<QVariant> parseValue(const QString &text, DbType type)
{
    bool ok = false;
    switch (type) {
    case DbType::Integer: {
        const qlonglong n = text.toLongLong(&ok, 10);
        return ok ? std::optional<QVariant>(QVariant(n)) : std::nullopt;
    }
    case DbType::Real: {
        const double d = text.toDouble(&ok);
        return ok ? std::optional<QVariant>(QVariant(d)) : std::nullopt;
    }
    case DbType::Boolean:
        return DbValue::convert(QVariant(text), DbType::Boolean);
    case DbType::Text:
        break;
    }
    return QVariant(text);
}

// The reader's state while it walks the block.
class Reader
{
public:
    // Namespace processing must be on because is() and the attribute lookups compare namespace
    // URIs, not the prefixes written in the block. A negative maxRows means no row limit.
    Reader(const QByteArray &block, int maxRows) : m_xml(block), m_maxRows(maxRows)
    {
        m_xml.setNamespaceProcessing(true);
    }

    // Pulls tokens until the end; startElement checks each element, so a refused element stops the
    // walk at once with its line number. A DTD is refused at its first token, before any entity it
    // declares can be used. Non-blank text is refused anywhere. Blank text, comments and the XML
    // declaration fall to the default case and pass.
    RowSet run()
    {
        while (!m_xml.atEnd()) {
            switch (m_xml.readNext()) {
            case QXmlStreamReader::DTD:
                failAt(QStringLiteral("a document type declaration is not accepted"));
            case QXmlStreamReader::EntityReference:
                failAt(QStringLiteral("unknown entity &%1;").arg(m_xml.name()));
            case QXmlStreamReader::StartElement:
                startElement();
                break;
            case QXmlStreamReader::EndElement:
                endElement();
                break;
            case QXmlStreamReader::Characters:
                if (!m_xml.isWhitespace())
                    failAt(QStringLiteral("text where only elements may stand"));
                break;
            default:
                break;
            }
        }
        // On an error readNext returns Invalid and atEnd turns true. So malformed or truncated XML
        // ends the loop and is raised here.
        if (m_xml.hasError())
            failAt(m_xml.errorString());
        // These two checks catch well-formed input that lacks parts. A block with a root and a
        // schema but no rs:data element yields no row set, not even an empty one.
        if (!m_sawRoot)
            fail(QStringLiteral("Recordset block: no root element"));
        if (!m_sawData)
            fail(QStringLiteral("Recordset block: no rs:data element"));
        return m_rows;
    }

private:
    [[noreturn]] void failAt(const QString &text) const
    {
        fail(QStringLiteral("Recordset block, line %1: %2").arg(m_xml.lineNumber()).arg(text));
    }

    // Matches the current element by namespace URI and local name, whatever prefix the block uses.
    bool is(const char *ns, const char *name) const
    {
        return m_xml.namespaceUri() == QLatin1String(ns) && m_xml.name() == QLatin1String(name);
    }

    // Returns the kind of the enclosing element, or empty at the root. Kinds, not raw names, are
    // kept on the path, so each rule below checks its parent with one comparison.
    QString parent() const { return m_path.isEmpty() ? QString() : m_path.constLast(); }

    // Accepts only the tree write produces: xml > Schema > ElementType > (AttributeType > datatype
    // | extends), and xml > data > row. Each element is checked against its parent's kind, so
    // rs:insert inside data, a row outside data or a Schema inside a Schema is refused. The depth
    // check comes first and bounds m_path to five entries whatever is nested.
    void startElement()
    {
        if (m_path.size() >= kMaxDepth)
            failAt(QStringLiteral("elements nested deeper than a recordset has"));
        QString kind;
        if (m_path.isEmpty()) {
            // The root must be an unprefixed element named xml in no namespace; m_sawRoot also
            // refuses a second root.
            if (!m_xml.namespaceUri().isEmpty() || m_xml.name() != QLatin1String("xml") || m_sawRoot)
                failAt(QStringLiteral("not a recordset block (root <%1>)").arg(m_xml.qualifiedName()));
            m_sawRoot = true;
            kind = QStringLiteral("xml");
        } else if (is(kNsSchema, "Schema") && parent() == QLatin1String("xml")) {
            kind = QStringLiteral("Schema");
        } else if (is(kNsSchema, "ElementType") && parent() == QLatin1String("Schema")) {
            kind = QStringLiteral("ElementType");
        } else if (is(kNsSchema, "AttributeType") && parent() == QLatin1String("ElementType")) {
            kind = QStringLiteral("AttributeType");
            startColumn();
        } else if (is(kNsSchema, "datatype") && parent() == QLatin1String("AttributeType")) {
            kind = QStringLiteral("datatype");
            takeDataType();
        } else if (is(kNsSchema, "extends") && parent() == QLatin1String("ElementType")) {
            kind = QStringLiteral("extends");
        } else if (is(kNsRowset, "data") && parent() == QLatin1String("xml")) {
            kind = QStringLiteral("data");
            m_sawData = true;
        } else if (is(kNsRow, "row") && parent() == QLatin1String("data")) {
            kind = QStringLiteral("row");
            takeRow();
        } else {
            failAt(QStringLiteral("unexpected element <%1>").arg(m_xml.qualifiedName()));
        }
        // The kind is pushed only after every check has passed. endElement pops it again, relying
        // on the XML reader to keep start and end tags balanced.
        m_path.append(kind);
    }

    void endElement() { m_path.removeLast(); }

    // Registers one column from an AttributeType. All columns must precede the first row because
    // takeRow sizes each row to the column count when it is made. The unprefixed name is the key
    // row attributes are looked up by, so it must be present and unique. rs:name, when given, is
    // the column's real name, as write emits for names that are not plain. The type defaults to
    // Text, may come from dt:type here and may be overridden by the datatype child.
    void startColumn()
    {
        if (m_rowsStarted)
            failAt(QStringLiteral("a column declared after the rows"));
        if (m_rows.columns.size() >= kMaxColumns)
            failAt(QStringLiteral("more than %1 columns").arg(kMaxColumns));
        const QXmlStreamAttributes attrs = m_xml.attributes();
        const QString xmlName = attrs.value(QString(), QStringLiteral("name")).toString();
        if (xmlName.isEmpty())
            failAt(QStringLiteral("a column without a name"));
        if (m_columnByXmlName.contains(xmlName))
            failAt(QStringLiteral("column %1 declared twice").arg(xmlName));
        QString name = xmlName;
        if (attrs.hasAttribute(QLatin1String(kNsRowset), QStringLiteral("name")))
            name = attrs.value(QLatin1String(kNsRowset), QStringLiteral("name")).toString();
        DbType type = DbType::Text;
        if (attrs.hasAttribute(QLatin1String(kNsDataType), QStringLiteral("type")))
            type = typeOfName(attrs.value(QLatin1String(kNsDataType), QStringLiteral("type")).toString());
        // The index is taken before the append, so it equals the column's position both in columns
        // and in m_maxLength.
        m_columnByXmlName.insert(xmlName, int(m_rows.columns.size()));
        m_rows.columns.append(DbColumn{name, type});
        m_maxLength.append(-1);
    }

    // Updates the column declared last. A datatype is accepted only inside an AttributeType, whose
    // startColumn has already appended that column, so last() never meets an empty list.
    void takeDataType()
    {
        const QXmlStreamAttributes attrs = m_xml.attributes();
        if (attrs.hasAttribute(QLatin1String(kNsDataType), QStringLiteral("type")))
            m_rows.columns.last().type =
                typeOfName(attrs.value(QLatin1String(kNsDataType), QStringLiteral("type")).toString());
        if (attrs.hasAttribute(QLatin1String(kNsDataType), QStringLiteral("maxLength"))) {
            bool ok = false;
            const qint64 n = attrs.value(QLatin1String(kNsDataType), QStringLiteral("maxLength"))
                                 .toString()
                                 .toLongLong(&ok);
            // A maxLength that is not a whole non-negative number is refused rather than ignored.
            if (!ok || n < 0)
                failAt(QStringLiteral("column %1 declares no valid size").arg(m_rows.columns.last().name));
            m_maxLength.last() = n;
        }
    }

    // Builds one row in which every column starts as an invalid QVariant (NULL) and each attribute
    // fills its own column, so an omitted attribute stays NULL. The limit is checked before the
    // append: maxRows 0 refuses the first row, maxRows 2 the third.
    void takeRow()
    {
        m_rowsStarted = true;
        if (m_maxRows >= 0 && m_rows.rows.size() >= m_maxRows)
            failAt(QStringLiteral("more than %1 rows").arg(m_maxRows));
        DbRow row(m_rows.columns.size());
        const QXmlStreamAttributes attrs = m_xml.attributes();
        for (const QXmlStreamAttribute &a : attrs) {
            const auto it = m_columnByXmlName.constFind(a.qualifiedName().toString());
            // Attributes are looked up by qualified name and must carry no namespace, so rs:ID is
            // refused even when a column ID exists. The name is cut to 64 characters in the
            // message.
            if (!a.namespaceUri().isEmpty() || it == m_columnByXmlName.constEnd())
                failAt(QStringLiteral("row value %1 for a column the schema does not declare")
                           .arg(a.qualifiedName().left(64)));
            const DbColumn &column = m_rows.columns.at(*it);
            // Only text columns with a declared size are checked, counting UTF-16 code units as
            // write does. For example, a 300-unit value in a column declared maxLength 255 is
            // refused.
            if (column.type == DbType::Text && m_maxLength.at(*it) >= 0 &&
                a.value().size() > m_maxLength.at(*it))
                failAt(QStringLiteral("a value of %1 characters in column %2, which declares at most %3")
                           .arg(a.value().size())
                           .arg(column.name)
                           .arg(m_maxLength.at(*it)));
            const auto v = parseValue(a.value().toString(), column.type);
            if (!v)
                failAt(QStringLiteral("value \"%1\" does not fit column %2")
                           .arg(a.value().left(64), column.name));
            row[*it] = *v;
        }
        m_rows.rows.append(row);
    }

    QXmlStreamReader m_xml;
    // Kinds of the open elements, root first; its size is the current depth.
    QStringList m_path;
    RowSet m_rows;
    // Maps each unprefixed attribute name to its column index; it also detects a column declared
    // twice.
    QHash<QString, int> m_columnByXmlName;
    QList<qint64> m_maxLength; // declared size of each column, -1 when none
    int m_maxRows = -1;
    bool m_sawRoot = false;
    bool m_sawData = false;
    // Set by the first row; from then on no column may be declared.
    bool m_rowsStarted = false;
};

} // namespace

// Builds the block in memory in the order the reader expects: the root with four namespace
// declarations, the schema with one AttributeType per column, then rs:data with one z:row per row.
// Lines end with CRLF, and rs:number carries the 1-based column position.
QByteArray write(const RowSet &rows)
{
    QByteArray out;
    out += "<xml xmlns:s='";
    out += kNsSchema;
    out += "'\r\n\txmlns:dt='";
    out += kNsDataType;
    out += "'\r\n\txmlns:rs='";
    out += kNsRowset;
    out += "'\r\n\txmlns:z='";
    out += kNsRow;
    out += "'>\r\n<s:Schema id='RowsetSchema'>\r\n";
    out += "\t<s:ElementType name='row' content='eltOnly' rs:updatable='true'>\r\n";

    // Attribute names of the rows: the column name where XML takes it, else "c" and the
    // column's position, with the real name beside it.
    QList<QByteArray> xmlNames;
    // Every plain column name is reserved first, so a generated name never takes one that a later
    // column still needs. A repeated plain name is reserved once.
    QSet<QString> used;
    for (const DbColumn &c : rows.columns) {
        if (isPlainName(c.name) && !used.contains(c.name))
            used.insert(c.name);
    }
    for (int i = 0; i < rows.columns.size(); ++i) {
        const DbColumn &c = rows.columns.at(i);
        QString xmlName = c.name;
        bool plain = isPlainName(c.name);
        if (plain) {
            // The first column of a repeated name keeps it.
            for (int j = 0; j < i; ++j)
                plain = plain && rows.columns.at(j).name != c.name;
        }
        // A generated name starts at "c" plus the column's 0-based index and counts up past names
        // already taken. For columns DESCRI, DESCRI, MAX(ID), xmlName, c2, the reserved set is
        // {DESCRI, c2}. The second DESCRI becomes c1, MAX(ID) finds c2 taken and becomes c3,
        // xmlName then finds c3 taken and becomes c4, and c2 keeps its own name.
        if (!plain) {
            int n = i;
            do
                xmlName = QStringLiteral("c%1").arg(n++);
            while (used.contains(xmlName));
            used.insert(xmlName);
        }
        xmlNames.append(xmlName.toLatin1());

        // A text column is declared long when any row's value exceeds kShortText UTF-16 units,
        // e.g. the 70000-character text in the tests. Rows shorter than the column list are passed
        // over.
        bool longText = false;
        if (c.type == DbType::Text) {
            for (const DbRow &r : rows.rows)
                longText = longText || (i < r.size() && r.at(i).toString().size() > kShortText);
        }
        out += "\t\t<s:AttributeType name='" + xmlNames.last() + "'";
        // Only generated names need rs:name. It is escaped like a value, so a name such as a'b<c>
        // comes back unchanged.
        if (!plain) {
            out += " rs:name='";
            appendEscaped(out, c.name, QStringLiteral("The name of column %1").arg(i + 1));
            out += "'";
        }
        out +=
            " rs:number='" + QByteArray::number(i + 1) + "' rs:nullable='true' rs:writeunknown='true'>\r\n";
        out += "\t\t\t" + dataTypeElement(c.type, longText) + "\r\n";
        out += "\t\t</s:AttributeType>\r\n";
    }
    out += "\t\t<s:extends type='rs:rowbase'/>\r\n\t</s:ElementType>\r\n</s:Schema>\r\n<rs:data>\r\n";

    for (int r = 0; r < rows.rows.size(); ++r) {
        const DbRow &row = rows.rows.at(r);
        out += "\t<z:row";
        // A row shorter than the column list simply omits the remaining attributes, which the
        // reader reads as NULL.
        for (int i = 0; i < rows.columns.size() && i < row.size(); ++i) {
            const QVariant &v = row.at(i);
            // NULL is written as no attribute at all.
            if (!v.isValid() || v.isNull())
                continue;
            const DbType type = rows.columns.at(i).type;
            out += ' ' + xmlNames.at(i) + "='";
            const QString where = QStringLiteral("Row %1, column %2").arg(r + 1).arg(rows.columns.at(i).name);
            // Each value is first converted to its column type. A bool in a text column is written
            // as 1 or 0, and a text such as "twelve" in an integer column raises here instead of
            // producing a block the reader would refuse.
            const auto typed = DbValue::convert(v, type);
            if (!typed)
                fail(QStringLiteral("%1 holds a value its type cannot take").arg(where));
            if (type == DbType::Text)
                appendEscaped(out, typed->toString(), where);
            else
                out += formatValue(*typed, type);
            out += '\'';
        }
        out += "/>\r\n";
    }
    out += "</rs:data>\r\n</xml>";
    return out;
}

// The Reader exists only for this call; a negative maxRows means no limit.
RowSet read(const QByteArray &block, int maxRows)
{
    return Reader(block, maxRows).run();
}

} // namespace RecordsetXml
