// One desk without its windows, as a process of its own: it works through the program's own
// stores the way an operator's clicks do (a connection per action, kept between actions as the
// program keeps it) on a network made by "qvt-crm-admin generate". Many of these processes at
// once are many desks on one server.
//
//   qvt-desk-driver --database URL --customers N --complaints N --seconds S --out FILE
//                   [--desk N] [--start-at MS] [--again-at MS] [--exit-at MS] [--pause-ms MS]
//                   [--register-every N]
//                   [--connect-timeout S] [--idle-seconds S]
//
// From --start-at (milliseconds since the epoch; default now) for --seconds it repeats: search a
// customer, load a complaint, and (every --register-every rounds, default every round) choose a
// site (free inner VLAN proposal) and SUBMIT a new customer with that proposal. Then it waits idle, as a desk left alone does, and at --again-at does each
// action once more; it stays open (idle) until --exit-at, as colleagues' desks stay open while
// others come back. FILE gets a JSON object: per action the number that succeeded, were refused
// (a registration the pool could not serve), showed the busy message or failed otherwise, and
// their times; every message shown with its count; the customers registered with the VLANs the
// desk was told; and the outcome of the actions after the wait.
#include "admin/Generate.h"
#include "data/Db.h"
#include "screens/complaints/ComplaintStore.h"
#include "screens/customer/CustomerStore.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <map>

using namespace qvt;
using namespace qvt::customer;

namespace {

const QString kBusy = QStringLiteral("THE DATABASE SERVER IS BUSY, PLEASE TRY AGAIN.");

struct Tally {
    int ok = 0;
    int refused = 0;
    int busy = 0;
    int failed = 0;
    QJsonArray millis;
};

// Waits with the event loop running, as a window does between clicks: the timer that closes an
// idle connection fires meanwhile.
void idleUntil(qint64 epochMs)
{
    const qint64 wait = epochMs - QDateTime::currentMSecsSinceEpoch();
    if (wait <= 0)
        return;
    QEventLoop loop;
    QTimer::singleShot(std::chrono::milliseconds(wait), &loop, &QEventLoop::quit);
    loop.exec();
}

class Desk {
public:
    Desk(const data::DatabaseConfig &config, int desk, int customers, int complaints)
        : m_factory(config), m_desk(desk), m_customers(customers), m_complaints(complaints),
          m_random(quint32(QCoreApplication::applicationPid()) * 7919u + quint32(desk)),
          m_sites(admin::generatedSiteCount(customers))
    {
    }

    // Runs one action; false when it did not succeed. The action returns false for a refusal.
    bool run(const char *name, const std::function<bool(data::Db &)> &action)
    {
        Tally &t = m_tallies[name];
        QElapsedTimer timer;
        timer.start();
        QString message;
        bool ok = false;
        bool refused = false;
        try {
            data::Db db = m_factory.open();
            ok = action(db);
            refused = !ok;
        } catch (const ActionError &e) {
            message = e.message();
        }
        t.millis.append(double(timer.nsecsElapsed()) / 1e6);
        if (ok)
            ++t.ok;
        else if (refused)
            ++t.refused;
        else if (message == kBusy)
            ++t.busy;
        else
            ++t.failed;
        if (!message.isEmpty())
            m_messages[message] += 1;
        return ok;
    }

    bool search()
    {
        const QString id = admin::generatedCustomerId(int(m_random.bounded(quint32(m_customers))));
        return run("search", [&](data::Db &db) {
            const auto found = ComplaintStore(db).findCustomer(id);
            if (!found || found->id.trimmed() != id)
                throw ActionError(QStringLiteral("the search for %1 found %2").arg(id, found ? found->id : QStringLiteral("nothing")));
            return true;
        });
    }

    bool loadComplaint()
    {
        if (m_complaints < 1)
            return true;
        const QString number = QString::number(1 + m_random.bounded(quint32(m_complaints)));
        return run("complaint", [&](data::Db &db) {
            const auto found = ComplaintStore(db).complaint(number);
            if (!found || found->number.trimmed() != number)
                throw ActionError(QStringLiteral("complaint %1 was not loaded").arg(number));
            return true;
        });
    }

