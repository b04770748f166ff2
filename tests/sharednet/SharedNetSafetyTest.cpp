// What the server enforces and what the client refuses: roles, closed nets, changes sent
// twice, hostile notifications, answers that cannot be right, the schema version, and the
// connection string made safe.
#include "Operator.h"
#include "TestServer.h"

#include "sharednet/ConnInfo.h"
#include "sharednet/SharedNetServer.h"

#include <QElapsedTimer>
#include <QSignalSpy>

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

namespace {
const QString netName = QStringLiteral("Safety net");

OutboxChange addChange(const QString& uid, const QString& call)
{
    OutboxChange c;
    c.uid = c.lineUid = uid;
    c.kind = QStringLiteral("add");
    c.entry.call = call;
    c.entry.loggedBy = QStringLiteral("K5LOG");
    c.utcMs = 1765000000000;
    return c;
}

int serverCount(TestDatabase& db, const char* sql)
{
    PgConnection c;
    if (!c.open(connParams(db.conninfo("velmora_admin")), {}, nullptr))
        return -1;
    const auto n = c.exec(sql).integer(0, 0);
    return n ? int(*n) : -1;
}
} // namespace

TEST(SharedNetSafety, TheSameChangeSentTwiceIsAppliedOnce)
{
    TestDatabase db;
    ASSERT_TRUE(db.ok());
    SharedNetServer server;
    QString message;
    ASSERT_TRUE(server.connect(db.conninfo("n5ncs"), {}, &message)) << message.toStdString();
    const QString shareUid = NetOutbox::newUid();
    const auto net = server.shareNet(shareUid, netName, "N5NCS", 1, &message);
    ASSERT_TRUE(net);
    EXPECT_EQ(server.shareNet(shareUid, netName, "N5NCS", 1, &message), net); // one net, not two

    const OutboxChange add = addChange(NetOutbox::newUid(), "K5ABC");
    const auto first = server.send(*net, add);
    const auto again = server.send(*net, add);
    ASSERT_EQ(first.state, SharedNetServer::Sent::Done) << first.message.toStdString();
    ASSERT_EQ(again.state, SharedNetServer::Sent::Done);
    EXPECT_EQ(first.number, 1);
    EXPECT_EQ(again.number, 1);
    EXPECT_EQ(server.send(*net, addChange(NetOutbox::newUid(), "W5XYZ")).number, 2);

    OutboxChange status;
    status.uid = NetOutbox::newUid();
    status.kind = QStringLiteral("status");
    status.lineUid = add.uid;
    status.value = QStringLiteral("M/S");
    EXPECT_EQ(server.send(*net, status).state, SharedNetServer::Sent::Done);
    EXPECT_EQ(server.send(*net, status).state, SharedNetServer::Sent::Done);
    EXPECT_EQ(serverCount(db, "SELECT count(*) FROM velmora.checkins"), 2);
    EXPECT_EQ(serverCount(db, "SELECT count(*) FROM velmora.changes"), 3);
}

