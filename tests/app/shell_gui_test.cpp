// The application shell offscreen: start-up and shutdown, table switching,
// the command bar's commands and the Setup dialog.
#include "controls/guitest.h"
#include "bom/rollupdialog.h"
#include "support/testsupport.h"

#include "app/quorvelapp.h"
#include "app/quorveldlg.h"
#include "controls/helpwindow.h"
#include "app/setup.h"
#include "app/setupvalues.h"
#include "app/splash.h"
#include "controls/imagebutton.h"
#include "controls/imagemenu.h"
#include "controls/minimenu.h"
#include "core/appstate.h"
#include "core/dictionary.h"
#include "core/commandids.h"
#include "core/windowhooks.h"
#include "db/database.h"
#include "db/location.h"
#include "db/parameters.h"
#include "db/settingsfile.h"
#include "db/changefeed.h"
#include "grid/gridview.h"
#include "partinfo/partservice.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QUrl>
#include <QDir>
#include <QHeaderView>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

namespace {

QString sqliteOn(const QString& folder, const QString& sql)
{
    QProcess p;
    p.start(QStringLiteral("sqlite3"), {folder + QStringLiteral("/kolt.db"), sql});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

QStringList headerLabels(QTableView* grid)
{
    QStringList labels;
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        labels << grid->model()->headerData(c, Qt::Horizontal).toString();
    return labels;
}

// A program folder of its own, a home for the default data folder, the
// settings file and a profile, all in a temporary directory.
class ShellTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        programFolder = dir.path() + QStringLiteral("/program/");
        QDir().mkpath(programFolder);
        const QDir built(ProgramDir());
        for (const QString& name : built.entryList({QStringLiteral("*.def"), QStringLiteral("Dictionary.txt")}))
            QFile::copy(built.filePath(name), programFolder + name);
        qputenv("XDG_CONFIG_HOME", (dir.path() + QStringLiteral("/config")).toUtf8());
        qputenv("XDG_DATA_HOME", (dir.path() + QStringLiteral("/data")).toUtf8());
        App() = AppState{};
        SelectTable(dir.path(), 1); // the next start must see table 0 as a change
    }

    void TearDown() override { SetUserInterface(nullptr); }

    // Starts the application the way main does, with the recording interface.
    CQuorvelDlg* start()
    {
        App() = AppState{};
        ui.clear();
        app = std::make_unique<CQuorvelApp>(programFolder);
        SetUserInterface(&ui);
        CQuorvelDlg* window = app->createMainWindow(false);
        window->show();
        return window;
    }

    QPoint entryCentre(CQuorvelDlg* window, int command)
    {
        return window->commandBar()->entryRect(window->commandBar()->entryForCommand(command)).center();
    }

    QTemporaryDir dir;
    QString programFolder;
    RecordingInterface ui;
    std::unique_ptr<CQuorvelApp> app;
};

} // namespace

