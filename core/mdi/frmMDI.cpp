/*
 * Builds the main window: a multiple-document area, a menu bar of named actions and a toolbar
 * whose buttons stand for menu items by key. Every menu leaf and every toolbar button ends in
 * runMenuItem. runMenuItem dispatches a fixed set of names to this class's slots and passes every
 * other name to runMenuHandler, turning its exceptions into error boxes. refreshMenus derives
 * enabled states from those names and from registered handlers, so it needs the menus and toolbar
 * built first and is run again at load. running_ and closedWhileRunning_ are shared by runMenuItem
 * and closeEvent so that a close from inside a handler deletes the window only after that handler
 * returns.
 */
#include "frmMDI.h"

#include "Startup.h"
#include "ToolbarIcons.h"
#include "frmAbout.h"
#include "frmDBPswd.h"

#include "core/archivefiles/ArchiveFiles.h"
#include "core/archivefiles/ArchiveMoves.h"
#include "core/common/Common.h"
#include "core/common/Connection.h"
#include "core/common/ErrorBox.h"
#include "core/common/Globals.h"
#include "core/common/Screens.h"
#include "core/common/Settings.h"
#include "core/common/frmSplash.h"
#include "core/schema/CompanySchema.h"
#include "platform/help/WinHelp.h"
#include "platform/ui/Dialogs.h"

#include <QAction>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>
#include <QToolBar>
#include <QUrl>

