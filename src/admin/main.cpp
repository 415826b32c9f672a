// qvt-crm-admin: create, fill and check the program's database.
#include "admin/Admin.h"
#include "data/DateTexts.h"

#include <QCoreApplication>

// The process exit code is whatever the admin run returns.
int main(int argc, char *argv[])
{
    qvt::data::settleLocalTimeZone();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("qvt-crm-admin"));
    // The version text comes from the QVT_VERSION macro, which the build has to define.
    QCoreApplication::setApplicationVersion(QStringLiteral(QVT_VERSION));
    QCoreApplication::setOrganizationName(QStringLiteral("qvt-crm"));
    QTextStream out(stdout);
    QTextStream err(stderr);
    QTextStream in(stdin);
    // Admin commands read input from stdin and write results to stdout and errors to stderr.
    return qvt::admin::run(QCoreApplication::arguments(), out, err, in);
}