TEST_F(ShellTest, StartsOnAFreshFolderAndKeepsItsSettings)
{
    CQuorvelDlg* window = start();
    const QString expected = dir.path() + QStringLiteral("/data/KOLT");
    EXPECT_EQ(App().DataFolder, expected);
    EXPECT_TRUE(ui.saw(QStringLiteral("Database Initialization")));
    EXPECT_EQ(sqliteOn(expected, QStringLiteral("select count(*) from GlobalParamList")), QStringLiteral("15"));
    EXPECT_EQ(sqliteOn(expected, QStringLiteral("select Param from GlobalParamList where ParamName='Param0'")),
              QStringLiteral("YOUR COMPANY"));
    EXPECT_TRUE(QDir(expected + QStringLiteral("/Picture")).exists());
    EXPECT_EQ(CurrentTable(), 0);
    EXPECT_EQ(App().tables[0].name, QStringLiteral("AssyList"));
    // The title names where the desk works.
    EXPECT_EQ(window->windowTitle(), QStringLiteral("KOLT - ") + QDir::toNativeSeparators(expected));
    auto* grid = window->findChild<QTableView*>(QStringLiteral("grid"));
    ASSERT_NE(grid, nullptr);
    EXPECT_FALSE(headerLabels(grid).contains(QStringLiteral("Key"))); // the id is never a column
    EXPECT_TRUE(headerLabels(grid).contains(QStringLiteral("Assy")));
    // The command bar: twenty-one entries, four group captions, BOM marked.
    CImageMenu* bar = window->commandBar();
    EXPECT_EQ(bar->entryCount(), 21);
    EXPECT_EQ(bar->drawnState(bar->entryForCommand(kCmdShowAssyList)), CImageMenu::kStateSelected);
    EXPECT_EQ(bar->entry(20).label, QStringLiteral("Utility"));
    EXPECT_EQ(bar->entry(20).image, -1);
    EXPECT_EQ(window->miniMenu()->itemCount(), 6);

    // Enter leaves the window open; Esc, once confirmed, closes it through the shutdown.
    QTest::keyClick(window, Qt::Key_Return);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->isShutDown());
    App().ColumnLayout[2][3].width = 77;
    App().language = 2;
    ui.answers = {kAnswerYes};
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(window->isShutDown());
    EXPECT_TRUE(QFile::exists(dir.path() + QStringLiteral("/config/KOLT/KOLT.prm")));
    EXPECT_FALSE(QFile::exists(programFolder + QStringLiteral("KOLT.prm"))) << "the program folder is read-only";

    // The next start reads the settings back and leaves the initialised folder alone.
    sqliteOn(expected, QStringLiteral("update GlobalParamList set Param='ACME' where ParamName='Param0'"));
    start();
    EXPECT_EQ(App().DataFolder, expected);
    EXPECT_EQ(App().ColumnLayout[2][3].width, 77);
    EXPECT_EQ(App().language, 2);
    EXPECT_FALSE(ui.saw(QStringLiteral("Database Initialization")));
    EXPECT_EQ(GetParam(ParamCompanyName), QStringLiteral("ACME"));
    EXPECT_EQ(sqliteOn(expected, QStringLiteral("select count(*) from GlobalParamList")), QStringLiteral("15"));
}

TEST_F(ShellTest, ADeskThatCannotWriteTheShopSaysSo)
{
    start(); // sets the shop up
    app.reset();
    ReleaseDatabase();
    // As a kolt.db this user may not write opens (which root cannot be shown).
    SetReadOnlyOpen(true);
    CQuorvelDlg* window = start();
    // The title names the location, then the desk's state.
    EXPECT_TRUE(window->windowTitle().startsWith(QStringLiteral("KOLT - "))) << window->windowTitle().toStdString();
    EXPECT_TRUE(window->windowTitle().endsWith(QStringLiteral(" — read-only"))) << window->windowTitle().toStdString();
    EXPECT_EQ(window->statusText(), QStringLiteral("This desk is read-only: the shop cannot be written here."));
    EXPECT_FALSE(ui.saw(QStringLiteral("Database Initialization")));
    if (!qEnvironmentVariableIsEmpty("KOLT_GRAB_DIR"))
        window->grab().save(qEnvironmentVariable("KOLT_GRAB_DIR") + QStringLiteral("/read-only-desk.png"));
    app.reset();
    SetReadOnlyOpen(false);
    window = start();
    EXPECT_FALSE(window->windowTitle().contains(QStringLiteral("read-only"))) << window->windowTitle().toStdString();
}

TEST_F(ShellTest, AReadOnlyDeskOffersNoCommandThatWrites)
{
    start(); // sets the shop up
    app.reset();
    ReleaseDatabase();
    SetReadOnlyOpen(true);
    CQuorvelDlg* window = start();
    CImageMenu* bar = window->commandBar();
    EXPECT_FALSE(bar->commandEnabled(kCmdUpdate));
    EXPECT_FALSE(bar->commandEnabled(kCmdImport));
    EXPECT_TRUE(bar->commandEnabled(kCmdReport)) << "what only reads stays";
    EXPECT_TRUE(bar->commandEnabled(kCmdShowPartList));
    // A click on the roll-up does nothing, and says nothing.
    QTest::mouseClick(bar, Qt::LeftButton, {}, entryCentre(window, kCmdUpdate));
    EXPECT_FALSE(window->statusText().contains(QStringLiteral("Rolling")));
    window->showTable(PartList);
    CMiniMenu* mini = window->miniMenu();
    for (int i = 0; i < mini->itemCount(); ++i) {
        const QString item = mini->itemLabel(i);
        const bool writes = item == QLatin1String("Insert") || item == QLatin1String("Delete");
        EXPECT_EQ(mini->itemEnabled(i), !writes) << item.toStdString();
    }
    // The grid inserts no row and opens no editor.
    CGridView* grid = window->findChild<CGridView*>();
    ASSERT_NE(grid, nullptr);
    grid->RecordCommand(0);
    EXPECT_EQ(grid->model().rowCount(), 0);
    if (!qEnvironmentVariableIsEmpty("KOLT_GRAB_DIR"))
        window->grab().save(qEnvironmentVariable("KOLT_GRAB_DIR") + QStringLiteral("/read-only-commands.png"));

    // Writable again, every command is back.
    app.reset();
    SetReadOnlyOpen(false);
    window = start();
    EXPECT_TRUE(window->commandBar()->commandEnabled(kCmdUpdate));
    EXPECT_TRUE(window->commandBar()->commandEnabled(kCmdImport));
    window->showTable(PartList);
    EXPECT_TRUE(window->miniMenu()->itemEnabled(0));
}