TEST(SharedNetSafety, ALoggerChangesOpenNetsOnlyAndNeverWritesATable)
{
    TestDatabase db;
    ASSERT_TRUE(db.ok());
    Operator ncs, logger;
    // A logger cannot share a net.
    EXPECT_FALSE(logger.session.share(db.conninfo("k5log"), netName, "K5LOG"));
    EXPECT_TRUE(logger.session.message().contains("Only a net control may share a net"));
    ASSERT_TRUE(ncs.session.share(db.conninfo("n5ncs"), netName, "N5NCS"));
    ASSERT_TRUE(logger.session.join(db.conninfo("k5log"), netName, "K5LOG"));
    logger.add("K5ABC");
    ASSERT_TRUE(waitFor([&] { return ncs.lines().size() == 1 && logger.session.waitingChanges() == 0; }));

    SharedNetServer direct;
    QString message;
    ASSERT_TRUE(direct.connect(db.conninfo("k5log"), {}, &message));
    OutboxChange close;
    close.uid = NetOutbox::newUid();
    close.kind = QStringLiteral("close");
    close.utcMs = 2;
    const auto refusedClose = direct.send(ncs.session.serverNet(), close);
    EXPECT_EQ(refusedClose.state, SharedNetServer::Sent::Refused);
    EXPECT_TRUE(refusedClose.message.contains("Only the net control who shared"))
        << refusedClose.message.toStdString();
    // Another net control is a logger in a net it did not share.
    SharedNetServer other;
    ASSERT_TRUE(other.connect(db.conninfo("w5ncs"), {}, &message));
    EXPECT_EQ(other.send(ncs.session.serverNet(), close).state, SharedNetServer::Sent::Refused);

    ASSERT_TRUE(ncs.session.closeNet()) << ncs.session.message().toStdString();
    QSignalSpy refused(&logger.session, &SharedNetSession::problem);
    ASSERT_TRUE(waitFor([&] { return logger.session.isClosed(); }));
    logger.add("W5LATE");
    ASSERT_TRUE(logger.list.setStatus(logger.indexOf("K5ABC"), "OUT"));
    ASSERT_TRUE(waitFor([&] { return refused.count() >= 2; }));
    EXPECT_TRUE(refused.first().first().toString().contains("is closed"))
        << refused.first().first().toString().toStdString();
    EXPECT_EQ(serverCount(db, "SELECT count(*) FROM velmora.checkins"), 1);
    EXPECT_EQ(serverCount(db, "SELECT count(*) FROM velmora.checkins WHERE status <> ''"), 0);
    EXPECT_EQ(logger.session.waitingChanges(), 0); // refused for good, not tried forever
    // Nobody acts in a closed net, not even its net control.
    QSignalSpy ncsRefused(&ncs.session, &SharedNetSession::problem);
    ASSERT_TRUE(ncs.list.setStatus(ncs.indexOf("K5ABC"), "G"));
    ASSERT_TRUE(waitFor([&] { return ncsRefused.count() >= 1; }));
    EXPECT_TRUE(ncsRefused.first().first().toString().contains("is closed"));
    EXPECT_EQ(serverCount(db, "SELECT count(*) FROM velmora.checkins WHERE status = 'G'"), 0);

    // The tables themselves are closed to every sign-in of the program.
    for (const char* sql : { "INSERT INTO velmora.nets(uid, name, owner, opened_by, opened_utc) VALUES "
                             "(gen_random_uuid(), 'x', 'k5log', 'K5LOG', 1)",
             "UPDATE velmora.checkins SET status = 'X'", "DELETE FROM velmora.changes" }) {
        const PgResult r = direct.connection().exec(sql);
        EXPECT_FALSE(r.ok()) << sql;
        EXPECT_EQ(r.sqlState(), "42501") << sql;
    }
}

TEST(SharedNetSafety, NotificationsThatAreNotAChangeOfTheNetAreRefused)
{
    EXPECT_EQ(notifiedChange("7:42", 7), 42);
    for (const char* bad : { "", "7", "7:", ":42", "8:42", "7:42 ", "7:-1", "7:0", "07:42", "7:4x",
             "7:42;DROP TABLE nets", "7:1234567890123456789012", "\xff\xfe" })
        EXPECT_FALSE(notifiedChange(bad, 7)) << bad;
    EXPECT_FALSE(notifiedChange(QByteArray(100000, '7'), 7));

    TestDatabase db;
    ASSERT_TRUE(db.ok());
    Operator ncs;
    ASSERT_TRUE(ncs.session.share(db.conninfo("n5ncs"), netName, "N5NCS"));
    ncs.add("K5ABC");
    ASSERT_TRUE(waitFor([&] { return ncs.session.waitingChanges() == 0; }));
    QSignalSpy problems(&ncs.session, &SharedNetSession::problem);
    PgConnection hostile;
    ASSERT_TRUE(hostile.open(connParams(db.conninfo("k5log")), {}, nullptr));
    const QByteArray channel = netChannel(ncs.session.serverNet());
    for (const char* payload : { "garbage", "1:2'; DROP TABLE x; --", "99999999999999999999:1" })
        ASSERT_TRUE(hostile.exec("SELECT pg_notify($1, $2)", { channel, QByteArray(payload) }).ok());
    ASSERT_TRUE(hostile.exec("SELECT pg_notify($1, repeat('x', 7000))", { channel }).ok());
    ASSERT_TRUE(waitFor([&] { return problems.count() == 4; })) << problems.count();
    EXPECT_TRUE(problems.first().first().toString().startsWith("A notification from the server was refused"));
    EXPECT_TRUE(ncs.session.isOnline());
    EXPECT_EQ(ncs.lines(), QStringList { "1 K5ABC [] by N5NCS" });
}

