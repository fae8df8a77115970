/*
 * Keeps named sections of name=value settings in a per-user text file and shows numbered error
 * boxes for registry codes. RegistryFile holds the sections in memory: load parses the whole file,
 * and createSection and setValue change memory and then call save, which rewrites the file whole
 * through WholeFile. Section and value names compare without regard to letter case throughout.
 * GetWindowsSetting and SaveWindowsSetting each build a fresh RegistryFile, so every call loads
 * before it reads or writes, and a failed load stops any write. Failures of file operations leave
 * their text in failure_, which RegError appends to its message.
 */
#include "Registry.h"

#include "platform/files/WholeFile.h"
#include "platform/ui/Dialogs.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>

namespace plax {
namespace reg {
namespace {

QString configHome() {
    // An XDG_CONFIG_HOME that is set but empty counts as unset, so the home folder's .config is
    // used.
    const QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!xdg.isEmpty())
        return xdg;
    return QDir::homePath() + QStringLiteral("/.config");
}

// A registry holds a few short values; a file this large is no registry.
constexpr qint64 kMaxFileBytes = 16 * 1024 * 1024;

// A section name is written between brackets on a line of its own, so brackets or line breaks
// would change how load reads it back. Its length is capped like values, at kMaxValueLength.
bool validSectionName(const QString& s) {
    return !s.trimmed().isEmpty() && s.size() <= kMaxValueLength && !s.contains(QLatin1Char('[')) &&
           !s.contains(QLatin1Char(']')) && !s.contains(QLatin1Char('\n')) && !s.contains(QLatin1Char('\r'));
}

// load splits a line at its first '=', trims the name, and treats lines starting with '[', ';' or
// '#' as headers or comments. A name with '=', surrounding spaces, such a first character or a
// line break would therefore not read back as written.
bool validName(const QString& n) {
    return !n.trimmed().isEmpty() && n.trimmed() == n && !n.contains(QLatin1Char('=')) &&
           !n.startsWith(QLatin1Char('[')) && !n.startsWith(QLatin1Char(';')) && !n.startsWith(QLatin1Char('#')) &&
           !n.contains(QLatin1Char('\n')) && !n.contains(QLatin1Char('\r'));
}

} // namespace

QString registryFolder(const QString& appKey) {
    // "ZELTO-PLAX\3.0": the text up to the first backslash is one level, the
    // rest the next.
    const int cut = appKey.indexOf(QLatin1Char('\\'));
    // Example: "APP\1.0\x" gives app "APP" and version "1.0\x", since only the first backslash
    // splits. A key with no backslash, or one ending in it, gives a single folder level.
    const QString app = cut < 0 ? appKey : appKey.left(cut);
    const QString version = cut < 0 ? QString() : appKey.mid(cut + 1);
    QString folder = configHome() + QStringLiteral("/Morvu/") + app;
    if (!version.isEmpty())
        folder += QLatin1Char('/') + version;
    return folder;
}

QString registryFile(const QString& appKey) { return registryFolder(appKey) + QStringLiteral("/registry.ini"); }

RegistryFile::RegistryFile(const QString& appKey) : appKey_(appKey), path_(registryFile(appKey)) {}

long RegistryFile::failed(const files::FileError& e, long otherwise) {
    // Keeps the file error's text for failure() and turns a permission refusal into AccessDenied;
    // any other error gets the caller's code.
    failure_ = e.message();
    return e.code() == EACCES || e.code() == EPERM ? code::AccessDenied : otherwise;
}

long RegistryFile::load() {
    // Clearing both first means a failed load leaves no stale cause. The first malformed line
    // returns BadDb at once, keeping only the sections read before it.
    sections_.clear();
    failure_.clear();
    const QFileInfo fi(path_);
    // A missing file is an empty registry, while a path that exists but is not a regular file,
    // such as a folder, cannot be opened.
    if (!fi.exists())
        return code::Success;
    if (!fi.isFile())
        return code::CantOpen;
    QString text;
    try {
        // The whole file, up to kMaxFileBytes, is read before any line is parsed.
        text = QString::fromUtf8(files::readWholeFile(path_, kMaxFileBytes));
    } catch (const files::FileError& e) {
        return failed(e, code::CantOpen);
    }
    for (QString line : text.split(QLatin1Char('\n'))) {
        // Dropping a trailing '\r' makes files with either line ending read the same.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const QString t = line.trimmed();
        if (t.isEmpty() || t.startsWith(QLatin1Char(';')) || t.startsWith(QLatin1Char('#')))
            continue;
        if (t.startsWith(QLatin1Char('['))) {
            if (!t.endsWith(QLatin1Char(']')))
                return code::BadDb;
            const QString name = t.mid(1, t.size() - 2);
            if (!validSectionName(name))
                return code::BadDb;
            // A repeated header, in any letter case, adds no second section.
            if (!find(name))
                sections_.push_back(Section{name, {}});
            continue;
        }
        // The position is found in the untrimmed line, so eq <= 0 rejects both a line without '='
        // and one starting with it. A name=value line before any header is malformed too.
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0 || sections_.empty())
            return code::BadDb;
        const QString name = line.left(eq).trimmed();
        if (name.isEmpty())
            return code::BadDb;
        // The value is everything after the first '=', untrimmed, so it may hold further '=' signs
        // and keeps its spaces.
        const QString value = line.mid(eq + 1);
        Section& s = sections_.back();
        bool replaced = false;
        // A name repeated in a section, in any case, keeps its first position and its last value.
        for (Entry& e : s.entries)
            if (e.name.compare(name, Qt::CaseInsensitive) == 0) {
                e.value = value;
                replaced = true;
            }
        if (!replaced)
            s.entries.push_back(Entry{name, value});
    }
    return code::Success;
}