TEST_F(ShellTest, AnotherDesksWriteReachesTheGridWithinSeconds)
{
    CQuorvelDlg* window = start();
    window->showTable(PartList);
    CGridView* grid = window->findChild<CGridView*>();
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->model().rowCount(), 0);
    const QString folder = App().DataFolder;
    const QStringList environment{QStringLiteral("XDG_CONFIG_HOME=") + dir.path() + QStringLiteral("/config")};
    ASSERT_EQ(RunKoltctl({"--data", folder, "query", "insert into PartList (Part_nBr) values ('FROM-BEN')"}, environment).code, 0);
    ASSERT_EQ(RunKoltctl({"--data", folder, "query", "insert into PartList (Part_nBr) values ('GOING')"}, environment).code, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return grid->model().rowCount() == 2; }, 6000));
    // The record looked at stays current when another desk deletes another.
    grid->setCurrentIndex(grid->model().rowCount() > 0 ? grid->QTableView::model()->index(0, 1) : QModelIndex());
    const QString current = grid->model().rowId(grid->currentIndex().row());
    ASSERT_EQ(RunKoltctl({"--data", folder, "query", "delete from PartList where Part_nBr = 'GOING'"}, environment).code, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return grid->model().rowCount() == 1; }, 6000));
    if (current == grid->model().rowId(0)) {
        EXPECT_EQ(grid->model().rowId(grid->currentIndex().row()), current);
    }
}

TEST_F(ShellTest, TableCommandsSwitchTablesAndKeepTheLayoutOfTheSameTable)
{
    CQuorvelDlg* window = start();
    CImageMenu* bar = window->commandBar();
    QSignalSpy commands(bar, &CImageMenu::command);
    QTest::mouseClick(bar, Qt::LeftButton, {}, entryCentre(window, kCmdShowPartList));
    ASSERT_EQ(commands.count(), 1);
    EXPECT_EQ(CurrentTable(), int(PartList));
    EXPECT_EQ(bar->drawnState(bar->entryForCommand(kCmdShowPartList)), CImageMenu::kStateSelected);
    EXPECT_NE(bar->drawnState(bar->entryForCommand(kCmdShowAssyList)), CImageMenu::kStateSelected);
    EXPECT_EQ(window->miniMenu()->itemCount(), 7); // with Sources and Currency Rates
    auto* grid = window->findChild<QTableView*>(QStringLiteral("grid"));
    ASSERT_NE(grid, nullptr);
    EXPECT_TRUE(headerLabels(grid).contains(QStringLiteral("Part #")));
    // List column 1 of PartList shows result column 2 ("Part #", after "Err").
    ASSERT_EQ(headerLabels(grid).value(1), QStringLiteral("Part #"));

    // The same table again changes neither the grid nor ColumnLayout.
    const ColumnLayoutTable before = App().ColumnLayout;
    grid->setColumnWidth(1, 123);
    window->onCommand(kCmdShowPartList);
    EXPECT_EQ(App().ColumnLayout[1][2].width, before[1][2].width);
    EXPECT_EQ(grid->columnWidth(1), 123);
    // Leaving the table keeps its widths.
    window->onCommand(kCmdShowVendList);
    EXPECT_EQ(App().ColumnLayout[1][2].width, 123);
    EXPECT_EQ(CurrentTable(), int(VendList));
    window->onCommand(kCmdShowRescList);
    EXPECT_EQ(CurrentTable(), int(RescList));

    // A group caption is never hit and a click on it sends nothing.
    const int caption = 7;
    EXPECT_EQ(bar->entry(caption).image, -1);
    const QPoint onCaption = bar->entryRect(caption).center();
    EXPECT_EQ(bar->hitTest(onCaption), -1);
    QTest::mouseClick(bar, Qt::LeftButton, {}, onCaption);
    EXPECT_EQ(commands.count(), 1);
    // Hovering the marked entry keeps it marked.
    QTest::mouseMove(bar, entryCentre(window, kCmdShowRescList));
    QTest::mouseMove(bar, entryCentre(window, kCmdShowPartList));
    EXPECT_EQ(bar->drawnState(bar->entryForCommand(kCmdShowRescList)), CImageMenu::kStateSelected);
    EXPECT_EQ(bar->drawnState(bar->entryForCommand(kCmdShowPartList)), CImageMenu::kStateHover);
}