TEST(SharedNetSafety, AServerThatAnswersNonsenseIsNotBelieved)
{
    TestDatabase db;
    ASSERT_TRUE(db.ok());
    Operator ncs, logger;
    ASSERT_TRUE(ncs.session.share(db.conninfo("n5ncs"), netName, "N5NCS"));
    ncs.add("K5ABC");
    ASSERT_TRUE(waitFor([&] { return ncs.session.waitingChanges() == 0; }));
    // A damaged server: a change of a kind no program makes, a line with an impossible number.
    ASSERT_TRUE(db.admin("ALTER TABLE velmora.changes DROP CONSTRAINT changes_kind_check"));
    ASSERT_TRUE(db.admin("UPDATE velmora.changes SET kind = 'explode'"));
    QSignalSpy problems(&logger.session, &SharedNetSession::problem);
    ASSERT_TRUE(logger.session.join(db.conninfo("k5log"), netName, "K5LOG"));
    EXPECT_EQ(problems.count(), 1);
    EXPECT_TRUE(logger.session.message().startsWith("The server sent a change that cannot be right"))
        << logger.session.message().toStdString();
    EXPECT_TRUE(logger.session.message().contains("its kind \"explode\" is unknown"))
        << logger.session.message().toStdString();
    EXPECT_TRUE(logger.lines().isEmpty());
    // Set aside, it stops nothing: the last change seen moves past it, and it is said once.
    EXPECT_GT(logger.session.lastChange(), 0);
    waitFor([] { return false; }, 500);
    EXPECT_EQ(problems.count(), 1);
}

TEST(SharedNetSafety, AServerWithAnotherSchemaVersionSaysWhatToDo)
{
    TestDatabase db;
    ASSERT_TRUE(db.ok());
    ASSERT_TRUE(db.admin("UPDATE velmora.schema_version SET version = 7"));
    Operator ncs;
    EXPECT_FALSE(ncs.session.share(db.conninfo("n5ncs"), netName, "N5NCS"));
    EXPECT_EQ(ncs.session.message(),
        "The server " + testServerShownName()
            + " has the shared net schema version 7, but this program needs version 3. "
              "Install the newer version of this program.");
    ASSERT_TRUE(db.admin("DROP SCHEMA velmora CASCADE"));
    EXPECT_FALSE(ncs.session.share(db.conninfo("n5ncs"), netName, "N5NCS"));
    EXPECT_EQ(ncs.session.message(),
        "The server " + testServerShownName()
            + " has no shared nets: load the schema with \"scripts/netserver.sh schema\" first.");
    EXPECT_FALSE(ncs.session.isShared());
}

