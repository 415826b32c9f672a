/*
 * Runs the database administration command line. A table of commands gives each one its words, its
 * positional values, its own options and a handler. run parses the arguments, answers version and
 * help requests, matches the words to a command, builds the database configuration and opens it.
 * It then calls the handler with a Call that bundles the database, configuration, parser and
 * streams. Help and usage text come from the same table, and every path returns 0 when done, 1
 * when failed and 2 on wrong use.
 */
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
#include <QCoreApplication>
#include <QSet>

#include <vector>

namespace qvt::admin {

namespace {

// What a command works on: the database, the values of the command line and the streams.
struct Call {
    data::Db &db;
    const data::DatabaseConfig &config;
    const QCommandLineParser &parser;
    QStringList arguments; // the values after the command's name (import: TABLE FILE.csv)
    QTextStream &out;
    QTextStream &err;
    QTextStream &in;

    QString value(const QString &option) const { return parser.value(option); }
    bool isSet(const QString &option) const { return parser.isSet(option); }
    // The database as messages name it (without its password).
    QString database() const { return config.describe(); }
};

// One command of the program: a line of the table below.
struct Command {
    QString name = {};                      // the words that name it ("user add")
    QStringList arguments = {};             // the values that follow them, one word each
    QList<QCommandLineOption> options = {}; // options of its own (--config and --database serve every command)
    QString help = {};                      // what it does, in one line
    int (*run)(Call &) = nullptr;           // the exit status: 0 done, 1 failed, 2 wrong use
    bool createsFile = false;               // may create a new SQLite file
    bool noStatementTimeLimit = false;      // its statements take as long as they take
};

// Any row in CRM counts as existing data; demo and generate refuse a database where this holds.
bool hasUsers(data::Db &db) { return db.exists(QStringLiteral("SELECT TOP 1 CRM_ID FROM CRM")); }

// The lock kind that makes adding a desk user atomic against another admin adding the same id
// (kinds 1-3 are the customer allocation keys).
constexpr int kDeskUserLock = 4;

// Refuses a complete schema and a partial one alike, so create runs only on a database with none
// of the tables; the partial case names the tables found.
int init(Call &c)
{
    const QStringList present = data::schema::presentTables(c.db);
    if (present.size() >= qsizetype(data::schema::tables().size())) {
        c.err << "qvt-crm-admin: " << c.database() << " already has the tables; nothing was changed.\n";
        return 1;
    }
    if (!present.isEmpty()) {
        c.err << "qvt-crm-admin: " << c.database() << " already has some of the tables (" << present.join(QStringLiteral(", "))
              << "); nothing was changed. \"check\" lists what is missing.\n";
        return 1;
    }
    data::schema::create(c.db);
    c.out << "Created the tables of " << c.database() << ".\n";
    return 0;
}

int demo(Call &c)
{
    if (!data::schema::exists(c.db)) {
        c.err << "qvt-crm-admin: " << c.database() << " has no tables yet: run \"init\" first.\n";
        return 1;
    }
    if (hasUsers(c.db)) {
        c.err << "qvt-crm-admin: " << c.database() << " already holds data; the demo data goes into an empty database only.\n";
        return 1;
    }
    // The database is switched to a write-ahead log before the demo rows are loaded.
    data::schema::useWriteAheadLog(c.db);
    data::loadDemoData(c.db, QDateTime::currentDateTime());
    c.out << "Loaded the demo network into " << c.database() << ".\n";
    return 0;
}

int importRows(Call &c)
{
    // Both values exist: commandOf matches import only with exactly two words after its name.
    const int n = importCsv(c.db, c.arguments.at(0), c.arguments.at(1));
    c.out << "Imported " << n << " rows into " << c.arguments.at(0) << ".\n";
    return 0;
}

int addUser(Call &c)
{
    const QString id = c.value(QStringLiteral("id")).trimmed();
    const QString name = c.value(QStringLiteral("name")).trimmed();
    if (id.isEmpty() || name.isEmpty()) {
        c.err << "qvt-crm-admin: user add needs --id and --name.\n";
        return 2;
    }
    QString password = c.in.readLine();
    // Strips the carriage return that input with Windows line endings leaves on the line.
    if (password.endsWith(u'\r'))
        password.chop(1);
    if (password.isEmpty()) {
        c.err << "qvt-crm-admin: give the new user's password on standard input.\n";
        return 2;
    }
    const QString hash = hashPassword(password);
    bool taken = false;
    // The check and the insert hold the id's lock: of two admins adding the same id at
    // once, the second sees the first one's row.
    c.db.transaction([&] {
        // The lock is taken inside the transaction, before the existence check, so it covers both
        // the check and the insert.
        c.db.engine().holdKey(c.db, kDeskUserLock, id);
        taken = c.db.exists(QStringLiteral("SELECT CRM_ID FROM CRM WHERE CRM_ID=?"), {id});
        if (!taken)
            c.db.exec(QStringLiteral("INSERT INTO CRM(USER_NAME,CRM_ID,STATUS,PASSWORD,crm_ip,MAC) VALUES(?,?,'INACTIVE',?,'','NA')"),
                      {name, id, hash});
    });
    if (taken) {
        c.err << "qvt-crm-admin: a user with the id " << id << " already exists.\n";
        return 1;
    }
    c.out << "Added the user " << id << " (" << name << ").\n";
    return 0;
}

int check(Call &c)
{
    const int version = data::schema::version(c.db);
    QStringList differences = data::schema::compare(c.db);
    // A negative version falls into none of the three branches, so only compare's differences are
    // reported.
    if (version > data::schema::kCurrentVersion)
        differences.prepend(QStringLiteral("schema version %1 is newer than this program's version %2")
                                .arg(version)
                                .arg(data::schema::kCurrentVersion));
    else if (version >= 0 && version < data::schema::kCurrentVersion)
        differences.prepend(QStringLiteral("schema version %1 is older than this program's version %2: run \"upgrade\"")
                                .arg(version)
                                .arg(data::schema::kCurrentVersion));
    else if (version == data::schema::kCurrentVersion)
        c.out << "Schema version " << version << ".\n";
    if (differences.isEmpty()) {
        c.out << c.database() << " has every table and column the program needs.\n";
        return 0;
    }
    for (const QString &d : differences)
        c.out << d << '\n';
    c.out << differences.size() << " differences.\n";
    return 1;
}

int upgrade(Call &c)
{
    // Measured before the upgrade, which removes the journal difference it reports on.
    const bool journal = !data::schema::journalDifference(c.db).isEmpty();
    const int from = data::schema::upgrade(c.db);
    if (journal)
        c.out << "Switched " << c.database() << " to a write-ahead log.\n";
    if (from == data::schema::kCurrentVersion)
        c.out << c.database() << " is at schema version " << from << "; nothing to upgrade.\n";
    else
        c.out << "Upgraded " << c.database() << " from schema version " << from << " to " << data::schema::kCurrentVersion << ".\n";
    return 0;
}

int generate(Call &c)
{
    GenerateOptions options;
    // Unset options still parse, because the table gives each of them a default; text that is not
    // a number clears its flag, and "--open-share 1.5" parses but fails the range check, exiting
    // 2.
    bool ok1 = false, ok2 = false, ok3 = false;
    options.customers = c.value(QStringLiteral("customers")).toInt(&ok1);
    options.complaintsPerCustomer = c.value(QStringLiteral("complaints-per-customer")).toInt(&ok2);
    options.openShare = c.value(QStringLiteral("open-share")).toDouble(&ok3);
    options.accountStates = c.isSet(QStringLiteral("account-states"));
    bool ok4 = false, ok5 = false, ok6 = false, ok7 = false;
    options.customersPerSite = c.value(QStringLiteral("customers-per-site")).toInt(&ok4);
    options.faults = c.value(QStringLiteral("faults")).toInt(&ok5);
    options.openFaults = c.value(QStringLiteral("open-faults")).toInt(&ok6);
    options.outages = c.value(QStringLiteral("outages")).toInt(&ok7);
    if (!ok1 || !ok2 || !ok3 || options.customers < 1 || options.complaintsPerCustomer < 0 || options.openShare < 0 || options.openShare > 1) {
        c.err << "qvt-crm-admin: generate needs --customers N (N >= 1), --complaints-per-customer N and --open-share 0..1.\n";
        return 2;
    }
    // Open faults are a subset of faults, so "--faults 3 --open-faults 5" exits 2.
    if (!ok4 || !ok5 || !ok6 || !ok7 || options.customersPerSite < 1 || options.faults < 0 || options.openFaults < 0
        || options.openFaults > options.faults || options.outages < 0) {
        c.err << "qvt-crm-admin: generate needs --customers-per-site N (N >= 1), --faults N, --open-faults N (at most the faults) "
                 "and --outages N.\n";
        return 2;
    }
    // A database without the schema gets it here; one with the schema is accepted only while
    // neither users nor cdata rows exist.
    if (!data::schema::exists(c.db))
        data::schema::create(c.db);
    else if (hasUsers(c.db) || c.db.exists(QStringLiteral("SELECT TOP 1 id FROM cdata"))) {
        c.err << "qvt-crm-admin: " << c.database() << " already holds data; generate fills an empty database only.\n";
        return 1;
    }
    generateNetwork(c.db, options, QDateTime::currentDateTime(), [&](const QString &line) {
        c.out << line << '\n';
        // Flushing after each progress line shows it while generation is still running.
        c.out.flush();
    });
    c.out << "Generated " << options.customers << " customers in " << c.database() << ".\n";
    return 0;
}

QCommandLineOption option(const QString &name, const QString &help, const QString &valueName = {}, const QString &byDefault = {})
{
    return QCommandLineOption(name, help, valueName, byDefault);
}

// Every command, in the order the help lists them. A new command is one more line here.
const std::vector<Command> &commands()
{
    // The designated initializers must follow Command's field order; omitted fields keep their
    // defaults.
    static const std::vector<Command> table = {
        {.name = QStringLiteral("init"), .help = QStringLiteral("create the tables and indexes"), .run = init, .createsFile = true},
        {.name = QStringLiteral("demo"), .help = QStringLiteral("load the demo network into an empty database"), .run = demo},
        {.name = QStringLiteral("import"),
         .arguments = {QStringLiteral("TABLE"), QStringLiteral("FILE.csv")},
         .help = QStringLiteral("import rows (header line names the columns)"),
         .run = importRows},
        {.name = QStringLiteral("user add"),
         .options = {option(QStringLiteral("id"), QStringLiteral("The user id (the user's mobile number)."), QStringLiteral("id")),
                     option(QStringLiteral("name"), QStringLiteral("The user's name."), QStringLiteral("name"))},
         .help = QStringLiteral("add a desk user; the password is read from standard input"),
         .run = addUser},
        {.name = QStringLiteral("check"), .help = QStringLiteral("compare the database with what the program needs"), .run = check},
        {.name = QStringLiteral("upgrade"), .help = QStringLiteral("bring an older database to the program's schema version"), .run = upgrade},
        {.name = QStringLiteral("generate"),
         .options = {option(QStringLiteral("customers"), QStringLiteral("Number of customers."), QStringLiteral("n"), QStringLiteral("10000")),
                     option(QStringLiteral("complaints-per-customer"), QStringLiteral("Complaints per customer."), QStringLiteral("n"),
                            QStringLiteral("2")),
                     option(QStringLiteral("open-share"), QStringLiteral("Share of open complaints, 0 to 1."), QStringLiteral("x"),
                            QStringLiteral("0.05")),
                     option(QStringLiteral("account-states"), QStringLiteral("Customers in every account state the status report counts.")),
                     option(QStringLiteral("customers-per-site"), QStringLiteral("Customers per access site."), QStringLiteral("n"),
                            QStringLiteral("200")),
                     option(QStringLiteral("faults"), QStringLiteral("Site faults."), QStringLiteral("n"), QStringLiteral("0")),
                     option(QStringLiteral("open-faults"), QStringLiteral("Of the faults, how many are open."), QStringLiteral("n"),
                            QStringLiteral("0")),
                     option(QStringLiteral("outages"), QStringLiteral("Access point outages over the last year."), QStringLiteral("n"),
                            QStringLiteral("0"))},
         .help = QStringLiteral("fill a new database with a large network (benchmarks)"),
         .run = generate,
         .createsFile = true,
         .noStatementTimeLimit = true},
    };
    return table;
}

// The options of every command.
struct CommonOptions {
    QCommandLineOption config{QStringLiteral("config"), QStringLiteral("Read the settings from FILE."), QStringLiteral("file")};
    QCommandLineOption database{QStringLiteral("database"),
                                QStringLiteral("The database: sqlite:///path, postgresql://user@host:port/db or mssql://user@host:port/db "
                                               "(else the one the settings name)."),
                                QStringLiteral("url")};
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help; after a command, that command's.")};
    QCommandLineOption version{{QStringLiteral("v"), QStringLiteral("version")}, QStringLiteral("Show the program's version.")};