TEST_F(ShellTest, CommandsRunTheirWindowsOrSayWhatWouldOpen)
{
    CQuorvelDlg* window = start();
    window->onCommand(kCmdShowPartList);
    ui.clear();
    bool timelineOpened = false;
    RegisterWindowAction(WindowActions::Timeline, [&timelineOpened](QWidget*, const QStringList& args) {
        timelineOpened = args.isEmpty();
        return false;
    });
    window->onCommand(kCmdTimeline);
    EXPECT_TRUE(timelineOpened);
    EXPECT_TRUE(ui.messages.empty());

    int exportedTable = -1;
    int exportedRows = -1;
    RegisterExportAction([&](QWidget*, const QueryResult& rows, int table) {
        exportedTable = table;
        exportedRows = rows.rowCount;
        return false;
    });
    ui.clear();
    window->onCommand(kCmdExport);
    EXPECT_EQ(exportedTable, 1);
    auto* shown = window->findChild<QTableView*>(QStringLiteral("grid"));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(exportedRows, shown->model()->rowCount());
    RegisterExportAction({});

    // Update rolls the costs up with its progress window, ends with a status
    // line and the grid shows the new price at once.
    ASSERT_TRUE(Execute(QStringLiteral("insert into AssyList (Assy,Item,Part_nBr,Quan) values ('BOX','1','SCREW','4')")));
    ASSERT_TRUE(Execute(QStringLiteral("insert into PartList (Part_nBr,Price) values ('SCREW','0.25')")));
    ASSERT_TRUE(Execute(QStringLiteral("insert into PartList (Part_nBr,Make) values ('BOX','Make')")));
    // Its window asks for the builds first; the default is taken.
    WhenModalOpens([](QWidget* modal) {
        auto* rollup = qobject_cast<CRollupDialog*>(modal);
        ASSERT_NE(rollup, nullptr);
        EXPECT_EQ(rollup->buildsEdit()->text(), QStringLiteral("1"));
        rollup->accept();
    });
    window->onCommand(kCmdUpdate);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(ui.progressOpened, 1);
    EXPECT_EQ(window->statusText(), QStringLiteral("Costs rolled up: 1 assembly"));
    const QAbstractItemModel* parts = shown->model();
    ASSERT_EQ(parts->rowCount(), 2);
    int price = -1, part = -1;
    for (int c = 0; c < parts->columnCount(); ++c) {
        const QString heading = parts->headerData(c, Qt::Horizontal).toString();
        if (heading.startsWith(QStringLiteral("Price")))
            price = c;
        if (heading.startsWith(QStringLiteral("Part #")))
            part = c;
    }
    ASSERT_GE(price, 0);
    ASSERT_GE(part, 0);
    const int box = parts->index(0, part).data().toString() == QStringLiteral("BOX") ? 0 : 1;
    EXPECT_EQ(parts->index(box, price).data().toString(), QStringLiteral("1.00"));

    // The record command strip reports its item through command 1503.
    QSignalSpy strip(window->miniMenu(), &CMiniMenu::command);
    // (Error Check: the grid reloads, no dialog opens.)
    QTest::mouseClick(window->miniMenu(), Qt::LeftButton, {}, QPoint(CMiniMenu::kItemWidth * 2 + 40, 18));
    ASSERT_EQ(strip.count(), 1);
    EXPECT_EQ(strip.at(0).at(0).toInt(), kCmdRecordCommand);
    EXPECT_EQ(window->miniMenu()->chosen(), 2);
}

