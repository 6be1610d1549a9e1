/*
 * Collects the ids of cloze note types from a JSON object of note types, reading the text one
 * character at a time with a single character of lookahead. Scanner::run reads the top object
 * itself. A member whose value is an object goes through typeObject, which keeps only "type" and
 * "id". Every other value is checked by value(), which tracks open containers on its own stack
 * instead of recursing, and is then dropped. clozeTypes fills a fresh set and merges it into the
 * caller's set only on Read. The QByteArray overload feeds the scanner one byte at a time.
 */
#include "vocabulary/notetypesjson.h"

#include <QByteArray>

#include <optional>
#include <vector>

namespace {
// Deeper than this is not a document of note types; the JSON reader of Qt refuses it as well.
constexpr int deepest = 1024;
// A member's name or a value of "type" or "id" longer than this is no number to read.
constexpr qsizetype longestKept = 64;

// current is the lookahead character: -1 at the end of the text, -2 once a stop was asked for;
// stopped records that a stop was seen.
class Scanner
{
public:
    Scanner(const NoteTypesJson::Next &next) : next(next) {}

    NoteTypesJson::Result run(QSet<qint64> &ids, qsizetype limit)
    {
        advance();
        // A byte order mark may come first, either as one UTF-16 unit or as the UTF-8 bytes EF BB
        // BF; a text starting with EF but no full mark is Invalid.
        if (current == 0xFEFF) // a byte order mark, as one UTF-16 unit
            advance();
        else if (current == 0xEF) {
            // The same in UTF-8.
            advance();
            if (current != 0xBB)
                return fail();
            advance();
            if (current != 0xBF)
                return fail();
            advance();
        }
        skipSpace();
        // A top value that is not an object gives Read with no ids, but only if it is valid JSON.
        if (current != '{')
            return value(0) ? endOfText() : fail();
        // The members of the top object, each a note type.
        advance();
        skipSpace();
        // "{}" is Read with no ids.
        if (current == '}')
            return advance(), endOfText();
        for (;;) {
            std::optional<QString> name;
            if (!string(&name))
                return fail();
            skipSpace();
            if (current != ':')
                return fail();
            advance();
            skipSpace();
            Member member;
            if (current == '{') {
                if (!typeObject(member))
                    return fail();
            } else if (!value(1)) {
                return fail();
            }
            // The member's name is the id when it parses as a number: name "1342697561419" gives
            // that id, while name "x" with "id": 7 gives 7. A name too long or with non-ASCII text
            // is not kept, so ok stays false.
            if (member.cloze) {
                bool ok = false;
                qint64 id = name ? name->toLongLong(&ok) : 0;
                if (!ok)
                    id = member.id;
                ids.insert(id);
                // With limit 2, a third distinct id ends the read; a repeated id does not grow the
                // set. A stop seen while reading is reported as Stopped, not as TooMany.
                if (ids.size() > limit)
                    return stopped ? NoteTypesJson::Stopped : NoteTypesJson::TooMany;
            }
            skipSpace();
            if (current == ',') {
                advance();
                skipSpace();
                continue;
            }
            if (current != '}')
                return fail();
            advance();
            return endOfText();
        }
    }

private:
    struct Member
    {
        bool cloze = false;
        qint64 id = 0;
    };

    void advance()
    {
        // Once current is negative, next is never called again, so an end or a stop stays put.
        if (current < 0)
            return;
        current = next();
        if (current == -2)
            stopped = true;
    }

    // After a stop, any failure comes from the cut text, so it is reported as Stopped.
    NoteTypesJson::Result fail() const
    {
        return stopped ? NoteTypesJson::Stopped : NoteTypesJson::Invalid;
    }

    NoteTypesJson::Result endOfText()
    {
        // Only white space may follow the top value; any other character makes the text Invalid.
        skipSpace();
        if (current != -1)
            return fail();
        return NoteTypesJson::Read;
    }

    void skipSpace()
    {
        while (current == ' ' || current == '\t' || current == '\n' || current == '\r')
            advance();
    }

    // A string; its text, when kept is given, if it is short and plain enough to be a number.
    bool string(std::optional<QString> *kept)
    {
        if (current != '"')
            return false;
        advance();
        QString text;
        bool keep = kept != nullptr;
        for (;;) {
            // Control characters are taken as they are, as Qt's reader takes them.
            if (current < 0)
                return false;
            if (current == '"') {
                advance();
                break;
            }
            int c = current;
            if (c == '\\') {
                advance();
                switch (current) {
                case '"':
                case '\\':
                case '/':
                    c = current;
                    break;
                case 'b':
                case 'f':
                case 'n':
                case 'r':
                case 't':
                    // All control escapes stand for a space in the kept text.
                    c = ' ';
                    break;
                case 'u': {
                    c = 0;
                    for (int i = 0; i < 4; ++i) {
                        advance();
                        const int digit = hexDigit(current);
                        if (digit < 0)
                            return false;
                        c = c * 16 + digit;
                    }
                    break;
                }
                default:
                    // An unknown escape stands for its character, as Qt's reader has it.
                    if (current < 0)
                        return false;
                    c = current;
                    break;
                }
            }
            // Once a character beyond ASCII or a 65th character is met, keep stays false for the
            // rest of the string and *kept is left empty.
            if (keep) {
                // Beyond ASCII nothing reads as a number.
                if (c >= 0x80 || text.size() >= longestKept)
                    keep = false;
                else
                    text.append(QChar(char16_t(c)));
            }
            advance();
        }
        if (kept && keep)
            *kept = text;
        return true;
    }

    static int hexDigit(int c)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }

    // A number; its text in number when it is not too long.
    bool numberText(QByteArray *number)
    {
        QByteArray text;
        // Past 64 characters number is set to null, so nothing is stored, but the number is still
        // read to its end so the scan stays in step.
        const auto take = [&] {
            if (text.size() < longestKept)
                text.append(char(current));
            else
                number = nullptr;
            advance();
        };
        const auto digits = [&] {
            if (current < '0' || current > '9')
                return false;
            while (current >= '0' && current <= '9')
                take();
            return true;
        };
        if (current == '-')
            take();
        // A leading 0 stands alone, as JSON has it: in "01" the '1' is left over and fails at the
        // caller, which expects ',' or '}'.
        if (current == '0')
            take();
        else if (!digits())
            return false;
        if (current == '.') {
            take();
            if (!digits())
                return false;
        }
        if (current == 'e' || current == 'E') {
            take();
            if (current == '+' || current == '-')
                take();
            if (!digits())
                return false;
        }
        if (number)
            *number = text;
        return true;
    }

    bool literal(const char *word)
    {
        for (const char *c = word; *c; ++c) {
            if (current != *c)
                return false;
            advance();
        }
        return true;
    }

    // Any value, read and forgotten; depth counts the objects and arrays around it.
    bool value(int depth)
    {
        // The containers open around the value, innermost last: true for an object.
        std::vector<bool> open;
        for (;;) {
            skipSpace();
            bool isValue = true;
            if (current == '{' || current == '[') {
                // The depth is the caller's count plus the open containers: 0 at the top, 1 for
                // the top object's members, 2 inside a note type. Reaching 1024 refuses the text.
                if (depth + int(open.size()) >= deepest)
                    return false;
                const bool object = current == '{';
                open.push_back(object);
                advance();
                skipSpace();
                // An empty container closes at once and counts as a finished value.
                if (current == (object ? '}' : ']')) {
                    open.pop_back();
                    advance();
                } else if (object) {
                    if (!memberName())
                        return false;
                    // Go on to read the first member's value.
                    continue;
                } else {
                    // Go on to read the first element.
                    continue;
                }
            } else if (current == '"') {
                isValue = string(nullptr);
            } else if (current == 't') {
                isValue = literal("true");
            } else if (current == 'f') {
                isValue = literal("false");
            } else if (current == 'n') {
                isValue = literal("null");
            } else {
                isValue = numberText(nullptr);
            }
            if (!isValue)
                return false;
            // After a value: the next one of its container, or the container's end.
            for (;;) {
                // The value is done when no container is left open. Otherwise each closing bracket
                // pops one level, so "[[1]]" pops twice before returning.
                if (open.empty())
                    return true;
                skipSpace();
                if (current == ',') {
                    advance();
                    skipSpace();
                    // In an object, a comma is followed by the next member's name and its colon.
                    if (open.back() && !memberName())
                        return false;
                    break;
                }
                if (current != (open.back() ? '}' : ']'))
                    return false;
                open.pop_back();
                advance();
            }
        }
    }

    // A member's name and its colon, in an object read and forgotten.
    bool memberName()
    {
        if (!string(nullptr))
            return false;
        skipSpace();
        if (current != ':')
            return false;
        advance();
        return true;
    }

    // A note type: only its "type" and "id" are looked at; the last of each counts.
    bool typeObject(Member &member)
    {
        advance();
        skipSpace();
        if (current == '}')
            return advance(), true;
        for (;;) {
            std::optional<QString> name;
            if (!string(&name))
                return false;
            skipSpace();
            if (current != ':')
                return false;
            advance();
            skipSpace();
            const bool isType = name && *name == QLatin1String("type");
            const bool isId = name && *name == QLatin1String("id");
            // "type" marks a cloze type only when its number equals 1: "1", "1.0" and "1e0" do,
            // "2" does not. For "id", toLongLong is tried first; "1.5e3" fails it and becomes
            // qRound64(1500.0) = 1500.
            if ((isType || isId) && (current == '-' || (current >= '0' && current <= '9'))) {
                QByteArray number;
                if (!numberText(&number))
                    return false;
                bool ok = false;
                if (isType) {
                    member.cloze = number.toDouble(&ok) == 1.0 && ok;
                } else {
                    member.id = number.toLongLong(&ok);
                    if (!ok)
                        member.id = qRound64(number.toDouble());
                }
            } else if (isId && current == '"') {
                std::optional<QString> text;
                if (!string(&text))
                    return false;
                member.id = text ? text->toLongLong() : 0;
            } else {
                // Any other value clears what an earlier "type" or "id" gave, so the last one of
                // each counts.
                if (isType)
                    member.cloze = false;
                if (isId)
                    member.id = 0;
                if (!value(2))
                    return false;
            }
            skipSpace();
            if (current == ',') {
                advance();
                skipSpace();
                continue;
            }
            if (current != '}')
                return false;
            advance();
            return true;
        }
    }

    // Held by reference, so the Next must outlive the scanner, as it does within clozeTypes.
    const NoteTypesJson::Next &next;
    int current = 0;
    bool stopped = false;
};
} // namespace

NoteTypesJson::Result NoteTypesJson::clozeTypes(const Next &next, QSet<qint64> &ids,
                                                qsizetype limit)
{
    // A read that fails, stops or finds too many leaves ids untouched.
    QSet<qint64> found;
    const Result result = Scanner(next).run(found, limit);
    if (result == Read)
        ids.unite(found);
    return result;
}

NoteTypesJson::Result NoteTypesJson::clozeTypes(const QByteArray &utf8, QSet<qint64> &ids,
                                                qsizetype limit)
{
    qsizetype at = 0;
    // Bytes are given as 0 to 255, so the check for EF works, and -1 marks the end; this reader
    // never asks for a stop.
    return clozeTypes([&]() -> int { return at < utf8.size() ? quint8(utf8.at(at++)) : -1; }, ids,
                      limit);
}
