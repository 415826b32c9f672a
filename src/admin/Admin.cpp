#include "admin/Admin.h"

#include "admin/CsvImport.h"
#include "admin/Generate.h"
#include "data/ActionError.h"
#include "data/DatabaseSettings.h"
#include "data/Db.h"
#include "data/DemoData.h"
#include "data/Passwords.h"
#include "data/Schema.h"
#include "ports/Settings.h"

#include <QCommandLineParser>

namespace qvt::admin {

namespace {

const char kUsage[] =
    "Commands:\n"
    "  init                          create the tables and indexes\n"
    "  demo                          load the demo network into an empty database\n"
    "  import TABLE FILE.csv         import rows (header line names the columns)\n"
    "  user add --id ID --name NAME  add a desk user; the password is read from standard input\n"
    "  check                         compare the database with what the program needs\n"
    "  upgrade                       bring an older database to the program's schema version\n"
    "  generate --customers N        fill a new database with a large network (benchmarks);\n"
    "           [--customers-per-site N] [--faults N --open-faults N] [--outages N] [--account-states]\n";

bool hasUsers(data::Db &db) { return db.exists(QStringLiteral("SELECT TOP 1 CRM_ID FROM CRM")); }

// The lock kind that makes adding a desk user atomic against another admin adding the same id
// (kinds 1-3 are the customer allocation keys).
constexpr int kDeskUserLock = 4;

} // namespace

int run(const QStringList &arguments, QTextStream &out, QTextStream &err, QTextStream &in)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("QVT CRM database administration.\n\n") + QString::fromLatin1(kUsage));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption configOption(QStringLiteral("config"), QStringLiteral("Read the settings from <file>."), QStringLiteral("file"));
    const QCommandLineOption databaseOption(QStringLiteral("database"),
                                            QStringLiteral("Database <url>: sqlite:///path, postgresql://user@host:port/db or mssql://user@host:port/db."),
                                            QStringLiteral("url"));
    const QCommandLineOption idOption(QStringLiteral("id"), QStringLiteral("User id (the user's mobile number)."), QStringLiteral("id"));
    const QCommandLineOption nameOption(QStringLiteral("name"), QStringLiteral("User's name."), QStringLiteral("name"));
    const QCommandLineOption customersOption(QStringLiteral("customers"), QStringLiteral("generate: number of customers."), QStringLiteral("n"), QStringLiteral("10000"));
    const QCommandLineOption complaintsOption(QStringLiteral("complaints-per-customer"), QStringLiteral("generate: complaints per customer."), QStringLiteral("n"), QStringLiteral("2"));
    const QCommandLineOption accountStatesOption(QStringLiteral("account-states"), QStringLiteral("generate: customers in every account state the status report counts."));
    const QCommandLineOption openOption(QStringLiteral("open-share"), QStringLiteral("generate: share of open complaints."), QStringLiteral("x"), QStringLiteral("0.05"));
    const QCommandLineOption perSiteOption(QStringLiteral("customers-per-site"), QStringLiteral("generate: customers per access site."), QStringLiteral("n"), QStringLiteral("200"));
    const QCommandLineOption faultsOption(QStringLiteral("faults"), QStringLiteral("generate: site faults."), QStringLiteral("n"), QStringLiteral("0"));
    const QCommandLineOption openFaultsOption(QStringLiteral("open-faults"), QStringLiteral("generate: of the faults, how many are open."), QStringLiteral("n"), QStringLiteral("0"));
    const QCommandLineOption outagesOption(QStringLiteral("outages"), QStringLiteral("generate: access point outages over the last year."), QStringLiteral("n"), QStringLiteral("0"));
    parser.addOptions({configOption, databaseOption, idOption, nameOption, customersOption, complaintsOption, openOption, accountStatesOption,
                       perSiteOption, faultsOption, openFaultsOption, outagesOption});
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("init, demo, import, user add, check or upgrade"));
    parser.process(arguments); // --help and --version end the program here

    const QStringList words = parser.positionalArguments();
    if (words.isEmpty()) {
        err << "qvt-crm-admin: name a command.\n" << kUsage;
        return 2;
    }
    const QString command = words.first();

    const Settings settings = Settings::load(parser.value(configOption));
    QString error;
    auto config = databaseConfig(settings, parser.value(databaseOption), &error);
    if (!config) {
        err << "qvt-crm-admin: " << error << '\n';
        return 2;
    }
    const bool creating = command == QLatin1String("init") || command == QLatin1String("generate");
    if (command == QLatin1String("generate"))
        config->statementTimeoutSeconds = 0; // statistics of a large network take their time
    data::ConnectionFactory factory(*config, creating);

    try {
        data::Db db = factory.open();
        if (command == QLatin1String("init") && words.size() == 1) {
            const QStringList present = data::schema::presentTables(db);
            if (present.size() >= qsizetype(data::schema::tables().size())) {
                err << "qvt-crm-admin: " << config->describe() << " already has the tables; nothing was changed.\n";
                return 1;
            }
            if (!present.isEmpty()) {
                err << "qvt-crm-admin: " << config->describe() << " already has some of the tables (" << present.join(QStringLiteral(", "))
                    << "); nothing was changed. \"check\" lists what is missing.\n";
                return 1;
            }
            data::schema::create(db);
            out << "Created the tables of " << config->describe() << ".\n";
            return 0;
        }
        if (command == QLatin1String("demo") && words.size() == 1) {
            if (!data::schema::exists(db)) {
                err << "qvt-crm-admin: " << config->describe() << " has no tables yet: run \"init\" first.\n";
                return 1;
            }
            if (hasUsers(db)) {
                err << "qvt-crm-admin: " << config->describe() << " already holds data; the demo data goes into an empty database only.\n";
                return 1;
            }
            data::schema::useWriteAheadLog(db);
            data::loadDemoData(db, QDateTime::currentDateTime());
            out << "Loaded the demo network into " << config->describe() << ".\n";
            return 0;
        }
        if (command == QLatin1String("import") && words.size() == 3) {
            const int n = importCsv(db, words.at(1), words.at(2));
            out << "Imported " << n << " rows into " << words.at(1) << ".\n";
            return 0;
        }
        if (command == QLatin1String("user") && words.size() == 2 && words.at(1) == QLatin1String("add")) {
            const QString id = parser.value(idOption).trimmed();
            const QString name = parser.value(nameOption).trimmed();
            if (id.isEmpty() || name.isEmpty()) {
                err << "qvt-crm-admin: user add needs --id and --name.\n";
                return 2;
            }
            QString password = in.readLine();
            if (password.endsWith(u'\r'))
                password.chop(1);
            if (password.isEmpty()) {
                err << "qvt-crm-admin: give the new user's password on standard input.\n";
                return 2;
            }
            const QString hash = hashPassword(password);
            bool taken = false;
            // The check and the insert hold the id's lock: of two admins adding the same id at
            // once, the second sees the first one's row.
            db.transaction([&] {
                db.engine().holdKey(db, kDeskUserLock, id);
                taken = db.exists(QStringLiteral("SELECT CRM_ID FROM CRM WHERE CRM_ID=?"), {id});
                if (!taken)
                    db.exec(QStringLiteral("INSERT INTO CRM(USER_NAME,CRM_ID,STATUS,PASSWORD,crm_ip,MAC) VALUES(?,?,'INACTIVE',?,'','NA')"),
                            {name, id, hash});
            });
            if (taken) {
                err << "qvt-crm-admin: a user with the id " << id << " already exists.\n";
                return 1;
            }
            out << "Added the user " << id << " (" << name << ").\n";
            return 0;
        }
        if (command == QLatin1String("generate") && words.size() == 1) {
            GenerateOptions options;
            bool ok1 = false, ok2 = false, ok3 = false;
            options.customers = parser.value(customersOption).toInt(&ok1);
            options.complaintsPerCustomer = parser.value(complaintsOption).toInt(&ok2);
            options.openShare = parser.value(openOption).toDouble(&ok3);
            options.accountStates = parser.isSet(accountStatesOption);
            bool ok4 = false, ok5 = false, ok6 = false, ok7 = false;
            options.customersPerSite = parser.value(perSiteOption).toInt(&ok4);
            options.faults = parser.value(faultsOption).toInt(&ok5);
            options.openFaults = parser.value(openFaultsOption).toInt(&ok6);
            options.outages = parser.value(outagesOption).toInt(&ok7);
            if (!ok1 || !ok2 || !ok3 || options.customers < 1 || options.complaintsPerCustomer < 0 || options.openShare < 0 || options.openShare > 1) {
                err << "qvt-crm-admin: generate needs --customers N (N >= 1), --complaints-per-customer N and --open-share 0..1.\n";
                return 2;
            }
            if (!ok4 || !ok5 || !ok6 || !ok7 || options.customersPerSite < 1 || options.faults < 0 || options.openFaults < 0
                || options.openFaults > options.faults || options.outages < 0) {
                err << "qvt-crm-admin: generate needs --customers-per-site N (N >= 1), --faults N, --open-faults N (at most the faults) "
                       "and --outages N.\n";
                return 2;
            }
            if (!data::schema::exists(db))
                data::schema::create(db);
            else if (hasUsers(db) || db.exists(QStringLiteral("SELECT TOP 1 id FROM cdata"))) {
                err << "qvt-crm-admin: " << config->describe() << " already holds data; generate fills an empty database only.\n";
                return 1;
            }
            generateNetwork(db, options, QDateTime::currentDateTime(), [&](const QString &line) { out << line << '\n'; out.flush(); });
            out << "Generated " << options.customers << " customers in " << config->describe() << ".\n";
            return 0;
        }
        if (command == QLatin1String("upgrade") && words.size() == 1) {
            const bool journal = !data::schema::journalDifference(db).isEmpty();
            const int from = data::schema::upgrade(db);
            if (journal)
                out << "Switched " << config->describe() << " to a write-ahead log.\n";
            if (from == data::schema::kCurrentVersion)
                out << config->describe() << " is at schema version " << from << "; nothing to upgrade.\n";
            else
                out << "Upgraded " << config->describe() << " from schema version " << from << " to " << data::schema::kCurrentVersion << ".\n";
            return 0;
        }
        if (command == QLatin1String("check") && words.size() == 1) {
            const int version = data::schema::version(db);
            QStringList differences = data::schema::compare(db);
            if (version > data::schema::kCurrentVersion)
                differences.prepend(QStringLiteral("schema version %1 is newer than this program's version %2")
                                        .arg(version)
                                        .arg(data::schema::kCurrentVersion));
            else if (version >= 0 && version < data::schema::kCurrentVersion)
                differences.prepend(QStringLiteral("schema version %1 is older than this program's version %2: run \"upgrade\"")
                                        .arg(version)
                                        .arg(data::schema::kCurrentVersion));
            else if (version == data::schema::kCurrentVersion)
                out << "Schema version " << version << ".\n";
            if (differences.isEmpty()) {
                out << config->describe() << " has every table and column the program needs.\n";
                return 0;
            }
            for (const QString &d : differences)
                out << d << '\n';
            out << differences.size() << " differences.\n";
            return 1;
        }
    } catch (const ActionError &e) {
        err << "qvt-crm-admin: " << e.message() << '\n';
        return 1;
    }
    err << "qvt-crm-admin: unknown command \"" << words.join(u' ') << "\".\n" << kUsage;
    return 2;
}

} // namespace qvt::admin
