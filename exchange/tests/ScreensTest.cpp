/*
 * Drives the export and import screens and the menu entries through simulated mouse and keyboard
 * input, checking the picker lists, the bytes written, the rows stored and where each window
 * opens. The fixture hands the test company's database handle to the global CompanyDb for each
 * test and takes it back afterwards, so the screens work on the test company. The helpers build on
 * each other: tabTo walks focus with Tab, press reaches a button that way and hits Space, and pick
 * reaches the available list, chooses a field and presses cmdInsert. File paths queued in answers
 * serve the file prompts, and the message texts shown are read back from it.
 */
#include "ExchangeFixture.h"
#include "core/common/Screens.h"
#include "exchange/ExchangeScreens.h"
#include "exchange/FieldPicker.h"
#include "exchange/FieldTable.h"
#include "exchange/frmExpData.h"
#include "exchange/frmImport.h"
#include "testing/ScreenEvents.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace plax;
using namespace plax::exchange;

namespace {

class ExchangeScreens : public test::ExchangeFixture {
protected:
    void SetUp() override {
        ExchangeFixture::SetUp();
        // The handle is moved, so co holds none until TearDown returns it; code that needs the
        // company meanwhile goes through CompanyDb or reopens it by path.
        CompanyDb = std::move(co.handle());
    }
    void TearDown() override { co.handle() = std::move(CompanyDb); }

