#pragma once

#include "app/DesktopLauncher.h"
#include "app/NetworkInterfaceIdentity.h"
#include "app/SystemClock.h"
#include "data/Db.h"
#include "net/QtHttpClient.h"
#include "net/SmtpMailer.h"
#include "net/WebEngineView.h"
#include "ports/AppContext.h"
#include "ports/ScreenRegistry.h"
#include "ports/Settings.h"
#include "ui/QtMessages.h"
#include "ui/XlsxExporter.h"

#include <QObject>
#include <QPointer>

namespace qvt {

class LoginWindow;
class MainWindow;

// The running program: the real adapters, the login window, then the main window.
class Program : public QObject {
    Q_OBJECT
public:
    Program(Settings settings, data::DatabaseConfig database);
    ~Program() override;

    // Shows the login window.
    void start();
    AppContext &context() { return m_ctx; }

private:
    void showLogin();
    void openMainWindow();
    void openPasswordChange();
    bool askUntrustedCertificate(const QUrl &url, const QString &problem);

    Settings m_settings;
    data::ConnectionFactory m_database;
    QtMessages m_messages;
    SystemClock m_clock;
    NetworkInterfaceIdentity m_machine;
    DesktopLauncher m_launcher;
    net::QtHttpClient m_http;
    net::SmtpMailer m_mailer;
    net::WebEngineViewFactory m_browsers;
    XlsxExporter m_spreadsheets;
    LoginSession m_session;
    ScreenRegistry m_screens;
    AppContext m_ctx;
    QPointer<LoginWindow> m_login;
    QPointer<MainWindow> m_main;
};

} // namespace qvt