TEST_F(ShellTest, SetupSavesTheFieldsOrMovesToANewFolder)
{
    CQuorvelDlg* window = start();
    const QString firstFolder = App().DataFolder;
    // Fields, with a quote and non-ASCII text, and a currency from the list.
    WhenModalOpens([](QWidget* modal) {
        auto* setup = qobject_cast<::Setup*>(modal);
        ASSERT_NE(setup, nullptr);
        EXPECT_EQ(setup->companyField()->text(), QStringLiteral("YOUR COMPANY"));
        EXPECT_EQ(setup->currencyList()->count(), 5);
        EXPECT_EQ(setup->currencyList()->itemText(4), QStringLiteral("YEN"));
        EXPECT_EQ(setup->languageList()->count(), 3);
        EXPECT_FALSE(setup->serviceAnswersBox()->isChecked()) << "the raw answers are off until chosen";
        if (!qEnvironmentVariableIsEmpty("KOLT_GRAB_DIR"))
            setup->grab().save(qEnvironmentVariable("KOLT_GRAB_DIR") + QStringLiteral("/setup.png"));
        setup->serviceAnswersBox()->setChecked(true);
        if (!qEnvironmentVariableIsEmpty("KOLT_GRAB_DIR"))
            setup->grab().save(qEnvironmentVariable("KOLT_GRAB_DIR") + QStringLiteral("/setup-answers.png"));
        setup->companyField()->setText(QStringLiteral("O'Brien & S\u00f6hne"));
        setup->shipField()->setPlainText(QStringLiteral("1 Dock Road\nHull"));
        setup->billingField()->setPlainText(QStringLiteral("PO Box 7"));
        setup->phoneField()->setText(QStringLiteral("555-0100"));
        setup->faxField()->setText(QStringLiteral("555-0101"));
        setup->userField()->setText(QStringLiteral("ann"));
        setup->currencyList()->setCurrentIndex(1);
        QTest::mouseClick(setup->okButton(), Qt::LeftButton, {}, QPoint(20, 20));
    });
    window->onCommand(kCmdOptions);
    EXPECT_EQ(GetParam(ParamCompanyName), QStringLiteral("O'Brien & S\u00f6hne"));
    EXPECT_EQ(GetParam(ParamShippingAddress), QStringLiteral("1 Dock Road\nHull"));
    EXPECT_EQ(GetParam(ParamBillingAddress), QStringLiteral("PO Box 7"));
    EXPECT_EQ(GetParam(ParamPhone), QStringLiteral("555-0100"));
    EXPECT_EQ(GetParam(ParamFax), QStringLiteral("555-0101"));
    EXPECT_EQ(GetParam(ParamCurrency), QStringLiteral("GBP"));
    EXPECT_EQ(App().CurrentCurrency, QStringLiteral("GBP"));
    EXPECT_EQ(App().CurrentUser, QStringLiteral("ann"));
    EXPECT_EQ(ReadProfileUser(), QStringLiteral("ann"));
    EXPECT_TRUE(ShowServiceAnswers());

    // A currency not in the list shows without a selection and survives OK;
    // Cancel saves nothing.
    SetParam(ParamCurrency, QStringLiteral("EUR"));
    WhenModalOpens([](QWidget* modal) {
        auto* setup = qobject_cast<::Setup*>(modal);
        EXPECT_EQ(setup->currencyList()->currentIndex(), -1);
        EXPECT_EQ(setup->currencyList()->currentText(), QStringLiteral("EUR"));
        setup->phoneField()->setText(QStringLiteral("999"));
        EXPECT_TRUE(setup->serviceAnswersBox()->isChecked());
        setup->serviceAnswersBox()->setChecked(false);
        QTest::mouseClick(setup->cancelButton(), Qt::LeftButton, {}, QPoint(20, 20));
    });
    window->onCommand(kCmdOptions);
    EXPECT_EQ(GetParam(ParamPhone), QStringLiteral("555-0100"));
    EXPECT_TRUE(ShowServiceAnswers());
    SetShowServiceAnswers(false); // the profile outlives the test
    WhenModalOpens([](QWidget* modal) {
        auto* setup = qobject_cast<::Setup*>(modal);
        QTest::mouseClick(setup->okButton(), Qt::LeftButton, {}, QPoint(20, 20));
    });
    window->onCommand(kCmdOptions);
    EXPECT_EQ(GetParam(ParamCurrency), QStringLiteral("EUR"));

    // A new folder through the Database button: it is initialised at once,
    // the company edit of the same visit is dropped, and the language applies.
    window->onCommand(kCmdShowPartList);
    const QString second = dir.path() + QStringLiteral("/second");
    QDir().mkpath(second);
    QString browserTitle;
    ::Setup::SetFolderBrowser([&](QWidget*, const QString& title, const QString&) {
        browserTitle = title;
        return second;
    });
    ui.clear();
    WhenModalOpens([](QWidget* modal) {
        auto* setup = qobject_cast<::Setup*>(modal);
        QTest::mouseClick(setup->databaseButton(), Qt::LeftButton, {}, QPoint(20, 20));
        setup->companyField()->setText(QStringLiteral("LOST EDIT"));
        setup->languageList()->setCurrentIndex(1);
        QTest::mouseClick(setup->okButton(), Qt::LeftButton, {}, QPoint(20, 20));
    });
    window->onCommand(kCmdOptions);
    ::Setup::SetFolderBrowser({});
    EXPECT_EQ(browserTitle, QStringLiteral("Select Data Base Location"));
    EXPECT_EQ(App().DataFolder, second);
    // The language changed in the same visit already speaks in the notice.
    EXPECT_TRUE(ui.saw(QStringLiteral("Datenbank wird eingerichtet")));
    EXPECT_EQ(sqliteOn(second, QStringLiteral("select count(*) from GlobalParamList")), QStringLiteral("15"));
    EXPECT_EQ(GetParam(ParamCompanyName), QStringLiteral("YOUR COMPANY"));
    EXPECT_EQ(sqliteOn(firstFolder, QStringLiteral("select Param from GlobalParamList where ParamName='Param0'")),
              QStringLiteral("O'Brien & S\u00f6hne"));
    EXPECT_EQ(CurrentTable(), 0);
    EXPECT_EQ(window->commandBar()->drawnState(window->commandBar()->entryForCommand(kCmdShowAssyList)),
              CImageMenu::kStateSelected);
    EXPECT_EQ(App().language, 1);
    EXPECT_EQ(App().dictionary.selected, 1);
}

