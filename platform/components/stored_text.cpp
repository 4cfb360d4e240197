/*
 * Parses the text form of a description into a tree of StoredObject and StoredValue, and formats
 * such a tree back into text. The parser works by recursive descent: ParseDocument reads the
 * outermost object, ParseObject calls itself for nested ones, and ParseValue picks the kind of
 * value from its first character. These methods share one read position and one line counter, so a
 * step that moves over a newline must also count it. An error is thrown as EReadError, so the
 * caller gets a whole tree or none. The format functions write what the parser accepts, with two
 * more spaces of indent for each level.
 */
#include "platform/components/stored_text.h"

#include <QByteArray>

#include "platform/components/component_errors.h"
#include "platform/components/identifier.h"

namespace swivex {

namespace {

// ASCII ranges only, so the locale has no influence and a byte of a multi-byte UTF-8 character
// never counts as a letter.
bool IsIdentStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool IsIdentChar(char c) { return IsIdentStart(c) || (c >= '0' && c <= '9'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Holds only a view, so the text must outlive the parser. Position, line and object count are not
// reset, so one parser serves one document.
class Parser {
public:
    explicit Parser(std::string_view text) : text_(text) {}

    StoredObject ParseDocument() {
        SkipSpace();
        if (Ident(false, "object") != "object") {
            Fail("expected object");
        }
        StoredObject root = ParseObject(1);
        SkipSpace();
        // Blanks and // comments may follow the last end, but a second object or a stray word is
        // refused.
        if (pos_ < text_.size()) {
            Fail("text after the last end");
        }
        return root;
    }

private:
    // Reports the line the parser has reached. Inside a value that runs over several lines this
    // can be later than the line of the property name.
    [[noreturn]] void Fail(const std::string& what) const {
        throw EReadError("Line " + std::to_string(line_) + ": " + what);
    }

    void SkipSpace() {
        while (pos_ < text_.size()) {
            const char c = text_[pos_];
            if (c == '\n') {
                ++line_;
                ++pos_;
            } else if (IsSpace(c)) {
                ++pos_;
            } else if (c == '/' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '/') {
                // Stops in front of the newline, so the outer loop counts the line in one place.
                while (pos_ < text_.size() && text_[pos_] != '\n') {
                    ++pos_;
                }
            } else {
                break;
            }
        }
    }

    // Blanks only: inside picture data // is base64, not a comment.
    void SkipBlanks() {
        for (; pos_ < text_.size() && IsSpace(text_[pos_]); ++pos_) {
            if (text_[pos_] == '\n') ++line_;
        }
    }

    bool AtEnd() const { return pos_ >= text_.size(); }
    // Gives '\0' at the end, so callers can compare the next character without a bounds check. A
    // real NUL byte in the text looks the same, so code that must tell the two apart asks AtEnd.
    char Peek() const { return AtEnd() ? '\0' : text_[pos_]; }

    void Expect(char c, const char* what) {
        SkipSpace();
        if (Peek() != c) {
            Fail(std::string("expected ") + what);
        }
        ++pos_;
    }

    // An identifier, with dots between parts when dotted is set.
    std::string Ident(bool dotted, const char* what) {
        SkipSpace();
        if (!IsIdentStart(Peek())) {
            Fail(std::string("expected ") + what);
        }
        const std::size_t start = pos_;
        // A dot is taken only when a new part starts right after it: Font.Name is one identifier,
        // while Font. stops in front of the dot, which the caller then refuses.
        while (!AtEnd() && (IsIdentChar(text_[pos_]) ||
                            (dotted && text_[pos_] == '.' && pos_ + 1 < text_.size() && IsIdentStart(text_[pos_ + 1])))) {
            ++pos_;
        }
        return std::string(text_.substr(start, pos_ - start));
    }

    StoredObject ParseObject(int depth) {
        // The root has depth 1, so depth 64 still passes and 65 fails. The object count beside it
        // runs over the whole document, not per level, so many shallow objects are limited too.
        if (depth > kMaxStoredNesting) {
            Fail("objects nested deeper than " + std::to_string(kMaxStoredNesting));
        }
        // The word "object" has been read.
        if (++objects_ > kMaxStoredObjects) {
            Fail("more than " + std::to_string(kMaxStoredObjects) + " objects in one description");
        }
        StoredObject o;
        // Taken before Ident skips any space, so this is the line of the word object even when the
        // name stands on a later line.
        o.line = line_;
        // The first identifier can be a name or a class; only a following colon decides. "object
        // Child: TClass" gives both, "object TClass" leaves the name empty.
        std::string first = Ident(false, "a component name or class");
        SkipSpace();
        if (Peek() == ':') {
            ++pos_;
            o.name = std::move(first);
            o.className = Ident(false, "a class name");
        } else {
            o.className = std::move(first);
        }
        for (;;) {
            SkipSpace();
            if (AtEnd()) {
                Fail("end missing for object " + (o.name.empty() ? o.className : o.name));
            }
            // Kept before the value is read, because a joined string or a picture block moves
            // line_ on.
            const int line = line_;
            std::string word = Ident(true, "a property, object or end");
            // The words end and object are matched exactly, in lower case, before a property is
            // considered, so a property cannot bear either name.
            if (word == "end") {
                return o;
            }
            if (word == "object") {
                o.children.push_back(ParseObject(depth + 1));
                continue;
            }
            SkipSpace();
            if (Peek() != '=') {
                Fail("expected = after " + word);
            }
            ++pos_;
            StoredProperty p;
            p.name = std::move(word);
            p.line = line;
            p.value = ParseValue();
            o.properties.push_back(std::move(p));
        }
    }

    StoredValue ParseValue() {
        SkipSpace();
        const char c = Peek();
        if (c == '\'' || c == '#') {
            return StoredValue::String(ParseString());
        }
        if (c == '[') {
            ++pos_;
            std::vector<std::string> items;
            SkipSpace();
            // The empty set is handled here because the loop below demands an element first. For
            // the same reason a comma before the closing bracket is an error.
            if (Peek() == ']') {
                ++pos_;
                return StoredValue::SetOf(std::move(items));
            }
            for (;;) {
                items.push_back(Ident(false, "a set element"));
                SkipSpace();
                if (Peek() == ']') {
                    ++pos_;
                    return StoredValue::SetOf(std::move(items));
                }
                Expect(',', ", or ] in a set");
            }
        }
        if (c == '{') {
            return ParseBinary();
        }
        // Collects the characters of a number without checking that they form one; the text is
        // kept as written, so "$00FF00" and "30.0" keep their spelling.
        if (IsDigit(c) || c == '-' || c == '+' || c == '$') {
            const std::size_t start = pos_;
            ++pos_;
            while (!AtEnd()) {
                const char d = text_[pos_];
                const char prev = text_[pos_ - 1];
                // A sign inside the number is accepted only right after e or E. So 1.5e+300 is
                // read whole, while in 12-3 the number ends after 12.
                if (IsIdentChar(d) || d == '.' || d == '$' || ((d == '-' || d == '+') && (prev == 'e' || prev == 'E'))) {
                    ++pos_;
                } else {
                    break;
                }
            }
            return StoredValue::Number(std::string(text_.substr(start, pos_ - start)));
        }
        if (IsIdentStart(c)) {
            return StoredValue::Ident(Ident(false, "a value"));
        }
        Fail("expected a value");
    }

    // Joins quoted pieces and #n codes into one UTF-8 string. 'It''s'#10'by' becomes It's, a
    // newline and by.
    std::string ParseString() {
        std::string out;
        for (;;) {
            SkipSpace();
            const char c = Peek();
            if (c == '\'') {
                ++pos_;
                for (;;) {
                    // A raw newline may not stand inside quotes, so a forgotten quote is reported
                    // on its own line instead of swallowing the text below.
                    if (AtEnd() || text_[pos_] == '\n') {
                        Fail("string not closed");
                    }
                    const char d = text_[pos_++];
                    if (d == '\'') {
                        // Two quotes in a row stand for one quote in the value; a single one
                        // closes the piece.
                        if (Peek() == '\'') {
                            out += '\'';
                            ++pos_;
                            continue;
                        }
                        break;
                    }
                    out += d;
                }
            } else if (c == '#') {
                ++pos_;
                unsigned code = 0;
                int digits = 0;
                // Eight digits give at most 99999999, which fits a 32-bit unsigned. A ninth digit
                // is refused below, as is a value above 0x10FFFF, the last Unicode code point.
                while (IsDigit(Peek()) && digits < 8) {
                    code = code * 10 + static_cast<unsigned>(Peek() - '0');
                    ++pos_;
                    ++digits;
                }
                if (digits == 0 || IsDigit(Peek()) || code > 0x10FFFF) {
                    Fail("bad character code after #");
                }
                AppendUtf8(out, code);
            } else {
                return out;
            }
            // Pieces follow each other directly or joined by + (also across lines).
            const std::size_t save = pos_;
            const int saveLine = line_;
            SkipSpace();
            if (Peek() == '+') {
                ++pos_;
                SkipSpace();
                if (Peek() != '\'' && Peek() != '#') {
                    Fail("expected a string after +");
                }
            } else if (!(pos_ == save && (Peek() == '\'' || Peek() == '#'))) {
                // No further piece follows, so the space just skipped is handed back. The line
                // goes back with the position, otherwise its newlines would be counted twice.
                pos_ = save;
                line_ = saveLine;
                return out;
            }
        }
    }

    // Writes one code point as one to four UTF-8 bytes, the lead byte first and six bits in each
    // later byte. Code 228 (0xE4) takes the second branch: 0xC0 | 3 gives C3 and 0x80 | 0x24 gives
    // A4.
    static void AppendUtf8(std::string& out, unsigned code) {
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }

    StoredValue ParseBinary() {
        ++pos_; // {
        // The name runs as far as identifier characters go, so a blank or line break should part
        // it from the data, whose first letters would otherwise join the name.
        std::string typeName = Ident(false, "the class name of the picture data");
        QByteArray base64;
        for (;;) {
            SkipBlanks();
            if (AtEnd()) {
                Fail("} missing after picture data");
            }
            const char c = text_[pos_];
            if (c == '}') {
                ++pos_;
                break;
            }
            // A quick test that stops at the first foreign character and so reports its line. It
            // lets an underscore through, which the strict decoding below refuses.
            const bool base64Char = IsIdentChar(c) || c == '+' || c == '/' || c == '=';
            if (!base64Char) {
                Fail("picture data is not base64 text");
            }
            base64.append(c);
            ++pos_;
        }
        // Without the abort option Qt would skip invalid characters and return damaged bytes
        // instead of an error.
        auto decoded = QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded) {
            Fail("picture data is not base64 text");
        }
        const QByteArray& bytes = *decoded;
        return StoredValue::Binary(std::move(typeName),
                                   std::vector<uint8_t>(reinterpret_cast<const uint8_t*>(bytes.constData()),
                                                        reinterpret_cast<const uint8_t*>(bytes.constData()) + bytes.size()));
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    int line_ = 1;
    int objects_ = 0;
};

// Reverse of ParseString. Control bytes leave the quotes and become #n, since a newline inside
// quotes could not be read back. An empty string still needs its two quotes, or no value would
// follow the equals sign.
std::string QuoteString(const std::string& s) {
    if (s.empty()) {
        return "''";
    }
    std::string out;
    bool open = false;
    for (char ch : s) {
        // Bytes from 0x80 up would be negative in a signed char and pass for control codes; as
        // unsigned they are copied and UTF-8 stays whole.
        const unsigned char u = static_cast<unsigned char>(ch);
        if (u < 0x20 || u == 0x7F) {
            if (open) {
                out += '\'';
                open = false;
            }
            out += '#' + std::to_string(u);
            continue;
        }
        if (!open) {
            out += '\'';
            open = true;
        }
        out += ch;
        if (ch == '\'') {
            out += '\'';
        }
    }
    if (open) {
        out += '\'';
    }
    return out;
}

void FormatValue(std::string& out, const StoredValue& v, const std::string& indent) {
    switch (v.kind) {
    case StoredValue::Kind::Number:
    case StoredValue::Kind::Identifier: out += v.text; break;
    case StoredValue::Kind::String:
    // A Resource path is written like any string, so reading it back gives Kind::String.
    case StoredValue::Kind::Resource: out += QuoteString(v.text); break;
    case StoredValue::Kind::Set:
        out += '[';
        for (std::size_t i = 0; i < v.items.size(); ++i) {
            out += (i ? ", " : "") + v.items[i];
        }
        out += ']';
        break;
    case StoredValue::Kind::Binary: {
        out += "{\n" + indent + "  " + v.typeName + "\n";
        const QByteArray b64 =
            QByteArray(reinterpret_cast<const char*>(v.bytes.data()), static_cast<qsizetype>(v.bytes.size())).toBase64();
        constexpr qsizetype kLine = 64;
        // Cuts the base64 text into lines of 64 characters: 100 bytes give 136 characters, written
        // as 64, 64 and 8. The parser skips the breaks. Empty data writes no line at all.
        for (qsizetype i = 0; i < b64.size(); i += kLine) {
            out += indent + "  " + b64.mid(i, kLine).toStdString() + "\n";
        }
        out += indent + "}";
        break;
    }
    }
}

void FormatObject(std::string& out, const StoredObject& o, const std::string& indent) {
    out += indent + "object " + (o.name.empty() ? o.className : o.name + ": " + o.className) + "\n";
    const std::string inner = indent + "  ";
    // Properties come before child objects. The parser also accepts them mixed, but the tree keeps
    // two separate lists, so the order within each survives and the mixture does not.
    for (const StoredProperty& p : o.properties) {
        out += inner + p.name + " = ";
        FormatValue(out, p.value, inner);
        out += '\n';
    }
    for (const StoredObject& c : o.children) {
        FormatObject(out, c, inner);
    }
    out += indent + "end\n";
}

} // namespace

StoredObject ParseStoredText(std::string_view text) {
    return Parser(text).ParseDocument();
}

std::string FormatStoredText(const StoredObject& object) {
    std::string out;
    FormatObject(out, object, "");
    return out;
}

} // namespace swivex