    QList<QCommandLineOption> all() const { return {config, database, help, version}; }
};

const QString kHelpUsage = QStringLiteral("help [COMMAND]");
const QString kHelpLine = QStringLiteral("list the commands and options, or tell one command's");

QStringList wordsOf(const QString &text) { return text.split(u' ', Qt::SkipEmptyParts); }

// "--id ID", "-h, --help": an option as the operator types it.
QString shownOption(const QCommandLineOption &o)
{
    QStringList names;
    for (const QString &n : o.names())
        names << (n.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + n;
    QString text = names.join(QStringLiteral(", "));
    if (!o.valueName().isEmpty())
        text += u' ' + o.valueName().toUpper();
    return text;
}

// The command with its values and the options it cannot do without ("user add --id ID --name
// NAME"); "[OPTIONS]" when it has others.
QString usageOf(const Command &c)
{
    QStringList parts{c.name};
    parts += c.arguments;
    bool optional = false;
    for (const QCommandLineOption &o : c.options) {
        // Flags and options with a default count as optional and fold into "[OPTIONS]"; only value
        // options without a default are shown, so "user add" reads "user add --id ID --name NAME"
        // and "generate" reads "generate [OPTIONS]".
        if (o.valueName().isEmpty() || !o.defaultValues().isEmpty())
            optional = true;
        else
            parts << shownOption(o);
    }
    if (optional)
        parts << QStringLiteral("[OPTIONS]");
    return parts.join(u' ');
}

// "  left    right", the right text wrapped at 100 characters under itself.
QString row(const QString &left, const QString &right, int width)
{
    constexpr int kLineWidth = 100;
    const QString indent(width + 2, u' ');
    // The left text is padded to width-1 and followed by a space, so the right column starts at
    // width+2, where the wrap indent also puts it; a longer left text is not cut and pushes that
    // line's right text along.
    QString out = QStringLiteral("  ") + left.leftJustified(width - 1) + u' ';
    qsizetype column = out.size();
    bool first = true;
    for (const QString &word : right.split(u' ', Qt::SkipEmptyParts)) {
        // A word goes to a new line when it would pass column 100; a word longer than a whole line
        // stays unbroken.
        if (!first && column + 1 + word.size() > kLineWidth) {
            out += u'\n' + indent;
            column = indent.size();
        } else if (!first) {
            out += u' ';
            ++column;
        }
        out += word;
        column += word.size();
        first = false;
    }
    return out + u'\n';
}

QString optionRows(const QList<QCommandLineOption> &options)
{
    QString out;
    for (const QCommandLineOption &o : options) {
        QString help = o.description();
        if (!o.defaultValues().isEmpty())
            help += QStringLiteral(" Default: ") + o.defaultValues().join(u',') + u'.';
        out += row(shownOption(o), help, 30);
    }
    return out;
}

// The commands, one line each: the list that follows a wrong use.
QString commandList()
{
    QString out = QStringLiteral("Commands:\n");
    for (const Command &c : commands())
        out += row(usageOf(c), c.help, 30);
    out += row(kHelpUsage, kHelpLine, 30);
    return out;
}

const QString kUsagePrefix = QStringLiteral("Usage: qvt-crm-admin [--config FILE] [--database URL] ");

QString fullHelp(const CommonOptions &common)
{
    QString out = kUsagePrefix + QStringLiteral("COMMAND [VALUES] [OPTIONS]\n"
                                                "QVT CRM database administration.\n\n");
    out += commandList();
    out += QStringLiteral("\nOptions of every command:\n") + optionRows(common.all());
    for (const Command &c : commands()) {
        if (!c.options.isEmpty())
            out += QStringLiteral("\nOptions of ") + c.name + QStringLiteral(":\n") + optionRows(c.options);
    }
    out += QStringLiteral("\n\"qvt-crm-admin COMMAND --help\" tells one command.\n");
    return out;
}

QString commandHelp(const Command &c, const CommonOptions &common)
{
    QString out = kUsagePrefix + usageOf(c) + u'\n' + c.help + QStringLiteral("\n\nOptions:\n");
    // One command's help lists only --config and --database of the shared options.
    out += optionRows(c.options) + optionRows({common.config, common.database});
    return out;
}

// The command the words run: its name, then exactly its values.
const Command *commandOf(const QStringList &words)
{
    for (const Command &c : commands()) {
        const QStringList name = wordsOf(c.name);
        // The words must start with the command's name and hold exactly its values, so "import
        // cdata" and "check extra" both match nothing.
        if (words.mid(0, name.size()) == name && words.size() == name.size() + c.arguments.size())
            return &c;
    }
    return nullptr;
}

// The help for the words of "help WORDS" or "WORDS --help": the command they start with, else
// every command whose name starts with them ("user"); empty when they name none.
QString helpFor(const QStringList &words, const CommonOptions &common)
{
    for (const Command &c : commands()) {
        const QStringList name = wordsOf(c.name);
        // The first loop ignores words after a full name, so "help import a b" shows import's
        // help; the second matches whole words only, so "user" lists "user add" but "us" lists
        // nothing.
        if (words.mid(0, name.size()) == name)
            return commandHelp(c, common);
    }
    QStringList helps;
    for (const Command &c : commands()) {
        if (wordsOf(c.name).mid(0, words.size()) == words)
            helps << commandHelp(c, common);
    }
    return helps.join(u'\n');
}

} // namespace

int run(const QStringList &arguments, QTextStream &out, QTextStream &err, QTextStream &in)
{
    const CommonOptions common;
    QCommandLineParser parser;
    parser.addOptions(common.all());
    QSet<QString> known;
    for (const Command &c : commands()) {
        // All commands' options go into one parser, added once per first name because
        // QCommandLineParser rejects a repeated name; any command therefore accepts another
        // command's options and ignores them.
        for (const QCommandLineOption &o : c.options) {
            if (!known.contains(o.names().first()))
                parser.addOption(o);
            known.insert(o.names().first());
        }
    }
    if (!parser.parse(arguments)) {
        err << "qvt-crm-admin: " << parser.errorText() << '\n';
        // A parse error such as an unknown option exits 1, not 2.
        return 1;
    }
    if (parser.isSet(common.version)) {
        out << QCoreApplication::applicationName() << ' ' << QCoreApplication::applicationVersion() << '\n';
        return 0;
    }

    QStringList words = parser.positionalArguments();
    const auto unknown = [&] {
        err << "qvt-crm-admin: unknown command \"" << words.join(u' ') << "\".\n" << commandList();
        return 2;
    };
    // Both "help WORDS" and "WORDS --help" lead here; only the first needs the word "help"
    // removed.
    const bool helpWord = words.value(0) == QLatin1String("help");
    if (helpWord || parser.isSet(common.help)) {
        if (helpWord)
            words.removeFirst();
        const QString help = words.isEmpty() ? fullHelp(common) : helpFor(words, common);
        if (help.isEmpty())
            return unknown();
        out << help;
        return 0;
    }
    if (words.isEmpty()) {
        err << "qvt-crm-admin: name a command.\n" << commandList();
        return 2;
    }
    const Command *command = commandOf(words);
    if (!command)
        return unknown();

    // Settings and database configuration are read only once a command has matched, so help and
    // wrong-use messages need neither.
    const Settings settings = Settings::load(parser.value(common.config));
    QString error;
    auto config = databaseConfig(settings, parser.value(common.database), &error);
    if (!config) {
        err << "qvt-crm-admin: " << error << '\n';
        return 2;
    }
    if (command->noStatementTimeLimit)
        config->statementTimeoutSeconds = 0; // statistics of a large network take their time
    // Only init and generate may create a new SQLite file; the other commands open existing ones.
    data::ConnectionFactory factory(*config, command->createsFile);
    try {
        data::Db db = factory.open();
        // The handler gets the words after the command's name, e.g. "import cdata f.csv" gives
        // ["cdata", "f.csv"].
        Call call{db, *config, parser, words.mid(int(wordsOf(command->name).size())), out, err, in};
        return command->run(call);
    } catch (const ActionError &e) {
        err << "qvt-crm-admin: " << e.message() << '\n';
        return 1;
    }
}

} // namespace qvt::admin