TEST_F(ShellTest, SetupCopiesTheDataAndMovesToTheCopyButKeepsNoPassword)
{
    CQuorvelDlg* window = start();
    const QString first = App().DataFolder;
    ASSERT_TRUE(Execute(QStringLiteral("insert into PartList (Part_nBr) values ('MOVED-1')")));
    const QString copy = dir.path() + QStringLiteral("/copy");
    QString askedFrom;
    ::Setup::SetCopyTargetAsker([&](QWidget*, const QString& from) {
        askedFrom = from;
        return copy;
    });
    ui.answers = {kAnswerYes};
    WhenModalOpens([&copy](QWidget* modal) {
        auto* setup = qobject_cast<::Setup*>(modal);
        ASSERT_NE(setup, nullptr);
        // Beside kolt.db the shared folders are not asked for; with a server they are.
        EXPECT_FALSE(setup->pictureFolderField()->isEnabled());
        setup->folderField()->setText(QStringLiteral("postgresql://ann@db.example:5432/kolt"));
        EXPECT_TRUE(setup->pictureFolderField()->isEnabled());
        if (!qEnvironmentVariableIsEmpty("KOLT_GRAB_DIR"))
            setup->grab().save(qEnvironmentVariable("KOLT_GRAB_DIR") + QStringLiteral("/setup-server.png"));
        // A password in the address is not kept: OK refuses and says where it goes.
        setup->folderField()->setText(QStringLiteral("postgresql://ann:secret@db.example/kolt"));
        QTest::mouseClick(setup->okButton(), Qt::LeftButton, {}, QPoint(20, 20));
        EXPECT_TRUE(setup->isVisible());
        QTest::mouseClick(setup->copyButton(), Qt::LeftButton, {}, QPoint(20, 20));
        EXPECT_EQ(setup->folderField()->text(), QDir::toNativeSeparators(copy));
        QTest::mouseClick(setup->okButton(), Qt::LeftButton, {}, QPoint(20, 20));
    });
    window->onCommand(kCmdOptions);
    ::Setup::SetCopyTargetAsker({});
    EXPECT_TRUE(ui.saw(QStringLiteral("~/.pgpass")));
    EXPECT_EQ(askedFrom, first);
    EXPECT_TRUE(ui.saw(QStringLiteral("Work with the copy from now on?")));
    EXPECT_EQ(App().DataFolder, copy);
    EXPECT_EQ(sqliteOn(copy, QStringLiteral("select count(*) from PartList where Part_nBr = 'MOVED-1'")),
              QStringLiteral("1"));
    EXPECT_TRUE(QueryText(QStringLiteral("select Part_nBr from PartList"), false).contains(QStringLiteral("MOVED-1")));
    EXPECT_EQ(sqliteOn(first, QStringLiteral("select count(*) from PartList")), QStringLiteral("1"));
}

