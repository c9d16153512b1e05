// The shop's place in a server address, the server's refusals in words, the
// login as the stamp, and backups of the test's own location.
#include "support/testsupport.h"

#include "core/appstate.h"
#include "db/backup.h"
#include "db/database.h"
#include "db/parameters.h"
#include "db/serveraccess.h"

TEST(ServerAddressTest, SchemaIsTakenOutOfTheAddressTheLibraryReads)
{
    ServerAddress a = ParseServerAddress(QStringLiteral("postgresql://anna@db.lan:5433/kolt?schema=shop2&sslmode=require"));
    EXPECT_EQ(a.connection, QStringLiteral("postgresql://anna@db.lan:5433/kolt?sslmode=require"));
    EXPECT_EQ(a.schema, QStringLiteral("shop2"));
    EXPECT_EQ(a.host, QStringLiteral("db.lan:5433"));
    EXPECT_EQ(a.user, QStringLiteral("anna"));
    EXPECT_EQ(a.database, QStringLiteral("kolt"));

    a = ParseServerAddress(QStringLiteral("postgresql://ben:secret@db.lan/kolt"));
    EXPECT_EQ(a.connection, QStringLiteral("postgresql://ben:secret@db.lan/kolt"));
    EXPECT_TRUE(a.schema.isEmpty()) << "the default, never the login's search path";
    EXPECT_EQ(a.user, QStringLiteral("ben"));
    EXPECT_EQ(a.host, QStringLiteral("db.lan"));

    // A search path set in the options names the schema too, and stays for the library.
    a = ParseServerAddress(QStringLiteral("postgresql://t@127.0.0.1:5/p?options=-csearch_path%3Dkolt_t1"));
    EXPECT_EQ(a.schema, QStringLiteral("kolt_t1"));
    EXPECT_EQ(a.connection, QStringLiteral("postgresql://t@127.0.0.1:5/p?options=-csearch_path%3Dkolt_t1"));
    EXPECT_EQ(QuoteSqlIdentifier(QStringLiteral("a\"b")), QStringLiteral("\"a\"\"b\""));
}

TEST(ServerAddressTest, LibraryMessagesReadAsTheirCause)
{
    const ServerAddress at = ParseServerAddress(QStringLiteral("postgresql://ben@10.0.0.5:5432/kolt"));
    EXPECT_EQ(ConnectionFailureText(QStringLiteral("connection to server at \"10.0.0.5\", port 5432 failed: FATAL:  "
                                                   "password authentication failed for user \"ben\""),
                                    at),
              QStringLiteral("Authentication failed for user ben at 10.0.0.5:5432. The password is wrong or has expired."));
    EXPECT_EQ(ConnectionFailureText(QStringLiteral("connection to server at \"10.0.0.5\", port 5432 failed: Connection "
                                                   "refused\n\tIs the server running on that host and accepting TCP/IP "
                                                   "connections?"),
                                    at),
              QStringLiteral("Server unreachable at 10.0.0.5:5432: Connection refused"));
    EXPECT_EQ(ConnectionFailureText(QStringLiteral("connection to server at \"10.0.0.5\", port 5432 failed: FATAL:  "
                                                   "database \"kolt\" does not exist"),
                                    at),
              QStringLiteral("No such database on the server at 10.0.0.5:5432: kolt"));
    EXPECT_EQ(ConnectionFailureText(QStringLiteral("connection to server at \"10.0.0.5\", port 5432 failed: FATAL:  "
                                                   "role \"ben\" does not exist"),
                                    at),
              QStringLiteral("No such user on the server at 10.0.0.5:5432: ben"));
    EXPECT_TRUE(ConnectionFailureText(QStringLiteral("connection to server at \"10.0.0.5\", port 5432 failed: FATAL:  no "
                                                     "pg_hba.conf entry for host \"10.0.0.9\", user \"ben\", database "
                                                     "\"kolt\", no encryption"),
                                      at)
                    .contains(QStringLiteral("does not let user ben in from this computer")));
    EXPECT_TRUE(ConnectionFailureText(QStringLiteral("connection to server at \"10.0.0.5\", port 5432 failed: "
                                                     "fe_sendauth: no password supplied"),
                                      at)
                    .contains(QStringLiteral("~/.pgpass")));

    EXPECT_EQ(PermissionDeniedText(QStringLiteral("permission denied for table partlist"), QStringLiteral("dora")),
              QStringLiteral("Permission denied on PartList for login dora. The shop's owner grants access with: "
                             "koltctl server grant dora"));
    EXPECT_TRUE(PermissionDeniedText(QStringLiteral("permission denied for sequence vendlist_id_seq"), QStringLiteral("x"))
                    .startsWith(QStringLiteral("Permission denied on VendList for login x.")));
    EXPECT_EQ(PermissionDeniedText(QStringLiteral("division by zero"), QStringLiteral("x")), QStringLiteral("division by zero"));
}