namespace plax {
namespace {

// Items whose screens belong to this window; the others run the handler
// their library registers.
bool ownItem(const QString& name) {
    // These names never reach hasMenuHandler or runMenuHandler. refreshMenus enables them
    // unconditionally, and runMenuItem sends each one to a branch of its own. A name added here
    // needs such a branch, or it falls through to the handler lookup.
    static const QStringList own{QStringLiteral("mnuSetupPassword"),      QStringLiteral("mnuSetupExit"),
                                 QStringLiteral("mnuUtilitiesDBCompact"), QStringLiteral("mnuHelpContents"),
                                 QStringLiteral("mnuHelpSearch"),         QStringLiteral("mnuHelpZeltoWeb"),
                                 QStringLiteral("mnuHelpAbout")};
    return own.contains(name);
}

// Items whose show handlers go on silently when showing fails.
bool errorsIgnored(const QString& name) {
    // Only these two names swallow their handler's exceptions. In the tests, a DbError from the
    // Time Sheet handler shows no box, while the same error from the Employee handler shows one.
    return name == QLatin1String("mnuClkDataEditClkData") || name == QLatin1String("mnuReportsExceptions");
}

// The caption is shown under the icon. The key is used three ways: for the icon lookup, as the
// action's data, and as the argument to menuItemForKey.
struct ToolButton {
    const char* caption;
    const char* key;
    const char* tooltip;
};

// "Import" runs the menu's Import Attendance Data.
constexpr ToolButton kButtons[] = {
    {"Employee", "Employee", "Setup employees"},
    {"Schedule", "Schedule", "Setup employee schedules"},
    {"Absence", "Absence", "Setup employee absences"},
    {"Import", "Import", "Import clock data file"},
    {"Time Sheet", "Edit", "Edit clock in\\out data"},
    {"Weekly", "Weekly", "Preview weekly report"},
    {"Employee ID", "PrintID", "Print employee ID"},
    {"Archive", "Archive", "Archive atttendance data"},
    {"Exit", "Exit", "Exit PLAX"},
};

// Guarded pointers for the single password and about screens; a QPointer turns null once its
// screen is deleted. The tests show one instance per screen, and a new one after the screen is
// closed.
QPointer<frmDBPswd> g_password;
QPointer<frmAbout> g_about;

} // namespace

// PLAX_WEBSITE is a build-time macro. When it expands to empty text, the web item is hidden and
// its slot opens nothing.
QString frmMDI::webAddress() { return QStringLiteral(PLAX_WEBSITE); }

// The table is built once, on the first call. value() gives empty text for an unknown key, so
// Toolbar1_ButtonClick runs nothing and refreshMenus finds no item and disables that button.
// Example: "Weekly" maps to "mnuRptTA", and "Edit" maps to "mnuClkDataEditClkData".
QString frmMDI::menuItemForKey(const QString& key) {
    static const QHash<QString, QString> map{
        {QStringLiteral("Employee"), QStringLiteral("mnuSetupEmployee")},
        {QStringLiteral("Schedule"), QStringLiteral("mnuSetupSchedules")},
        {QStringLiteral("Absence"), QStringLiteral("mnuSetupAbsence")},
        {QStringLiteral("Import"), QStringLiteral("mnuUtilitiesImportAtt")},
        {QStringLiteral("Edit"), QStringLiteral("mnuClkDataEditClkData")},
        {QStringLiteral("Weekly"), QStringLiteral("mnuRptTA")},
        {QStringLiteral("PrintID"), QStringLiteral("mnuUtilitiesPrintID")},
        {QStringLiteral("Archive"), QStringLiteral("mnuUtilitiesArchive")},
        {QStringLiteral("Exit"), QStringLiteral("mnuSetupExit")},
    };
    return map.value(key);
}

// The order matters here: refreshMenus walks the child actions and toolbar_, so it must come after
// buildMenus and buildToolbar.
frmMDI::frmMDI() {
    setObjectName(QStringLiteral("frmMDI"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Zelto-PLAX"));
    area_ = new QMdiArea;
    area_->setObjectName(QStringLiteral("MDIClient"));
    area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(area_);
    setMdiArea(area_);
    ui::setParentWindow(this);
    buildMenus();
    buildToolbar();
    refreshMenus();
    resize(1024, 720);
}

// The area is unset only if it is still this window's own, so an area set elsewhere is left alone.
// The parent window registered by the constructor is then cleared.
frmMDI::~frmMDI() {
    if (mdiArea() == area_)
        setMdiArea(nullptr);
    ui::setParentWindow(nullptr);
}

// The QMenu and its menuAction get the same objectName, so item() also finds submenus by name.
// refreshMenus skips these actions because their menu() is non-null, which keeps submenus enabled.
QMenu* frmMDI::addMenu(QMenu* parent, const QString& name, const QString& caption) {
    QMenu* m = parent ? parent->addMenu(caption) : menuBar()->addMenu(caption);
    m->setObjectName(name);
    m->menuAction()->setObjectName(name);
    return m;
}

// The name is captured by value. A click, trigger() and a toolbar button therefore all take the
// one path through runMenuItem.
QAction* frmMDI::addItem(QMenu* menu, const QString& name, const QString& caption) {
    QAction* a = menu->addAction(caption);
    a->setObjectName(name);
    connect(a, &QAction::triggered, this, [this, name] { runMenuItem(name); });
    return a;
}

// These object names are the keys that ownItem, errorsIgnored, menuItemForKey and handler
// registration compare against. Renaming an item breaks those lookups without any error.
void frmMDI::buildMenus() {
    QMenu* setup = addMenu(nullptr, QStringLiteral("mnuSetup"), QStringLiteral("&Setup"));
    addItem(setup, QStringLiteral("mnuSetupCompany"), QStringLiteral("&Company"));
    addItem(setup, QStringLiteral("mnuSetupPLAXClk"), QStringLiteral("PLAX Clock"));
    setup->addSeparator();
    addItem(setup, QStringLiteral("mnuSetupEmployee"), QStringLiteral("&Employee"));
    addItem(setup, QStringLiteral("mnuSetupMessages"), QStringLiteral("&Message"));
    addItem(setup, QStringLiteral("mnuSetupDepartments"), QStringLiteral("&Department"));
    addItem(setup, QStringLiteral("mnuSetupSchedules"), QStringLiteral("&Schedule"));
    addItem(setup, QStringLiteral("mnuSetupAbsence"), QStringLiteral("&Absence"));
    addItem(setup, QStringLiteral("mnuSetupHolidays"), QStringLiteral("&Holiday"));
    setup->addSeparator();
    addItem(setup, QStringLiteral("mnuSetupPassword"), QStringLiteral("&Password"));
    setup->addSeparator();
    addItem(setup, QStringLiteral("mnuSetupExit"), QStringLiteral("E&xit"));

    QMenu* clk = addMenu(nullptr, QStringLiteral("mnuClkData"), QStringLiteral("Clock &Data"));
    addItem(clk, QStringLiteral("mnuClkDataEditClkData"), QStringLiteral("&Time Sheet"));

    QMenu* reports = addMenu(nullptr, QStringLiteral("mnuReports"), QStringLiteral("&Reports"));
    addItem(reports, QStringLiteral("mnuReportsDepLst"), QStringLiteral("De&partments Listing"));
    addItem(reports, QStringLiteral("mnuReportsEmpLst"), QStringLiteral("&Employees Report"));
    addItem(reports, QStringLiteral("mnuReportsAbsLst"), QStringLiteral("&Absences Report"));
    addItem(reports, QStringLiteral("mnuReportsHolLst"), QStringLiteral("&Holidays Listing"));
    reports->addSeparator();
    addItem(reports, QStringLiteral("mnuRptTA"), QStringLiteral("Time && Attendance Reports"));
    addItem(reports, QStringLiteral("mnuReportsExceptions"), QStringLiteral("E&xceptions Report"));

    QMenu* util = addMenu(nullptr, QStringLiteral("mnuUtilities"), QStringLiteral("&Utilities"));
    addItem(util, QStringLiteral("mnuUtilitiesArchive"), QStringLiteral("&Archive"));
    addItem(util, QStringLiteral("mnuUtilitiesUnarchive"), QStringLiteral("Unar&chive"));
    util->addSeparator();
    addItem(util, QStringLiteral("mnuUtilitiesPrintID"), QStringLiteral("&Print ID"));
    util->addSeparator();
    QMenu* exp = addMenu(util, QStringLiteral("mnuUtilitiesExport"), QStringLiteral("&Export"));
    addItem(exp, QStringLiteral("mnuUtilitiesExportPers"), QStringLiteral("Personal data"));
    addItem(exp, QStringLiteral("mnuUtilitiesExportAtt"), QStringLiteral("Attendence Data"));
    QMenu* imp = addMenu(util, QStringLiteral("mnuUtilitiesImport"), QStringLiteral("&Import"));
    addItem(imp, QStringLiteral("mnuUtilitiesImportPer"), QStringLiteral("Import Personal Data"));
    addItem(imp, QStringLiteral("mnuUtilitiesImportAtt"), QStringLiteral("Import Attendance Data"));
    QMenu* dbm = addMenu(util, QStringLiteral("mnuUitilitiesDB"), QStringLiteral("&Database"));
    addItem(dbm, QStringLiteral("mnuUtilitiesDBCompact"), QStringLiteral("&Compact"));

    QMenu* help = addMenu(nullptr, QStringLiteral("mnuHelp"), QStringLiteral("&Help"));
    addItem(help, QStringLiteral("mnuHelpContents"), QStringLiteral("&Contents"));
    addItem(help, QStringLiteral("mnuHelpSearch"), QStringLiteral("&Search..."));
    QAction* web = addItem(help, QStringLiteral("mnuHelpZeltoWeb"), QStringLiteral("V&isit Zelto Website"));
    // The item is hidden rather than disabled; refreshMenus still enables it, because it is in the
    // own list.
    web->setVisible(!webAddress().isEmpty());
    help->addSeparator();
    addItem(help, QStringLiteral("mnuHelpAbout"), QStringLiteral("&About..."));
}

void frmMDI::buildToolbar() {
    toolbar_ = addToolBar(QStringLiteral("Toolbar"));
    toolbar_->setObjectName(QStringLiteral("Toolbar1"));
    toolbar_->setMovable(false);
    toolbar_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    toolbar_->setIconSize(QSize(32, 32));
    // Each button stores its key in data(). refreshMenus reads that key back to find the menu item
    // whose state the button copies.
    for (const ToolButton& b : kButtons) {
        const QString key = QString::fromLatin1(b.key);
        QAction* a = toolbar_->addAction(toolbarIcon(key), QString::fromLatin1(b.caption));
        a->setObjectName(QStringLiteral("Toolbar1_") + key);
        a->setData(key);
        a->setToolTip(QString::fromLatin1(b.tooltip));
        connect(a, &QAction::triggered, this, [this, key] { Toolbar1_ButtonClick(key); });
        // insertSeparator places the separator before the action. That gives the groups
        // Employee–Absence, Import–Employee ID, Archive, and Exit.
        if (key == QLatin1String("Import") || key == QLatin1String("Archive") || key == QLatin1String("Exit"))
            toolbar_->insertSeparator(a);
    }
}

// A linear search over all descendant actions: menu leaves, submenu actions and toolbar buttons.
// It returns the first match, or null for an unknown or empty name. Toolbar buttons carry the
// "Toolbar1_" prefix, so they never match a menu name.
QAction* frmMDI::item(const QString& name) const {
    for (QAction* a : findChildren<QAction*>())
        if (a->objectName() == name)
            return a;
    return nullptr;
}

// The two passes run in this order so that buttons copy states already set. A button is therefore
// never enabled while its menu item is disabled. Handlers registered later only take effect after
// another call.
void frmMDI::refreshMenus() {
    for (QAction* a : findChildren<QAction*>()) {
        const QString name = a->objectName();
        // This skips toolbar buttons (no "mnu" prefix) and submenu actions (non-null menu()).
        if (!name.startsWith(QLatin1String("mnu")) || (a->menu() != nullptr))
            continue;
        a->setEnabled(ownItem(name) || hasMenuHandler(name));
    }
    for (QAction* a : toolbar_->actions()) {
        if (a->isSeparator())
            continue;
        // Example: the button with data "Edit" looks up "mnuClkDataEditClkData". It is enabled
        // only if that item exists and is enabled; an unmapped key gives a null target and a
        // disabled button.
        const QAction* target = item(menuItemForKey(a->data().toString()));
        a->setEnabled(target && target->isEnabled());
    }
}

void frmMDI::runMenuItem(const QString& name) {
    // A handler may wait for a window it opened (a report preview), events
    // running meanwhile, and the program be ended from another item. The
    // menu or button that ran the handler is still on its way out then: this
    // window, which holds it, is deleted only once the handler is back.
    struct Running {
        // The guard is made before any dispatch. Every return, and any exception leaving this
        // method, lowers the count; the last handler to finish calls deleteLater if closeEvent
        // marked the window closed.
        frmMDI& w;
        explicit Running(frmMDI& window) : w(window) { ++w.running_; }
        ~Running() {
            if (--w.running_ == 0 && w.closedWhileRunning_)
                w.deleteLater();
        }
    } running(*this);
    // These branches call the slots outside the try, so an exception from an own item is not
    // turned into an error box here.
    if (name == QLatin1String("mnuSetupPassword"))
        return mnuSetupPassword_Click();
    if (name == QLatin1String("mnuSetupExit"))
        return mnuSetupExit_Click();
    if (name == QLatin1String("mnuUtilitiesDBCompact"))
        return; // does nothing
    if (name == QLatin1String("mnuHelpContents"))
        return mnuHelpContents_Click();
    if (name == QLatin1String("mnuHelpSearch"))
        return mnuHelpSearch_Click();
    if (name == QLatin1String("mnuHelpZeltoWeb"))
        return mnuHelpZeltoWeb_Click();
    if (name == QLatin1String("mnuHelpAbout"))
        return mnuHelpAbout_Click();
    // Every other name goes to runMenuHandler. A std::exception is shown with its own text;
    // anything else is shown as "Unexpected error" with number 0, unless errorsIgnored holds.
    try {
        runMenuHandler(name);
    } catch (const std::exception& e) {
        if (!errorsIgnored(name))
            ShowError(QString(), e);
    } catch (...) {
        if (!errorsIgnored(name))
            ShowError(QString(), QStringLiteral("Unexpected error"), 0);
    }
}

// The menu item's enabled state is checked again at click time, so a disabled item runs nothing
// even if its button still looks enabled.
void frmMDI::Toolbar1_ButtonClick(const QString& key) {
    const QString name = menuItemForKey(key);
    if (name.isEmpty())
        return;
    if (QAction* a = item(name); a && a->isEnabled())
        runMenuItem(name);
}

// The steps run in this order: show, load settings, then the schema upgrade and archive settling
// (only with an open database), then the caption, then refreshMenus (handlers may be registered by
// now), and last the splash timer.
void frmMDI::MDIForm_Load() {
    show();
    LoadCompanySettings();
    if (CompanyDb && CompanyDb->isOpen()) {
        // A file of an earlier version is brought up to date once. Should
        // that fail (another program holds it, the disk is full), nothing
        // changes, the user is told, and the next start tries again.
        try {
            schema::upgradeCompanyDb(*CompanyDb, Company);
        } catch (const std::exception& e) {
            // The message names the file with native separators and gives the exception text. The
            // tests see it as a warning box and find the file unchanged.
            ui::MsgBox(QStringLiteral("The company file '%1' could not be brought up to date (%2). It is kept as it "
                                      "was, and the update will be tried again at the next start.")
                           .arg(QDir::toNativeSeparators(CompanyDbPath), QString::fromUtf8(e.what())),
                       ui::Buttons::OK, ui::Icon::Exclamation);
        }
        // A week archived or restored when the program ended half way is
        // finished or put back, as its commit decided.
        archive::settleArchiveMovesQuietly(CompanyDb.get(), archive::archiveFolder(AppPath));
    }
    setWindowTitle(QStringLiteral("Zelto-PLAX"));
    refreshMenus();
    // splash() may return null, in which case no timer is started. The splash is released only
    // after the menus are ready.
    if (frmSplash* s = splash())
        s->Timer1->start();
}

void frmMDI::mnuSetupPassword_Click() { showSingle<frmDBPswd>(g_password); }
void frmMDI::mnuHelpAbout_Click() { showSingle<frmAbout>(g_about); }
// Exit goes through close(), so closeEvent does all of the shutdown, just as for the window's own
// close button.
void frmMDI::mnuSetupExit_Click() { close(); }

void frmMDI::mnuHelpContents_Click() {
    // A stale index beside the help file is removed so the viewer starts
    // from the file itself.
    const QString gid = AppPath + QStringLiteral("PLAX.gid");
    if (QFileInfo(gid).exists()) {
        // Giving the owner write permission first lets a read-only index be removed too; the tests
        // make it read-only.
        QFile::setPermissions(gid, QFile::ReadOwner | QFile::WriteOwner);
        QFile::remove(gid);
    }
    help::WinHelp(this, HelpFile, help::HELP_FINDER, 0);
}

void frmMDI::mnuHelpSearch_Click() { help::WinHelp(this, HelpFile, help::HELP_PARTIALKEY, 0); }

void frmMDI::mnuHelpZeltoWeb_Click() {
    // webAddress() is checked again here, because the slot can be called directly even when the
    // item is hidden.
    if (!webAddress().isEmpty())
        QDesktopServices::openUrl(QUrl(webAddress()));
}

void frmMDI::closeEvent(QCloseEvent* event) {
    // The screens close first; one that refuses keeps the program running.
    area_->closeAllSubWindows();
    // Any sub-window left means a screen refused to close. The event is ignored, and the database,
    // the help viewer and the program are left running.
    if (!area_->subWindowList().isEmpty()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
    // Closed from inside a handler (Exit while, say, a preview waits): delete-on-close is turned
    // off so Qt does not delete the window under the running handler. The Running guard deletes it
    // later instead.
    if (running_ > 0) {
        setAttribute(Qt::WA_DeleteOnClose, false);
        closedWhileRunning_ = true;
    }
    // The database is closed only when open. The help viewer follows, and EndProgram comes last,
    // after both are closed.
    if (CompanyDb && CompanyDb->isOpen())
        CloseDb();
    QuitHelp(this);
    EndProgram();
}

} // namespace plax