namespace {

// Catches what the window hands to the desktop instead of starting a browser.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public Q_SLOTS:
    void open(const QUrl& url) { urls << url; }
};

} // namespace

TEST_F(ShellTest, WebHelpPrintAndAboutCommands)
{
    CQuorvelDlg* window = start();
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &catcher, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");

    window->onCommand(kCmdWeb);
    ASSERT_EQ(catcher.urls.size(), 1);
    EXPECT_EQ(catcher.urls[0].scheme(), QStringLiteral("http"));
    EXPECT_TRUE(catcher.urls[0].host().isEmpty());

    // Without the help file the user is told where it was looked for.
    ui.clear();
    window->onCommand(kCmdHelp);
    EXPECT_EQ(catcher.urls.size(), 1);
    EXPECT_TRUE(ui.saw(QStringLiteral("KOLT.html")));
    QDir().mkpath(programFolder + QStringLiteral("help"));
    ASSERT_TRUE(QFile::copy(ProgramDir() + QStringLiteral("help/KOLT.html"),
                            programFolder + QStringLiteral("help/KOLT.html")));
    // With it, help opens in KOLT's own window, not in a browser.
    window->onCommand(kCmdHelp);
    EXPECT_EQ(catcher.urls.size(), 1);
    EXPECT_NE(window->findChild<CHelpWindow*>(), nullptr);
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));

    ui.clear();
    window->onCommand(kCmdPrint); // the grid's print, on an empty table
    EXPECT_TRUE(ui.saw(QStringLiteral("No Data to Print")));
    window->onCommand(kCmdNothing);
    window->onCommand(kCmdOk);
    EXPECT_EQ(ui.messages.size(), 1u);
    EXPECT_TRUE(window->isVisible());

    // The About item sits in the window's context menu and opens the About box.
    QAction* about = window->findChild<QAction*>(QStringLiteral("about"));
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->text(), QStringLiteral("&About KOLT..."));
    bool opened = false;
    WhenModalOpens([&opened](QWidget* box) {
        opened = qobject_cast<CAboutDlg*>(box) != nullptr;
        auto* ok = box->findChild<CImageButton*>();
        ASSERT_NE(ok, nullptr);
        QTest::mouseClick(ok, Qt::LeftButton, {}, QPoint(20, 20));
    });
    about->trigger();
    EXPECT_TRUE(opened);

    // The splash closes itself: its timer is armed for two seconds.
    CSplash splash;
    EXPECT_TRUE(splash.timer()->isActive());
    EXPECT_EQ(splash.timer()->interval(), 2000);
    QMetaObject::invokeMethod(splash.timer(), "timeout", Qt::DirectConnection);
    EXPECT_EQ(splash.result(), int(QDialog::Accepted));
}

TEST_F(ShellTest, HelpAndWebWithoutABrowserSaySoAndNameWhatFailed)
{
    CQuorvelDlg* window = start();
    QDir().mkpath(programFolder + QStringLiteral("help"));
    ASSERT_TRUE(QFile::copy(ProgramDir() + QStringLiteral("help/KOLT.html"),
                            programFolder + QStringLiteral("help/KOLT.html")));
    // No handler and no desktop to hand the address to.
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QByteArray());
    ui.clear();
    window->onCommand(kCmdWeb);
    window->onCommand(kCmdHelp);
    qputenv("PATH", path);
    // The web needs a browser; help does not.
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_TRUE(ui.messages[0].text.startsWith(QStringLiteral("No program could open:")));
    EXPECT_TRUE(ui.messages[0].text.contains(QStringLiteral("http://")));
    EXPECT_EQ(ui.messages[0].caption, QStringLiteral("WWW"));
    EXPECT_NE(window->findChild<CHelpWindow*>(), nullptr);
}

