#include "app/Program.h"
#include "app/Screens.h"

#include "app/LoginWindow.h"
#include "app/MainWindow.h"
#include "data/Schema.h"
#include "ports/FormNames.h"

#include <QEventLoopLocker>
#include <QGuiApplication>
#include <QScreen>

namespace qvt {

Program::Program(Settings settings, data::DatabaseConfig database)
    : m_settings(std::move(settings)), m_database(std::move(database)),
      m_http(m_settings.number(keys::HttpTimeoutSeconds) * 1000), m_mailer(m_settings),
      m_browsers(m_settings.number(keys::PageWaitSeconds) * 1000,
                 [this](const QUrl &url, const QString &problem) { return askUntrustedCertificate(url, problem); }),
      m_spreadsheets(m_launcher, m_clock),
      m_ctx{m_settings, m_database, m_messages, m_clock, m_machine, m_launcher, m_http,
            m_mailer, m_browsers, m_spreadsheets, m_session, m_screens}
{
    m_screens.setContext(&m_ctx);
    registerScreens(m_screens);
}

Program::~Program()
{
    delete m_login.data();
    delete m_main.data();
}

void Program::start()
{
    // A database file that an older program made keeps a rollback journal, in which one desk's
    // read holds off another desk's write: switched to the write-ahead log where the file
    // allows it now (not a read-only file, nor one another desk has open).
    {
        data::Db db = m_database.open();
        data::schema::tryWriteAheadLog(db);
    }
    showLogin();
}

bool Program::askUntrustedCertificate(const QUrl &url, const QString &problem)
{
    const QString site = url.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo)
                             .toDisplayString();
    return m_messages.askYesNo(QString(), QStringLiteral("The web page at %1 shows a certificate that this computer "
                                                         "does not trust (%2). OLT consoles use certificates of their "
                                                         "own. Open the page anyway?")
                                              .arg(site, problem));
}

void Program::showLogin()
{
    if (!m_login) {
        m_login = new LoginWindow(m_ctx);
        m_login->setAttribute(Qt::WA_DeleteOnClose);
        connect(m_login, &LoginWindow::loggedIn, this, &Program::openMainWindow);
        connect(m_login, &LoginWindow::changePasswordRequested, this, &Program::openPasswordChange);
    }
    m_login->adjustSize();
    centreOnScreen(m_login);
    m_login->show();
    m_login->raise();
    m_login->activateWindow();
}

void Program::openMainWindow()
{
    m_main = new MainWindow(m_ctx);
    m_main->setAttribute(Qt::WA_DeleteOnClose);
    // The whole screen also where no window manager maximises it.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        m_main->setGeometry(screen->availableGeometry());
    m_main->showMaximized();
    if (m_login)
        m_login->close();
}

void Program::openPasswordChange()
{
    // Form14 comes back to the login window when it closes. Between the two the program has
    // no window shown; the lock keeps it from ending there.
    QWidget *change = m_screens.open(forms::PasswordChange);
    if (!change)
        return;
    auto *keepRunning = new QEventLoopLocker;
    connect(change, &QObject::destroyed, this, [this, keepRunning] {
        if (!m_main)
            showLogin();
        delete keepRunning;
    });
    if (m_login)
        m_login->close();
}

} // namespace qvt