TEST(SharedNetSafety, RemoteServersUseVerifiedTlsAndPasswordsAreNeverKept)
{
    const auto value = [](const ConnParams& p, const char* key) {
        for (const auto& [k, v] : p.values)
            if (k == key)
                return QString::fromUtf8(v);
        return QStringLiteral("(none)");
    };
    EXPECT_EQ(value(connParams("host=net.example.org dbname=velmora user=n5ncs"), "sslmode"), "verify-full");
    EXPECT_EQ(value(connParams("postgresql://n5ncs@10.0.0.5/velmora"), "sslmode"), "verify-full");
    EXPECT_EQ(value(connParams("host=localhost,net.example.org dbname=velmora"), "sslmode"), "verify-full");
    // A weaker mode for a remote host is refused, not obeyed.
    for (const char* weak :
        { "host=net.example.org sslmode=require", "host=/run/v hostaddr=10.0.0.5 sslmode=disable",
            "postgresql://[2001:db8::5]/velmora?sslmode=prefer" }) {
        const ConnParams p = connParams(weak);
        EXPECT_FALSE(p.valid) << weak;
        EXPECT_TRUE(p.error.contains("remove sslmode=")) << p.error.toStdString();
    }
    EXPECT_TRUE(connParams("host=/run/velmora sslmode=disable").valid);
    for (const char* remote : { "postgresql://n5ncs@[2001:db8::5]:5432/velmora", "host=/run/v,10.0.0.5",
             "hostaddr=127.0.0.1,10.0.0.5", "host=localhost hostaddr=10.0.0.5", "service=club dbname=velmora",
             "host=localhost." })
        EXPECT_EQ(value(connParams(remote), "sslmode"), "verify-full") << remote;
    for (const char* local : { "host=/run/velmora dbname=velmora", "host=localhost", "host=127.0.0.1",
             "hostaddr=::1", "postgresql:///velmora", "dbname=velmora", "postgresql://[::1]/velmora",
             "hostaddr=::ffff:127.0.0.1", "host=/run/a,localhost" })
        EXPECT_EQ(value(connParams(local), "sslmode"), "(none)") << local;
    // The host may come from the environment or a service file: what libpq will use is judged.
    {
        const QByteArray keptHost = qgetenv("PGHOST"), keptService = qgetenv("PGSERVICE");
        qputenv("PGHOST", "net.example.org");
        EXPECT_EQ(value(connParams("dbname=velmora"), "sslmode"), "verify-full");
        EXPECT_EQ(connParams("dbname=velmora").hostText, "net.example.org");
        EXPECT_FALSE(connParams("dbname=velmora sslmode=require").valid);
        EXPECT_EQ(value(connParams("host=/run/velmora"), "sslmode"), "(none)"); // the string wins
        qputenv("PGHOST", "/run/velmora");
        EXPECT_EQ(value(connParams("dbname=velmora"), "sslmode"), "(none)");
        qputenv("PGHOSTADDR", "192.0.2.7");
        EXPECT_EQ(value(connParams("dbname=velmora"), "sslmode"), "verify-full");
        qunsetenv("PGHOSTADDR");
        qputenv("PGSERVICE", "club");
        EXPECT_EQ(value(connParams("dbname=velmora"), "sslmode"), "verify-full");
        keptHost.isNull() ? qunsetenv("PGHOST") : qputenv("PGHOST", keptHost);
        keptService.isNull() ? qunsetenv("PGSERVICE") : qputenv("PGSERVICE", keptService);
    }
    EXPECT_EQ(connParams("postgresql://n5ncs@net.example.org:5433/velmora").hostText, "net.example.org");
    EXPECT_FALSE(connParams("host='unterminated").valid);
    EXPECT_FALSE(connParams("").valid);

    const QString kept
        = conninfoWithoutPassword("host=net.example.org user=n5ncs password=s3cret dbname=velmora");
    EXPECT_FALSE(kept.contains("s3cret"));
    EXPECT_EQ(value(connParams(kept), "user"), "n5ncs");
    EXPECT_FALSE(
        conninfoWithoutPassword("postgresql://n5ncs:s3cret@net.example.org/velmora").contains("s3cret"));
    EXPECT_FALSE(
        conninfoWithoutPassword("host=/run/v sslkey=/k.pem sslpassword=k3ypass").contains("k3ypass"));
}

TEST(SharedNetSafety, AConnectionGivenUpOnIsCutAndTheServerLetsItGo)
{
    TestDatabase db;
    ASSERT_TRUE(db.ok());
    PgConnection stuck;
    ASSERT_TRUE(stuck.open(connParams(db.conninfo("k5log") + " application_name=stuck"), {}, nullptr));
    std::atomic<bool> answered { false };
    QElapsedTimer clock;
    clock.start();
    std::thread worker([&] {
        stuck.exec("SELECT pg_sleep(60)");
        answered = true;
    });
    const QString running = QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE usename = 'k5log' "
                                           "AND query LIKE 'SELECT pg_sleep(60)%'");
    ASSERT_TRUE(waitFor([&] { return serverCount(db, running.toUtf8().constData()) == 1; }));
    stuck.abandon();
    ASSERT_TRUE(waitFor([&] { return answered.load(); }, 5000)); // the waiting thread is let go at once
    worker.join();
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_FALSE(stuck.isOpen());
    // The server notices the client went away within its check interval, not after the statement.
    EXPECT_TRUE(waitFor([&] { return serverCount(db, running.toUtf8().constData()) == 0; }, 15000));
}

