// qvt-crm: the desk program.
#include "app/Program.h"
#include "data/DatabaseSettings.h"
#include "data/DateTexts.h"
#include "ports/Settings.h"
#include "ports/Titles.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QMessageBox>
#include <QTextStream>

namespace {

void describeProgram(QCommandLineParser &parser, const QCommandLineOption &config, const QCommandLineOption &database)
{
    parser.setApplicationDescription(QStringLiteral("QVT CRM: customer desk and NOC program."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption(config);
    parser.addOption(database);
}

void nameProgram()
{
    QCoreApplication::setApplicationName(QStringLiteral("qvt-crm"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QVT_VERSION));
    QCoreApplication::setOrganizationName(QStringLiteral("qvt-crm"));
}

// --help and --version answer on the terminal without opening a window (or needing a display).
bool asksForHelpOrVersion(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        const QByteArray a(argv[i]);
        if (a == "--help" || a == "-h" || a == "-?" || a == "--help-all" || a == "--version" || a == "-v")
            return true;
    }
    return false;
}

} // namespace

int main(int argc, char *argv[])
{
    qvt::data::settleLocalTimeZone();
    const QCommandLineOption configOption(QStringList{QStringLiteral("config")},
                                          QStringLiteral("Read the settings from <file>."), QStringLiteral("file"));
    const QCommandLineOption databaseOption(
        QStringList{QStringLiteral("database")},
        QStringLiteral("Use the database <url>: sqlite:///path, postgresql://user@host:port/db or "
                       "mssql://user@host:port/db."),
        QStringLiteral("url"));
    if (asksForHelpOrVersion(argc, argv)) {
        QCoreApplication app(argc, argv);
        nameProgram();
        QCommandLineParser parser;
        describeProgram(parser, configOption, databaseOption);
        parser.process(app); // prints and exits
        return 0;
    }

    // No Qt::AA_ShareOpenGLContexts: the web panes' shared OpenGL context is made when the
    // browser module is loaded (net/WebEngineView.cpp), so the start does not load OpenGL.
    QApplication app(argc, argv);
    nameProgram();

    QCommandLineParser parser;
    describeProgram(parser, configOption, databaseOption);
    parser.process(app);

    qvt::Settings settings = qvt::Settings::load(parser.value(configOption));
    QString error;
    auto database = qvt::databaseConfig(settings, parser.value(databaseOption), &error);
    if (!database) {
        QTextStream(stderr) << error << '\n';
        QMessageBox::critical(nullptr, qvt::titles::QvtCrm, error);
        return 2;
    }
    const QString warning = settings.permissionWarning();
    if (!warning.isEmpty()) {
        QTextStream(stderr) << "warning: " << warning << '\n';
        QMessageBox::warning(nullptr, qvt::titles::QvtCrm, warning);
    }

    qvt::Program program(std::move(settings), *database);
    program.start();
    return app.exec();
}