TEST_F(ShellTest, EveryLanguageFitsItsLabelsAndKeepsEveryCommandInReach)
{
    CQuorvelDlg* window = start();
    window->onCommand(kCmdShowReqmList);
    auto* grid = window->findChild<QTableView*>(QStringLiteral("grid"));
    ASSERT_NE(grid, nullptr);
    CImageMenu* bar = window->commandBar();
    CMiniMenu* strip = window->miniMenu();
    // German and French, then back to English, where a heading once kept the
    // width of its German text ("ustome" of "Customer").
    for (const int language : {1, 2, 0}) {
        window->setLanguage(language);
        const QString customer = Translate(QStringLiteral("Customer"));
        const int column = headerLabels(grid).indexOf(customer);
        ASSERT_GE(column, 0) << language;
        EXPECT_GE(grid->horizontalHeader()->sectionSize(column),
                  grid->horizontalHeader()->fontMetrics().horizontalAdvance(customer))
            << customer.toStdString();
        for (const int width : {1400, 900}) {
            window->resize(width, 700);
            QCoreApplication::processEvents();
            ASSERT_LE(bar->width(), width);
            const QFontMetrics labels(bar->labelFont());
            for (int i = 0; i < bar->entryCount(); ++i) {
                if (bar->entry(i).image < 0)
                    continue;
                const QString label = Translate(bar->entry(i).label);
                EXPECT_TRUE(bar->rect().contains(bar->entryRect(i))) << label.toStdString() << " at " << width;
                EXPECT_GE(bar->entry(i).width, labels.horizontalAdvance(label)) << label.toStdString();
                EXPECT_EQ(bar->hitTest(bar->entryRect(i).center()), i);
            }
            ASSERT_LE(strip->x() + strip->width(), window->width());
            for (int i = 0; i < strip->itemCount(); ++i) {
                EXPECT_TRUE(strip->rect().contains(strip->itemRect(i)))
                    << strip->itemLabel(i).toStdString() << " at " << width;
                EXPECT_EQ(strip->itemAt(strip->itemRect(i).center()), i);
            }
        }
        // At 900 pixels Options, Print and Help are still on the bar.
        EXPECT_GT(bar->rowCount(), 0);
        QSignalSpy commands(bar, &CImageMenu::command);
        QTest::mouseClick(bar, Qt::LeftButton, {}, entryCentre(window, kCmdHelp));
        EXPECT_EQ(commands.count(), 1);
        window->resize(1400, 700);
    }
    EXPECT_EQ(headerLabels(grid).value(headerLabels(grid).indexOf(QStringLiteral("Customer"))),
              QStringLiteral("Customer"));
}

TEST(SetupValues, FoldersCompareWhateverTheirSeparators)
{
    EXPECT_TRUE(SameFolder(QStringLiteral("/data/KOLT"), QStringLiteral("/data/KOLT/")));
    EXPECT_TRUE(SameFolder(QStringLiteral("C:\\data\\KOLT"), QStringLiteral("C:/data/KOLT")));
    EXPECT_FALSE(SameFolder(QStringLiteral("/data/KOLT"), QStringLiteral("/data/KOLT2")));
    EXPECT_EQ(SetupCurrencies(), (QStringList{QStringLiteral("USD"), QStringLiteral("GBP"), QStringLiteral("CAD"),
                                              QStringLiteral("AUD"), QStringLiteral("YEN")}));
    // An emptied folder field keeps the folder rather than losing the data.
    App().DataFolder = QStringLiteral("/somewhere");
    SetupValues values;
    values.dataFolder = QStringLiteral("  ");
    values.user = QStringLiteral("bob");
    qputenv("XDG_CONFIG_HOME", QByteArrayLiteral("/nonexistent-kolt-config"));
    EXPECT_FALSE(ApplySetup(values));
    EXPECT_EQ(App().DataFolder, QStringLiteral("/somewhere"));
    EXPECT_EQ(App().CurrentUser, QStringLiteral("bob"));
    values.dataFolder = QStringLiteral("/elsewhere/");
    values.user = QStringLiteral("carl");
    EXPECT_TRUE(ApplySetup(values));
    EXPECT_EQ(App().DataFolder, QStringLiteral("/elsewhere"));
    EXPECT_EQ(App().CurrentUser, QStringLiteral("bob")) << "a new folder is taken on its own";
}

#include "shell_gui_test.moc"