    // The site choice and SUBMIT, each an action of its own, as on the registration screen.
    bool registerCustomer()
    {
        const QString site = admin::generatedSiteName(int(m_random.bounded(quint32(m_sites))));
        std::optional<CustomerStore::VlanProposal> proposal;
        if (!run("site", [&](data::Db &db) {
                proposal = CustomerStore(db).freeVlan(site);
                return proposal.has_value();
            }))
            return false;
        const int n = ++m_registrations;
        const qint64 pid = QCoreApplication::applicationPid();
        NewCustomer c;
        c.userId = QStringLiteral("desk%1-%2-%3@ftth").arg(m_desk).arg(pid).arg(n);
        c.name = QStringLiteral("DESK CUSTOMER");
        c.mobile = QStringLiteral("9800000000");
        c.address = QStringLiteral("ADDRESS");
        c.mac = QStringLiteral("02:%1:%2:%3:%4:%5")
                    .arg((pid >> 16) & 255, 2, 16, QLatin1Char('0'))
                    .arg((pid >> 8) & 255, 2, 16, QLatin1Char('0'))
                    .arg(pid & 255, 2, 16, QLatin1Char('0'))
                    .arg((n >> 8) & 255, 2, 16, QLatin1Char('0'))
                    .arg(n & 255, 2, 16, QLatin1Char('0'))
                    .toUpper();
        c.circle = admin::generatedCircle(0);
        c.ssa = QStringLiteral("SSA");
        c.service = QStringLiteral("FTTH");
        c.site = site;
        c.outerVlan = proposal->outerVlan;
        c.innerVlan = proposal->innerVlan;
        c.engineer = QStringLiteral("ENGINEER 9700000000");
        c.cluster = QStringLiteral("CLUSTER");
        c.nextFreeIfTaken = true;
        return run("submit", [&](data::Db &db) {
            const RegistrationResult r = CustomerStore(db).registerCustomer(c, QDate::currentDate());
            if (r.outcome != RegistrationResult::Outcome::Registered)
                return false;
            m_registered.append(QJsonObject{{"id", c.userId}, {"site", site}, {"outer_vlan", r.outerVlan}, {"inner_vlan", r.innerVlan}});
            return true;
        });
    }

    QJsonObject report() const
    {
        QJsonObject actions;
        for (const auto &[name, t] : m_tallies)
            actions.insert(QString::fromLatin1(name), QJsonObject{{"ok", t.ok}, {"refused", t.refused}, {"busy", t.busy},
                                                                   {"failed", t.failed}, {"millis", t.millis}});
        QJsonObject messages;
        for (const auto &[text, count] : m_messages)
            messages.insert(text, count);
        return QJsonObject{{"actions", actions}, {"messages", messages}, {"registered", m_registered}};
    }

