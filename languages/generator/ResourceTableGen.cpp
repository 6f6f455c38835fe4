// Build-time generator of a resource library's tables: reads a string table ("strings.tsv") and
// optional XML documents and writes a C++ source that defines kResourceTable
// (languages/ResourceTable.h).
//
// strings.tsv: UTF-8, one text per line: <id> TAB <text>. The id is a decimal number from 0 to
// 2147483647. In the text "\r" is CR, "\n" LF, "\t" TAB and "\\" a backslash; no other escape
// and no raw TAB. Empty lines, lines of blanks and lines beginning with "#" are skipped; a
// UTF-8 byte-order mark and CR LF line ends are accepted. Any other line, or an id given twice,
// fails the run (and so the build) with the file name and line number.
//
// Usage: kv_resgen --out <file.cpp> [--strings <strings.tsv>] [--xml <id>=<file>]...
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Entry
{
    std::int32_t id;
    std::string bytes;
};

bool readFile(const std::string &path, std::string &data)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool parseId(const std::string &text, std::int32_t &id)
{
    if (text.empty() || text.size() > 10)
        return false;
    std::int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    if (value > INT32_MAX)
        return false;
    id = static_cast<std::int32_t>(value);
    return true;
}

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool isUtf8(const std::string &s)
{
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        int extra = 0;
        std::uint32_t cp = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        if (i + extra >= s.size())
            return false;
        for (int k = 1; k <= extra; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        if ((extra == 2 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) ||
            (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)))
            return false;
        i += extra + 1;
    }
    return true;
}

bool unescape(const std::string &text, std::string &out, std::string &error)
{
    out.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\t') {
            error = "raw TAB in the text (write \\t)";
            return false;
        }
        if (c != '\\') {
            out += c;
            continue;
        }
        if (i + 1 == text.size()) {
            error = "backslash at the end of the line (write \\\\)";
            return false;
        }
        switch (text[++i]) {
        case 'r':
            out += '\r';
            break;
        case 'n':
            out += '\n';
            break;
        case 't':
            out += '\t';
            break;
        case '\\':
            out += '\\';
            break;
        default:
            error = std::string("unknown escape \\") + text[i];
            return false;
        }
    }
    return true;
}

bool isBlank(const std::string &line)
{
    return line.find_first_not_of(" \t") == std::string::npos;
}

bool parseStrings(const std::string &path, std::vector<Entry> &entries)
{
    std::string data;
    if (!readFile(path, data)) {
        std::cerr << path << ": cannot read\n";
        return false;
    }
    if (data.compare(0, 3, "\xEF\xBB\xBF") == 0)
        data.erase(0, 3);

    std::map<std::int32_t, int> firstLine;
    bool ok = true;
    auto fail = [&](int line, const std::string &message) {
        std::cerr << path << ":" << line << ": " << message << "\n";
        ok = false;
    };

    std::istringstream lines(data);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (isBlank(line) || line[0] == '#')
            continue;
        const std::size_t tab = line.find('\t');
        if (tab == std::string::npos) {
            fail(number, "no TAB between id and text");
            continue;
        }
        std::int32_t id = 0;
        if (!parseId(line.substr(0, tab), id)) {
            fail(number, "the id \"" + line.substr(0, tab) + "\" is not a number from 0 to 2147483647");
            continue;
        }
        std::string text;
        std::string error;
        if (!unescape(line.substr(tab + 1), text, error)) {
            fail(number, error);
            continue;
        }
        if (!isUtf8(text)) {
            fail(number, "the text is not valid UTF-8");
            continue;
        }
        const auto [it, inserted] = firstLine.emplace(id, number);
        if (!inserted) {
            fail(number, "id " + std::to_string(id) + " already given on line " + std::to_string(it->second));
            continue;
        }
        entries.push_back({id, text});
    }
    return ok;
}

bool parseXml(const std::string &argument, std::vector<Entry> &entries)
{
    const std::size_t eq = argument.find('=');
    std::int32_t id = 0;
    if (eq == std::string::npos || !parseId(argument.substr(0, eq), id)) {
        std::cerr << "--xml " << argument << ": expected <id>=<file>\n";
        return false;
    }
    std::string data;
    if (!readFile(argument.substr(eq + 1), data)) {
        std::cerr << argument.substr(eq + 1) << ": cannot read\n";
        return false;
    }
    for (const Entry &e : entries) {
        if (e.id == id) {
            std::cerr << "--xml: id " << id << " given twice\n";
            return false;
        }
    }
    // A resource read by GetXML ends in one byte that is not part of the document.
    data += '\0';
    entries.push_back({id, data});
    return true;
}

// A C string literal holding exactly these bytes: printable ASCII as is, everything else as a
// three-digit octal escape (which can never run into the next character).
std::string literal(const std::string &bytes)
{
    std::string out = "\"";
    int column = 0;
    for (char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\' && c != '?') {
            out += static_cast<char>(c);
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\%03o", c);
            out += buf;
        }
        if (++column >= 100) {
            out += "\"\n    \"";
            column = 0;
        }
    }
    return out + "\"";
}

std::string source(std::vector<Entry> strings, std::vector<Entry> xml)
{
    auto byId = [](const Entry &a, const Entry &b) { return a.id < b.id; };
    std::sort(strings.begin(), strings.end(), byId);
    std::sort(xml.begin(), xml.end(), byId);
    std::ostringstream out;
    out << "// Generated by kv_resgen. Do not edit.\n"
        << "#include \"languages/ResourceTable.h\"\n\n"
        << "namespace {\n";
    if (!strings.empty()) {
        out << "const ResourceString kStrings[] = {\n";
        for (const Entry &e : strings)
            out << "    {" << e.id << ", " << literal(e.bytes) << ", " << e.bytes.size() << "},\n";
        out << "};\n";
    }
    if (!xml.empty()) {
        out << "const ResourceString kXml[] = {\n";
        for (const Entry &e : xml)
            out << "    {" << e.id << ", " << literal(e.bytes) << ", " << e.bytes.size() << "},\n";
        out << "};\n";
    }
    out << "} // namespace\n\n"
        << "extern const ResourceTable kResourceTable = {" << (strings.empty() ? "nullptr" : "kStrings")
        << ", " << strings.size() << ", " << (xml.empty() ? "nullptr" : "kXml") << ", " << xml.size()
        << "};\n";
    return out.str();
}

bool writeFile(const std::string &path, const std::string &text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    return static_cast<bool>(out);
}

} // namespace

int main(int argc, char **argv)
{
    std::string outPath;
    std::vector<Entry> strings;
    std::vector<Entry> xml;
    bool ok = true;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc) {
            std::cerr << "missing value after " << arg << "\n";
            return 2;
        }
        const std::string value = argv[++i];
        if (arg == "--out")
            outPath = value;
        else if (arg == "--strings")
            ok = parseStrings(value, strings) && ok;
        else if (arg == "--xml")
            ok = parseXml(value, xml) && ok;
        else {
            std::cerr << "unknown option " << arg << "\n";
            return 2;
        }
    }
    if (outPath.empty()) {
        std::cerr << "usage: kv_resgen --out <file.cpp> [--strings <strings.tsv>] [--xml <id>=<file>]...\n";
        return 2;
    }
    if (!ok)
        return 1;
    if (!writeFile(outPath, source(strings, xml))) {
        std::cerr << outPath << ": cannot write\n";
        return 1;
    }
    return 0;
}
