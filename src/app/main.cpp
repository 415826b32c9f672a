// qvt-crm: the desk program.
#include "app/DatabaseSettings.h"
#include "app/Program.h"
#include "app/Settings.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QMessageBox>
#include <QTextStream>

int main(int argc, char *argv[])
{
    // The web panes need shared OpenGL contexts, set before the application starts.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("qvt-crm"));
    QApplication::setApplicationVersion(QStringLiteral(QVT_VERSION));
    QApplication::setOrganizationName(QStringLiteral("qvt-crm"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("QVT CRM: customer desk and NOC program."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption configOption(QStringList{QStringLiteral("config")},
                                          QStringLiteral("Read the settings from <file>."), QStringLiteral("file"));
    const QCommandLineOption databaseOption(
        QStringList{QStringLiteral("database")},
        QStringLiteral("Use the database <url>: sqlite:///path, postgresql://user@host:port/db or "
                       "mssql://user@host:port/db."),
        QStringLiteral("url"));
    parser.addOption(configOption);
    parser.addOption(databaseOption);
    parser.process(app);

    qvt::Settings settings = qvt::Settings::load(parser.value(configOption));
    QString error;
    auto database = qvt::databaseConfig(settings, parser.value(databaseOption), &error);
    if (!database) {
        QTextStream(stderr) << error << '\n';
        QMessageBox::critical(nullptr, QStringLiteral("QVT CRM"), error);
        return 2;
    }
    const QString warning = settings.permissionWarning();
    if (!warning.isEmpty()) {
        QTextStream(stderr) << "warning: " << warning << '\n';
        QMessageBox::warning(nullptr, QStringLiteral("QVT CRM"), warning);
    }

    qvt::Program program(std::move(settings), *database);
    program.start();
    return app.exec();
}