    void clear()
    {
        m_tallies.clear();
        m_messages.clear();
    }

private:
    data::ConnectionFactory m_factory;
    int m_desk;
    int m_customers;
    int m_complaints;
    QRandomGenerator m_random;
    int m_sites;
    int m_registrations = 0;
    std::map<const char *, Tally> m_tallies;
    std::map<QString, int> m_messages;
    QJsonArray m_registered;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption database(QStringLiteral("database"), QStringLiteral("Database URL."), QStringLiteral("url"));
    const QCommandLineOption customers(QStringLiteral("customers"), QStringLiteral("Customers generated."), QStringLiteral("n"));
    const QCommandLineOption complaints(QStringLiteral("complaints"), QStringLiteral("Complaints generated."), QStringLiteral("n"), QStringLiteral("0"));
    const QCommandLineOption seconds(QStringLiteral("seconds"), QStringLiteral("Seconds of work."), QStringLiteral("s"));
    const QCommandLineOption out(QStringLiteral("out"), QStringLiteral("Results file."), QStringLiteral("file"));
    const QCommandLineOption desk(QStringLiteral("desk"), QStringLiteral("Number of this desk."), QStringLiteral("n"), QStringLiteral("0"));
    const QCommandLineOption startAt(QStringLiteral("start-at"), QStringLiteral("Start (ms since the epoch)."), QStringLiteral("ms"), QStringLiteral("0"));
    const QCommandLineOption againAt(QStringLiteral("again-at"), QStringLiteral("Work once more (ms since the epoch)."), QStringLiteral("ms"), QStringLiteral("0"));
    const QCommandLineOption exitAt(QStringLiteral("exit-at"), QStringLiteral("Stay open until (ms since the epoch)."), QStringLiteral("ms"), QStringLiteral("0"));
    const QCommandLineOption registerEvery(QStringLiteral("register-every"), QStringLiteral("Register every N rounds."), QStringLiteral("n"), QStringLiteral("1"));
    const QCommandLineOption pause(QStringLiteral("pause-ms"), QStringLiteral("Pause between actions."), QStringLiteral("ms"), QStringLiteral("0"));
    const QCommandLineOption connectTimeout(QStringLiteral("connect-timeout"), QStringLiteral("Database/ConnectTimeoutSeconds."), QStringLiteral("s"), QStringLiteral("5"));
    const QCommandLineOption idle(QStringLiteral("idle-seconds"), QStringLiteral("Database/IdleSeconds."), QStringLiteral("s"), QStringLiteral("30"));
    parser.addOptions({database, customers, complaints, seconds, out, desk, startAt, againAt, exitAt, registerEvery, pause, connectTimeout, idle});
    parser.process(app);

    QString error;
    auto config = data::DatabaseConfig::fromUrl(parser.value(database), &error);
    if (!config || parser.value(customers).toInt() < 1 || !parser.isSet(out)) {
        std::fprintf(stderr, "qvt-desk-driver: needs --database URL, --customers N and --out FILE. %s\n", qPrintable(error));
        return 2;
    }
    config->connectTimeoutSeconds = parser.value(connectTimeout).toInt();
    config->idleSeconds = parser.value(idle).toInt();

    Desk d(*config, parser.value(desk).toInt(), parser.value(customers).toInt(), parser.value(complaints).toInt());
    idleUntil(parser.value(startAt).toLongLong());
    QElapsedTimer working;
    working.start();
    const qint64 limit = qint64(parser.value(seconds).toDouble() * 1000);
    const int pauseMs = parser.value(pause).toInt();
    const int every = qMax(1, parser.value(registerEvery).toInt());
    int round = 0;
    // The load ends on time: no action starts after it.
    const auto atWork = [&] { return working.elapsed() < limit; };
    while (atWork()) {
        d.search();
        if (!atWork())
            break;
        d.loadComplaint();
        if (!atWork())
            break;
        if (++round % every == 0)
            d.registerCustomer();
        if (pauseMs > 0)
            idleUntil(QDateTime::currentMSecsSinceEpoch() + pauseMs);
        else
            QCoreApplication::processEvents();
    }
    const double workedSeconds = double(working.elapsed()) / 1000;
    QJsonObject result = d.report();
    result.insert(QStringLiteral("seconds"), workedSeconds);

    if (parser.value(againAt).toLongLong() > 0) {
        idleUntil(parser.value(againAt).toLongLong());
        d.clear();
        bool ok = d.search();
        ok = d.loadComplaint() && ok;
        // A registration the pool cannot serve is an answer too: the desk works.
        d.registerCustomer();
        QJsonObject again = d.report();
        again.remove(QStringLiteral("registered"));
        again.insert(QStringLiteral("searched_and_loaded"), ok);
        result.insert(QStringLiteral("again"), again);
        result.insert(QStringLiteral("registered"), d.report().value(QStringLiteral("registered")));
    }

    QFile file(parser.value(out));
    if (!file.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "qvt-desk-driver: cannot write %s\n", qPrintable(parser.value(out)));
        return 1;
    }
    file.write(QJsonDocument(result).toJson(QJsonDocument::Compact));
    file.close();
    idleUntil(parser.value(exitAt).toLongLong());
    return 0;
}
