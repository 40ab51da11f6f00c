#!/usr/bin/env python3
"""Every sentence the desk reads comes from text/: this scan fails when the program's own sources
anywhere else hold a string literal of three or more words.

What may hold such a literal outside text/: log lines (the format of qCDebug/qCInfo/qCWarning/
qCCritical/qDebug/qInfo/qWarning/qCritical/qFatal, and a line the log writes about itself through
LogFile::format with a message type, which nobody at the desk reads), SQL, style
sheets, date formats, the other programs' words a pattern looks for (a driver's message), the
command-line help in app/main.cpp (printed before any translator is loaded), a static_assert's
words (read by whoever builds the program), the help column of the settings-key table in
settings/SettingKeys.cpp (nothing in the program shows it: it documents each key for whoever
reads the table; the README says the same to whoever edits the settings file), and the few files
below whose words are data, not the program's. Tests, benchmarks, tools and fuzz targets are not
the program.

    words_outside_text.py SOURCE_DIR
"""

import pathlib
import re
import sys

PROGRAM_FOLDERS = ("app", "core", "database", "mail", "messageboxes", "platform", "practice",
                   "screens", "settings")

# Words that are data rather than the program's own: the classification's chapter and block
# titles (as the code table's titles are), the crash log's fixed lines (written from a signal
# handler, where Qt's logging cannot run), the heading line of the code memory's file and the
# names of the SQL Server drivers looked for.
NOT_THE_DESKS = {"practice/IcdChapters.cpp", "platform/CrashLog.cpp", "platform/CrashLogLinux.cpp",
                 "platform/CrashLogWindows.cpp", "practice/CodeMemory.cpp",
                 "platform/OdbcWindows.cpp"}

PATTERN_USE = re.compile(r"\b(QRegularExpression|contains|startsWith|endsWith|indexOf)\b")
STYLE_SHEET = re.compile(r"\{[^}]*:[^}]*;?[^}]*\}")
DATE_FORMAT = re.compile(r"^[dMyHhmsAap :,./-]+$")
LOG_CALL = re.compile(r"\b(qC(Debug|Info|Warning|Critical)|q(Debug|Info|Warning|Critical|Fatal))\b"
                      r"|\bformat\(Qt(Debug|Info|Warning|Critical|Fatal)Msg\b")
# The settings-key table: from its opening to the end of its initializer.
SETTING_TABLE = re.compile(r"\bkSettings\s*=\s*\{\{.*?\}\};", re.S)
SQL_START = re.compile(r"^\s*(SELECT|INSERT|UPDATE|DELETE|CREATE|DROP|PRAGMA|WITH|ATTACH|DETACH|"
                       r"BEGIN|COMMIT|ROLLBACK|ALTER|VACUUM|DECLARE|SET|EXEC)\b")
WORD = re.compile(r"[A-Za-z][A-Za-z'-]*")


def literals(text):
    """Yields (line, statement start offset, literal start offset, value) for every string
    literal, adjacent literals joined as the compiler joins them. Comments and character
    literals are skipped."""
    i, n = 0, len(text)
    statement_start = 0
    pending = None  # (line, statement start, start offset, [pieces], end offset)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            i = text.find("\n", i)
            i = n if i < 0 else i
            continue
        if text.startswith("/*", i):
            j = text.find("*/", i + 2)
            i = n if j < 0 else j + 2
            continue
        raw = re.match(r'(?:u8|u|U|L)?R"([^(\s]*)\(', text[i:i + 40])
        plain = re.match(r'(?:u8|u|U|L)?"', text[i:i + 3])
        if (raw or plain) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            if raw:
                end = text.find(")" + raw.group(1) + '"', i + raw.end())
                value = text[i + raw.end():end]
                stop = end + len(raw.group(1)) + 2
            else:
                j = i + plain.end()
                pieces = []
                while text[j] != '"':
                    if text[j] == "\\":
                        pieces.append(" " if text[j + 1] == "n" else "")
                        j += 2
                    else:
                        pieces.append(text[j])
                        j += 1
                value = "".join(pieces)
                stop = j + 1
            if pending and not text[pending[4]:i].strip():
                pending[3].append(value)
                pending[4] = stop
            else:
                if pending:
                    yield pending[0], pending[1], pending[2], "".join(pending[3])
                line = text.count("\n", 0, i) + 1
                pending = [line, statement_start, i, [value], stop]
            i = stop
            continue
        if c == "'":
            j = i + 1
            while j < n and text[j] != "'":
                j += 2 if text[j] == "\\" else 1
            i = j + 1
            continue
        if c in ";{}":
            statement_start = i + 1
        if pending and not c.isspace():
            yield pending[0], pending[1], pending[2], "".join(pending[3])
            pending = None
        i += 1
    if pending:
        yield pending[0], pending[1], pending[2], "".join(pending[3])


def sentences(path, relative):
    text = path.read_text(encoding="utf-8")
    for line, statement, start, value in literals(text):
        if len(WORD.findall(value)) < 3 or not re.search(r"[A-Za-z]+\s+[A-Za-z]", value):
            continue
        if LOG_CALL.search(text[statement:start]):
            continue
        if SQL_START.match(value) or STYLE_SHEET.search(value) or DATE_FORMAT.match(value):
            continue
        if PATTERN_USE.search(text[statement:start]):
            continue
        if "static_assert" in text[statement:start]:
            continue  # read by whoever builds the program, never at the desk
        if relative == "app/main.cpp":
            continue  # the command-line help, printed before any translator is loaded
        if relative == "settings/SettingKeys.cpp" and any(
                table.start() <= start < table.end() for table in SETTING_TABLE.finditer(text)):
            continue  # the key table's help column, shown nowhere in the program
        yield line, value


def main():
    root = pathlib.Path(sys.argv[1]).resolve()
    found = []
    for folder in PROGRAM_FOLDERS:
        for path in sorted((root / folder).rglob("*")):
            if path.suffix not in (".cpp", ".h"):
                continue
            relative = path.relative_to(root).as_posix()
            if relative in NOT_THE_DESKS:
                continue
            for line, value in sentences(path, relative):
                found.append(f"{relative}:{line}: {value[:100]!r}")
    if found:
        print("Sentences outside text/ (word them in text/, through tr()):")
        print("\n".join(found))
        return 1
    print("No sentence outside text/.")
    return 0


if __name__ == "__main__":
    sys.exit(main())
