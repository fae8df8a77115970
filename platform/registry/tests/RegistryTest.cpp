/*
 * Tests the registry file below a temporary folder, which the expected paths show acts as the
 * config home. It covers the path built from the application key, a first read writing its
 * default, later reads keeping stored values, and long values being cut. It also checks that a
 * failed write on a full disk leaves the file intact and that each failure shows its numbered box.
 * The ScriptedResponder in each test gathers the boxes and beeps, so their titles and texts can be
 * compared.
 */
#include "platform/registry/Registry.h"
#include "platform/registry/tests/TempRegistry.h"
#include "platform/ui/Dialogs.h"
#include "testing/SmallDisk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace plax;

namespace {

QString readAll(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

void writeAll(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

TEST(Registry, KeyIsSplitAtFirstBackslashBelowConfigHome) {
    test::TempRegistry r;
    EXPECT_EQ(reg::registryFile(), r.folder() + "/Morvu/ZELTO-PLAX/3.0/registry.ini");
    // Only the first backslash splits; the rest, backslash included, becomes one folder name.
    EXPECT_EQ(reg::registryFile("APP\\1.0\\x"), r.folder() + "/Morvu/APP/1.0\\x/registry.ini");
}

TEST(Registry, FirstRunWritesDefaultAndLaterReadsKeepStoredValue) {
    test::TempRegistry r;
    ui::ScriptedResponder boxes;
    EXPECT_FALSE(QFileInfo::exists(r.file()));
    EXPECT_EQ(GetWindowsSetting("Company Settings", "Database", "/opt/plax/Company07.mdb"),
              "/opt/plax/Company07.mdb");
    // The first read of a new section writes the default to the file as well as returning it.
    EXPECT_TRUE(readAll(r.file()).contains("Database=/opt/plax/Company07.mdb"));

    // Stored value wins over another default.
    EXPECT_EQ(GetWindowsSetting("Company Settings", "Database", "/elsewhere.mdb"), "/opt/plax/Company07.mdb");
    SaveWindowsSetting(kAppKey, "Company Settings", "Database", "/data/new path=x.mdb");
    // Section and name match in any letter case. A value containing '=' reads back whole, because
    // only the first '=' splits a line.
    EXPECT_EQ(GetWindowsSetting("company settings", "DATABASE", "d"), "/data/new path=x.mdb");
    EXPECT_TRUE(boxes.messages.empty());
}

TEST(Registry, ExistingSectionWithEmptyOrMissingValueReturnsDefaultWithoutWriting) {
    test::TempRegistry r;
    ui::ScriptedResponder boxes;
    writeAll(r.file(), "[Company Settings]\nDatabase=\n[Other]\nx=1\n");
    const QString before = readAll(r.file());
    EXPECT_EQ(GetWindowsSetting("Company Settings", "Database", "def.mdb"), "def.mdb");
    EXPECT_EQ(GetWindowsSetting("Other", "Missing", "dflt"), "dflt");
    // The file is unchanged: an existing section never has a default written into it.
    EXPECT_EQ(readAll(r.file()), before);
    EXPECT_TRUE(boxes.messages.empty()); // a missing value has no message
}

TEST(Registry, LongValuesAreCutAndSectionsAndOtherValuesSurviveWrites) {
    test::TempRegistry r;
    ui::ScriptedResponder boxes;
    SaveWindowsSetting(kAppKey, "Communication Ports", "1", "/dev/ttyS0");
    SaveWindowsSetting(kAppKey, "Communication Ports", "2", "/dev/pts/7");
    SaveWindowsSetting(kAppKey, "Company Settings", "Database", QString(300, 'a'));
    EXPECT_EQ(GetWindowsSetting("Communication Ports", "1", ""), "/dev/ttyS0");
    EXPECT_EQ(GetWindowsSetting("Communication Ports", "2", ""), "/dev/pts/7");
    // The 300-character value comes back as its first kMaxValueLength, 255, characters.
    EXPECT_EQ(GetWindowsSetting("Company Settings", "Database", "").size(), reg::kMaxValueLength);
    // No temporary file is left beside the registry.
    EXPECT_EQ(QDir(QFileInfo(r.file()).path()).entryList(QDir::Files), QStringList{"registry.ini"});
}

// A write goes through the one whole-file writer (which keeps the file's
// mode, owner and group: its own test): one that fails (a full disk) says
// why after its numbered message and leaves the file as it was, with no
// part file beside it.
TEST(Registry, AWriteReplacesTheFileWholeOrNotAtAll) {
    test::TempRegistry r;
    ui::ScriptedResponder boxes;
    test::SmallDisk disk(64 * 1024);
    // Filling a small file system gives a real full-disk failure; where none can be mounted, the
    // test is skipped.
    if (!disk.mounted())
        GTEST_SKIP() << "cannot mount a small file system here";
    // configHome reads the variable on every call, so from here on registryFile() points into the
    // small disk.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(disk.dir()));
    ASSERT_TRUE(SaveWindowsSetting(kAppKey, "Company Settings", "Database", "/c.mdb"));
    const QString before = readAll(reg::registryFile());
    disk.fill();
    EXPECT_FALSE(SaveWindowsSetting(kAppKey, "Company Settings", "Database", QString(200, 'd')));
    ASSERT_EQ(boxes.messages.size(), 1u);
    // CantWrite is code 1013 with tag 903, and RegError appends 0.
    EXPECT_EQ(boxes.messages[0].title, "Zelto Error#: 9030");
    EXPECT_EQ(boxes.messages[0].text,
              "Cannot Write Key.\n\nCould not write '" + reg::registryFile() + "': the disk is full.");
    // The contents are the same as before the failed write.
    EXPECT_EQ(readAll(reg::registryFile()), before);
    EXPECT_EQ(QDir(reg::registryFolder()).entryList(QDir::Files), QStringList{"registry.ini"});
}

TEST(Registry, FailuresShowTheirNumberedMessages) {
    test::TempRegistry r;
    {
        // A malformed file: the read reports a corrupt registry, the write refuses
        // to replace it.
        ui::ScriptedResponder boxes;
        // A line without '=' is malformed. Both calls load first and get BadDb, so the save never
        // writes and the bad line stays in the file.
        writeAll(r.file(), "[Company Settings]\nthis line is no value\n");
        EXPECT_EQ(GetWindowsSetting("Company Settings", "Database", "d.mdb"), "d.mdb");
        SaveWindowsSetting(kAppKey, "Company Settings", "Database", "x");
        ASSERT_EQ(boxes.messages.size(), 2u);
        EXPECT_EQ(boxes.messages[0].title, "Zelto Error#: 9000");
        EXPECT_EQ(boxes.messages[0].text, "Corrupt Registry Database!");
        EXPECT_EQ(boxes.messages[0].icon, ui::Icon::Critical);
        EXPECT_EQ(boxes.beeps, 2);
        EXPECT_TRUE(readAll(r.file()).contains("this line is no value"));
    }
    {
        // The registry file is not a file: it cannot be opened.
        ui::ScriptedResponder boxes;
        QFile::remove(r.file());
        // A folder at the file's path fails the regular-file check in load, which gives CantOpen
        // and the title 9020.
        QDir().mkpath(r.file());
        EXPECT_EQ(GetWindowsSetting("Company Settings", "Database", "d.mdb"), "d.mdb");
        ASSERT_EQ(boxes.messages.size(), 1u);
        EXPECT_EQ(boxes.messages[0].title, "Zelto Error#: 9020");
        EXPECT_EQ(boxes.messages[0].text, "Cannot Open Key.");
        QDir().rmdir(r.file());
    }
    {
        ui::ScriptedResponder boxes;
        // The ']' fails the section name check (BadKey, 9010). The '=' in a name and the line
        // break in a value fail setValue's checks (InvalidParameter, 9060).
        SaveWindowsSetting(kAppKey, "Bad]Section", "Database", "x");
        SaveWindowsSetting(kAppKey, "Company Settings", "Bad=Name", "x");
        SaveWindowsSetting(kAppKey, "Company Settings", "Database", "two\nlines");
        EXPECT_EQ(boxes.texts(), (QStringList{"Key name is bad!", "Invalid Parameter", "Invalid Parameter"}));
        EXPECT_EQ(boxes.messages[0].title, "Zelto Error#: 9010");
        EXPECT_EQ(boxes.messages[1].title, "Zelto Error#: 9060");
    }
    {
        // The folder cannot be made: a file stands where it should be.
        ui::ScriptedResponder boxes;
        QDir(r.folder() + "/Morvu/ZELTO-PLAX").removeRecursively();
        // With a file where the first folder level should be, mkpath fails and the version folder
        // does not exist, so save reports CantOpen rather than CantWrite.
        writeAll(r.folder() + "/Morvu/ZELTO-PLAX", "x");
        SaveWindowsSetting(kAppKey, "Company Settings", "Database", "x");
        EXPECT_EQ(boxes.texts(), QStringList{"Cannot Open Key."});
    }
    {
        ui::ScriptedResponder boxes;
        RegError(5);
        RegError(14);
        RegError(1013);
        // Code 2 is missing from the message table, so it shows no box and adds nothing to
        // texts().
        RegError(2); // no message for this one
        EXPECT_EQ(boxes.texts(), (QStringList{"Acces to Registry Denied.", "Out of memory.", "Cannot Write Key."}));
        EXPECT_EQ(boxes.messages[2].title, "Zelto Error#: 9030");
    }
}