    static void show(QWidget* form) { test::showActive(form); }
    static void click(QWidget* form, const char* name) {
        auto* b = form->findChild<QAbstractButton*>(QString::fromLatin1(name));
        ASSERT_TRUE(b) << name;
        QTest::mouseClick(b, Qt::LeftButton);
    }
    static QPoint at(QListWidget* list, const QString& text) {
        // With no match, value(0) gives null. EXPECT rather than ASSERT lets the caller go on,
        // clicking at QPoint(), the viewport's corner.
        QListWidgetItem* item = list->findItems(text, Qt::MatchExactly).value(0);
        EXPECT_TRUE(item) << text.toStdString();
        return item ? list->visualItemRect(item).center() : QPoint();
    }
    // Clicks the first text and Ctrl+clicks the others, as a user picks fields.
    static void select(QListWidget* list, const QStringList& texts) {
        // A plain click on the first text clears any earlier selection, and Ctrl+clicks add the
        // rest, so {"Status", "Employee ID"} leaves both selected.
        for (const QString& t : texts)
            QTest::mouseClick(list->viewport(), Qt::LeftButton,
                              t == texts.first() ? Qt::NoModifier : Qt::ControlModifier, at(list, t));
    }
    static void doubleClick(QListWidget* list, const QString& text) {
        const QPoint p = at(list, text);
        // The single click selects the item first, as a real double click does.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, p);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, p);
    }
    // Tab from the focus until `target` has it, as a user walks the screen.
    static void tabTo(QWidget* target) {
        // At most 40 Tabs, so a target outside the tab order fails the assertion below instead of
        // looping forever.
        for (int i = 0; i < 40 && !target->hasFocus(); ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_TRUE(target->hasFocus()) << target->objectName().toStdString();
    }
    static void press(QAbstractButton* b) {
        tabTo(b);
        QTest::keyClick(b, Qt::Key_Space);
    }
    // Picks the available field whose caption begins with the letters
    // typed in the list (once a list: the letters of a second search within
    // a moment would join the first), or with none the first field (Home),
    // and moves it to the chosen ones with ">".
    static void pick(FieldPicker* picker, const char* letters = nullptr) {
        tabTo(picker->lstAvailable());
        if (letters)
            QTest::keyClicks(picker->lstAvailable(), QString::fromLatin1(letters));
        else
            QTest::keyClick(picker->lstAvailable(), Qt::Key_Home);
        press(picker->findChild<QPushButton*>("cmdInsert"));
    }
    static QStringList valuesOf(db::Database& d, const char* sql) {
        QStringList out;
        for (auto rs = d.openRecordset(QString::fromLatin1(sql)); !rs.eof(); rs.moveNext())
            out << rs.field(0).toString();
        return out;
    }
};

} // namespace

TEST_F(ExchangeScreens, PickerMovesFieldsToTheEndOfTheOtherList) {
    frmExpData f;
    show(&f);
    QListWidget* avail = f.picker()->lstAvailable();
    QListWidget* chosen = f.picker()->lstToExport();
    EXPECT_EQ(itemTexts(avail), exportCaptions());
    EXPECT_EQ(chosen->count(), 0);

    // Both buttons do nothing with an empty selection, so all kFieldCount fields stay available.
    click(&f, "cmdInsert"); // nothing selected
    click(&f, "cmdAvailable"); // nothing chosen
    EXPECT_EQ(avail->count(), kFieldCount);

    select(avail, {"Status", "Employee ID"});
    click(&f, "cmdInsert");
    // Fields move in their list order, not the order they were clicked: Status was clicked first
    // yet lands second.
    EXPECT_EQ(itemTexts(chosen), (QStringList{"Employee ID", "Status"}));
    EXPECT_EQ(avail->count(), kFieldCount - 2);

    doubleClick(avail, "Last Name");
    EXPECT_EQ(itemTexts(chosen), (QStringList{"Employee ID", "Status", "Last Name"}));

    select(chosen, {"Employee ID"});
    click(&f, "cmdDelete");
    EXPECT_EQ(itemTexts(avail).last(), "Employee ID"); // back at the end, not in code order

    click(&f, "cmdToExport");
    EXPECT_EQ(avail->count(), 0);
    EXPECT_EQ(chosen->count(), kFieldCount);
    // Moving all keeps the items already chosen first, so Status from the earlier moves leads.
    // Moving back does the same in the other list.
    EXPECT_EQ(chosen->item(0)->text(), "Status");
    click(&f, "cmdAvailable");
    EXPECT_EQ(chosen->count(), 0);
    EXPECT_EQ(avail->item(0)->text(), "Status");
}

// A clerk at the keyboard alone: the first letters pick a field, Tab walks
// the screen, Space presses a button or picks an option, a path is typed.
TEST_F(ExchangeScreens, ExportScreenByKeyboardWritesTheChosenColumns) {
    // E2 and E3 have Status 0, and the file below holds only them, which is what the third option
    // exports.
    CompanyDb->executeStrict("INSERT INTO Employee (ID, LastName, Status) VALUES ('E1', 'Brown', 1), "
                             "('E2', 'Green', 0), ('E3', 'White', 0)");
    frmExpData f;
    show(&f);
    EXPECT_EQ(f.windowTitle(), "Export Personal Data");
    EXPECT_TRUE(f.findChild<QRadioButton*>("Option1")->isChecked());
    // Fields are written in the order picked: Last Name first, then Employee ID.
    pick(f.picker(), "L"); // Last Name
    pick(f.picker());      // Employee ID
    tabTo(f.findChild<QRadioButton*>("Option1"));
    // Each Down moves the checked option along the group, from Option1 to Option2 to Option3.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    ASSERT_TRUE(f.findChild<QRadioButton*>("Option3")->isChecked());
    const QString out = dataFile("x.txt");
    answers.files.push_back(out);
    press(f.findChild<QPushButton*>("SSCExport"));
    EXPECT_EQ(answers.texts(), QStringList{"File exported Successfully!"});
    EXPECT_EQ(contents(out), QByteArray("\"Green\",\"E2\"\r\n\"White\",\"E3\"\r\n"));
    f.close();
    EXPECT_FALSE(f.isVisible());
}

TEST_F(ExchangeScreens, ImportScreenByKeyboardReadsTheChosenFile) {
    frmImport f;
    show(&f);
    EXPECT_EQ(f.windowTitle(), "Import data from file");
    EXPECT_EQ(itemTexts(f.picker()->lstAvailable()).value(fOtherID), "Card ID");
    const QString in = dataFile("in.txt");
    // "e9" differs from E9 only in case, so the third line counts as an existing employee and is
    // skipped; E9 keeps C-77.
    write(in, "\"C-77\",\"E9\"\r\n\"C-78\",\"E10\"\r\n\"again\",\"e9\"\r\n");
    answers.files.push_back(in);
    press(f.findChild<QPushButton*>("cmdFind"));
    EXPECT_EQ(f.txtFileName()->text(), in);
    EXPECT_EQ(answers.fileRequests.back().filter, "Text Files (*.txt)|*.TXT| Log Files (*.log)|*.LOG");
    EXPECT_FALSE(answers.fileRequests.back().save);

    // Values map to the chosen fields in order: the first column of each line goes to Card ID
    // ([Other ID]), the second to ID.
    pick(f.picker(), "Ca"); // Card ID
    pick(f.picker());       // Employee ID
    EXPECT_EQ(itemTexts(f.picker()->lstToExport()), (QStringList{"Card ID", "Employee ID"}));
    press(f.findChild<QPushButton*>("SSCImport"));
    EXPECT_EQ(answers.texts().last(), "File Imported successfully!");
    press(f.findChild<QPushButton*>("cmdClose"));
    EXPECT_FALSE(f.isVisible());
    // CompanyDb holds the handle, so the company is reopened by path to read what the screen
    // stored.
    auto company = db::Database::open(co.path());
    EXPECT_EQ(valuesOf(*company, "SELECT ID || '=' || [Other ID] FROM Employee ORDER BY ID"),
              (QStringList{"E10=C-78", "E9=C-77"}));
}

// The menu opens one screen each inside the main window: the export
// centred, the import centred across with its top 100 twips down.
TEST_F(ExchangeScreens, MenuItemsOpenOneScreenEachWhereItBelongs) {
    QMainWindow main;
    auto* area = new QMdiArea(&main);
    main.setCentralWidget(area);
    main.resize(1400, 1000);
    test::showActive(&main);
    setMdiArea(area);
    registerExchangeScreens();
    for (const char* m : {"mnuUtilitiesExportPers", "mnuUtilitiesExportAtt", "mnuUtilitiesImportPer"})
        EXPECT_TRUE(hasMenuHandler(QString::fromLatin1(m))) << m;
    // The viewport is the room the frames are centred in.
    const QSize room = area->viewport()->size();

    EXPECT_TRUE(runMenuHandler("mnuUtilitiesExportPers"));
    // The screen is already open from the menu, so this returns that window instead of opening a
    // second one.
    QPointer<QWidget> a = showExportScreen();
    ASSERT_TRUE(a);
    EXPECT_EQ(area->subWindowList().size(), 1) << "the same screen brought forward";
    const QWidget* frame = a->parentWidget();
    ASSERT_TRUE(qobject_cast<const QMdiSubWindow*>(frame));
    // Integer halves of the spare room: a 1000-pixel-high room and a 400-pixel frame give y = 300.
    EXPECT_EQ(frame->pos(), QPoint((room.width() - frame->width()) / 2, (room.height() - frame->height()) / 2));

    EXPECT_TRUE(runMenuHandler("mnuUtilitiesImportPer"));
    QPointer<QWidget> b = showImportScreen();
    ASSERT_TRUE(b);
    EXPECT_EQ(b->objectName(), "frmImport");
    frame = b->parentWidget();
    // 100 twips at 15 twips a pixel, integer division: 6 pixels.
    EXPECT_EQ(frame->pos(), QPoint((room.width() - frame->width()) / 2, 100 / 15));

    a->close();
    b->close();
    // Closing only posts the deletions; running them now lets the QPointers show that both screens
    // were destroyed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(a.isNull());
    EXPECT_TRUE(b.isNull());

    // The attendance export straight from the menu: nothing to export.
    EXPECT_TRUE(runMenuHandler("mnuUtilitiesExportAtt"));
    EXPECT_EQ(answers.texts().last(), "Database empty!");
    // Clearing the handlers and the MDI area keeps later tests from reaching this window, which is
    // destroyed at the end of the test.
    clearMenuHandlers();
    setMdiArea(nullptr);
}