RegistryFile::Section* RegistryFile::find(const QString& section) {
    for (Section& s : sections_)
        if (s.name.compare(section, Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

const RegistryFile::Section* RegistryFile::find(const QString& section) const {
    // The const overload reuses the non-const search; its result is only read through a const
    // pointer.
    return const_cast<RegistryFile*>(this)->find(section);
}

bool RegistryFile::hasSection(const QString& section) const { return find(section) != nullptr; }

// An existing section returns Success without writing; only a new one is saved. created is already
// true when that save runs, even if it fails and its error is returned.
long RegistryFile::createSection(const QString& section, bool* created) {
    if (created)
        *created = false;
    if (!validSectionName(section))
        return code::BadKey;
    if (find(section))
        return code::Success;
    sections_.push_back(Section{section, {}});
    if (created)
        *created = true;
    return save();
}

long RegistryFile::query(const QString& section, const QString& name, QString* value) const {
    const Section* s = find(section);
    // A missing section gives CantOpen, which keeps it apart from FileNotFound for a missing name.
    if (!s)
        return code::CantOpen;
    for (const Entry& e : s->entries)
        if (e.name.compare(name, Qt::CaseInsensitive) == 0) {
            // A longer value in a hand-edited file is cut on reading; for example, 300 characters
            // return the first 255.
            if (value)
                *value = e.value.left(kMaxValueLength);
            return code::Success;
        }
    return code::FileNotFound;
}

long RegistryFile::setValue(const QString& section, const QString& name, const QString& value) {
    // These checks run before the section lookup, so a bad name gives InvalidParameter even when
    // the section is missing.
    if (!validName(name) || value.contains(QLatin1Char('\n')) || value.contains(QLatin1Char('\r')))
        return code::InvalidParameter;
    Section* s = find(section);
    if (!s)
        return code::CantOpen;
    const QString stored = value.left(kMaxValueLength);
    bool replaced = false;
    for (Entry& e : s->entries)
        if (e.name.compare(name, Qt::CaseInsensitive) == 0) {
            e.value = stored;
            replaced = true;
        }
    if (!replaced)
        s->entries.push_back(Entry{name, stored});
    return save();
}

long RegistryFile::save() {
    failure_.clear();
    const QString folder = registryFolder(appKey_);
    // mkpath fails when something blocks the path. If an entry already exists under the folder's
    // own name, such as a file, the code is CantWrite; otherwise it is CantOpen.
    if (!QDir().mkpath(folder))
        return QFileInfo(folder).exists() ? code::CantWrite : code::CantOpen;
    QString text;
    // Each section is written as its header, then its name=value lines, then a blank line. Empty
    // values are written as "name=".
    for (const Section& s : sections_) {
        text += QLatin1Char('[') + s.name + QStringLiteral("]\n");
        for (const Entry& e : s.entries)
            text += e.name + QLatin1Char('=') + e.value + QLatin1Char('\n');
        text += QLatin1Char('\n');
    }
    try {
        // As Registry.h describes, the text goes to a side file that commit renames over the
        // registry. A throw before commit leaves the old file as it was.
        files::WholeFile f(path_);
        f.open();
        f.write(text.toUtf8());
        f.commit();
    } catch (const files::FileError& e) {
        return failed(e, code::CantWrite);
    }
    return code::Success;
}

// Maps a code to its tag and text. Success, FileNotFound and any unlisted code give nothing, which
// is how a missing value stays silent.
std::optional<RegMessage> regErrorMessage(long c) {
    switch (c) {
    case code::BadDb:
        return RegMessage{QStringLiteral("900"), QStringLiteral("Corrupt Registry Database!")};
    case code::BadKey:
        return RegMessage{QStringLiteral("901"), QStringLiteral("Key name is bad!")};
    case code::CantOpen:
        return RegMessage{QStringLiteral("902"), QStringLiteral("Cannot Open Key.")};
    case code::CantWrite:
        return RegMessage{QStringLiteral("903"), QStringLiteral("Cannot Write Key.")};
    case code::AccessDenied:
        return RegMessage{QStringLiteral("904"), QStringLiteral("Acces to Registry Denied.")};
    case code::OutOfMemory:
        return RegMessage{QStringLiteral("905"), QStringLiteral("Out of memory.")};
    case code::InvalidParameter:
        return RegMessage{QStringLiteral("906"), QStringLiteral("Invalid Parameter")};
    default:
        return std::nullopt;
    }
}

} // namespace reg

void RegError(long code, const QString& cause) {
    const auto m = reg::regErrorMessage(code);
    if (!m)
        return;
    // The error box of both programs: no run-time error is pending here, so
    // the number after the tag is 0.
    ui::Beep();
    // The cause follows the message after a blank line, and the title is the tag with 0 appended.
    // For example, CantWrite gives "Zelto Error#: 9030".
    ui::MsgBox(cause.isEmpty() ? m->message : m->message + QStringLiteral("\n\n") + cause, ui::Buttons::OK,
               ui::Icon::Critical, QStringLiteral("Zelto Error#: ") + m->tag + QLatin1Char('0'));
}

QString GetWindowsSetting(const QString& section, const QString& name, const QString& defaultValue) {
    // Every call loads the file afresh, so values written by the other program since the last call
    // are seen.
    reg::RegistryFile f(kAppKey);
    long rc = f.load();
    if (rc != reg::code::Success) {
        // A load failure shows its cause from the file, if there is one, and returns the default
        // without writing anything.
        RegError(rc, f.failure());
        return defaultValue;
    }
    bool created = false;
    rc = f.createSection(section, &created);
    if (rc != reg::code::Success || created) {
        // A new section gets the default; a failure to write it passes
        // silently, the default is returned either way.
        f.setValue(section, name, defaultValue);
        return defaultValue;
    }
    QString value;
    // The section exists at this point, so the only possible failure is FileNotFound for a missing
    // name, and RegError shows nothing for that.
    rc = f.query(section, name, &value);
    if (rc != reg::code::Success) {
        RegError(rc);
        return defaultValue;
    }
    // A stored empty value also yields the default but, unlike a new section, writes nothing.
    return value.isEmpty() ? defaultValue : value;
}

bool SaveWindowsSetting(const QString& appKey, const QString& section, const QString& name, const QString& value) {
    reg::RegistryFile f(appKey);
    // Each step runs only after the one before it succeeded. A load failure, such as BadDb for a
    // malformed file, stops before any save, so such a file is never replaced.
    long rc = f.load();
    if (rc == reg::code::Success)
        rc = f.createSection(section, nullptr);
    if (rc == reg::code::Success)
        rc = f.setValue(section, name, value);
    if (rc != reg::code::Success) {
        // failure() is empty for errors that do not come from the file, so their boxes show the
        // message alone.
        RegError(rc, f.failure());
        return false;
    }
    return true;
}

} // namespace plax