class LoginStampTest : public DataFolderTest
{
};

TEST_F(LoginStampTest, OnAServerTheLoginStampsOnAFolderTheSetupUser)
{
    App().CurrentUser = QStringLiteral("typed in setup");
    ASSERT_TRUE(InitializeDatabase());
    if (TestOnServer()) {
        ASSERT_TRUE(CurrentServerAccess().known);
        EXPECT_FALSE(CurrentServerAccess().login.isEmpty());
        EXPECT_EQ(App().CurrentUser, CurrentServerAccess().login);
        EXPECT_FALSE(CurrentServerAccess().readOnly);
        EXPECT_TRUE(LocationCaption(location).startsWith(CurrentServerAccess().login + QLatin1Char('@')));
        QString answer;
        EXPECT_TRUE(TestServerConnection(location, &answer)) << answer.toStdString();
        EXPECT_TRUE(answer.contains(QStringLiteral("read and write"))) << answer.toStdString();
    } else {
        EXPECT_FALSE(CurrentServerAccess().known);
        EXPECT_EQ(App().CurrentUser, QStringLiteral("typed in setup"));
        EXPECT_TRUE(ReadOnlyReason().isEmpty());
    }
}

TEST_F(LoginStampTest, ALocationWithoutAShopIsRefusedUnlessCreating)
{
    if (!TestOnServer())
        GTEST_SKIP() << "folders follow their own opening rules";
    const QString other = anotherServerLocation();
    ASSERT_FALSE(other.isEmpty());
    AllowShopCreation(false);
    App().DataFolder = other;
    EXPECT_FALSE(InitializeDatabase());
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_TRUE(ui.messages[0].text.startsWith(QStringLiteral("There is no KOLT shop in database")))
        << ui.messages[0].text.toStdString();
    // The refused location gets no table from a window that asks anyway.
    SelectTable(other, 3);
    EXPECT_EQ(TableExists(QStringLiteral("GlobalParamList")), 0);
    AllowShopCreation(true);
    EXPECT_TRUE(InitializeDatabase());
    EXPECT_EQ(TableExists(QStringLiteral("GlobalParamList")), 1);
}

TEST_F(LoginStampTest, BackupAndRestoreKeepEveryRow)
{
    sqlite("insert into VendList (Vendor, Address) values ('ACME', 'Main St. 1')");
    sqlite("insert into PartList (Part_nBr, Description) values ('R1', 'it''s 1k')");
    auto dump = [&](const QString& where) {
        QString text;
        for (const char* table : {"VendList", "PartList", "GlobalParamList"})
            text += RunKoltctl({QStringLiteral("--data"), where, QStringLiteral("query"),
                                QStringLiteral("select * from %1 order by id").arg(QString::fromLatin1(table))},
                               {QStringLiteral("XDG_CONFIG_HOME=") + dir.path() + QStringLiteral("/config")})
                        .out;
        return text;
    };
    const QString before = dump(location);
    ASSERT_TRUE(before.contains(QStringLiteral("it's 1k")));
    const QString file = dir.path() + QStringLiteral("/shop.backup");
    const BackupOutcome backup = BackupShop(location, file);
    ASSERT_TRUE(backup.done) << (ui.messages.empty() ? std::string() : ui.messages.back().text.toStdString());
    ASSERT_TRUE(QFile::exists(file));
    EXPECT_TRUE(backup.tables.contains(QStringLiteral("PartList\t1")));

    // Back into a new location: the same rows, byte for byte.
    const QString target = TestOnServer() ? anotherServerLocation() : dir.path() + QStringLiteral("/restored");
    ASSERT_TRUE(RestoreShop(file, target).done) << (ui.messages.empty() ? std::string() : ui.messages.back().text.toStdString());
    EXPECT_EQ(dump(target), before);

    // A second restore over it is refused and changes nothing.
    ui.clear();
    EXPECT_FALSE(RestoreShop(file, target).done);
    EXPECT_TRUE(ui.saw(QStringLiteral("already holds data")));
    // A backup over an older file replaces it only when whole.
    EXPECT_FALSE(BackupShop(dir.path() + QStringLiteral("/no-such-folder"), file).done);
    EXPECT_TRUE(QFile::exists(file));
}