// Rows the client once refused whole batches for: a name of 40 emoji (40 characters to the
// server, 80 UTF-16 units), a number above 1,000,000, and one row it cannot use at all. The
// first two are applied, the third is set aside and said once, and the net goes on past it.
TEST(SharedNetSafety, ARowThatCannotBeUsedIsSetAsideAndStopsNothing)
{
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80").repeated(40);
    EXPECT_EQ(emoji.size(), 80);
    EXPECT_EQ(characters(emoji), 40);
    EXPECT_EQ(characters(bounded(emoji, 16)), 16);
    EXPECT_EQ(bounded(emoji, 16), QString::fromUtf8("\xF0\x9F\x98\x80").repeated(16)); // no half character
    EXPECT_EQ(bounded("K5ABC", 3), "K5A");

    TestDatabase db;
    ASSERT_TRUE(db.ok());
    Operator ncs, logger;
    ASSERT_TRUE(ncs.session.share(db.conninfo("n5ncs"), netName, "N5NCS"));
    QSignalSpy ncsProblems(&ncs.session, &SharedNetSession::problem);
    ncs.add("K5AAA");
    ncs.add("K5BBB");
    ncs.add("K5CCC");
    ASSERT_TRUE(waitFor([&] { return ncs.session.waitingChanges() == 0; }));
    ASSERT_TRUE(
        db.admin("UPDATE velmora.checkins SET name = repeat(U&'\\+01F600', 40) WHERE call = 'K5AAA'"));
    // A server of another version, or one damaged, may hold what this one refuses.
    ASSERT_TRUE(db.admin("ALTER TABLE velmora.checkins DROP CONSTRAINT checkins_number_range"));
    ASSERT_TRUE(db.admin("UPDATE velmora.checkins SET number = 2000000 WHERE call = 'K5BBB'"));
    ASSERT_TRUE(db.admin("ALTER TABLE velmora.changes DROP CONSTRAINT changes_kind_check"));
    ASSERT_TRUE(db.admin("UPDATE velmora.changes SET kind = 'explode' WHERE checkin_uid = "
                         "(SELECT uid FROM velmora.checkins WHERE call = 'K5CCC')"));

    QSignalSpy problems(&logger.session, &SharedNetSession::problem);
    ASSERT_TRUE(logger.session.join(db.conninfo("k5log"), netName, "K5LOG"));
    EXPECT_EQ(logger.lines(), (QStringList { "1 K5AAA [] by N5NCS", "2000000 K5BBB [] by N5NCS" }));
    EXPECT_EQ(logger.list.at(logger.indexOf("K5AAA")).name, emoji);
    ASSERT_EQ(problems.count(), 1);
    const QString said = problems.first().first().toString();
    EXPECT_TRUE(said.startsWith("The server sent a change that cannot be right (change "))
        << said.toStdString();
    EXPECT_TRUE(said.contains("its kind \"explode\" is unknown")) << said.toStdString();
    EXPECT_TRUE(said.endsWith("It was set aside; the rest of the net goes on.")) << said.toStdString();

    // The last change seen moved past it: what comes after reaches the list.
    ncs.add("W5DDD");
    ASSERT_TRUE(waitFor([&] { return logger.indexOf("W5DDD") >= 0; }))
        << logger.lines().join('|').toStdString();
    waitFor([] { return false; }, 300);
    EXPECT_EQ(problems.count(), 1); // said once, not at every read
    // The net control's own adds, which the server kept, were never shown as refused.
    for (const QList<QVariant>& p : ncsProblems)
        EXPECT_FALSE(p.first().toString().contains("refused")) << p.first().toString().toStdString();
    EXPECT_EQ(ncs.session.waitingChanges(), 0);
}
