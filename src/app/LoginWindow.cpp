/*
 * Handles the login form. It reads the user id and password and looks up a matching user row
 * through LoginStore. The login is refused when no row matches or when the user is still bound to
 * another MAC; in that case it offers to log that binding out. On success it binds the user to
 * this computer's MAC and IP, rehashes a plain-text password, greets the user, stores the name in
 * the session and emits loggedIn.
 */
#include "app/LoginWindow.h"

#include "app/LoginStore.h"
#include "data/Passwords.h"
#include "ports/MachineIdentity.h"
#include "ports/Titles.h"
#include "ui/FormKeys.h"
#include "ui_LoginWindow.h"

namespace qvt {

LoginWindow::LoginWindow(AppContext &context, QWidget *parent)
    : Screen(context, parent), ui(std::make_unique<Ui::LoginWindow>())
{
    ui->setupUi(this);
    ui->Text2->setMaxLength(kPasswordMaxLength);
    // From the password Enter goes on to LOGIN, which logs in only when pressed.
    ui::enterMovesFocus({ui->Text1, ui->Text2}, ui::EnterGoesTo::NextControl);

    connect(ui->Command1, &QPushButton::clicked, this, &LoginWindow::logIn);
    connect(ui->Command2, &QPushButton::clicked, this, &LoginWindow::changePasswordRequested);
}

LoginWindow::~LoginWindow() = default;

void LoginWindow::logIn()
{
    const QString userId = ui->Text1->text();
    const QString password = ui->Text2->text();
    QString ip;
    skip([&] { ip = m_ctx.machine.ipAddress(); });

    std::optional<LoginStore::Login> login;
    // Without the database nobody can log in: say why rather than "invalid user".
    if (!act<LoginStore>([&](LoginStore &store) { login = store.findLogin(userId, password); }))
        return;

    // A matching row with an empty name is treated like no match.
    if (!login || login->name.isEmpty()) {
        m_ctx.messages.info(QString(), QStringLiteral("INVALID USER ID OR PASSWORD"));
        return;
    }
    // Any MAC other than 'NA' means a live login elsewhere. Even after that login is logged out,
    // the method returns, so the user has to press LOGIN again.
    if (login->storedMac != QLatin1String("NA")) {
        if (m_ctx.messages.askYesNo(titles::Qvt, QStringLiteral("YOU ARE ALREADY LOGGED IN FROM ") + login->storedMac
                                                     + QStringLiteral("LOG OUT PREVIOUS WINDOW")))
            skip<LoginStore>([&](LoginStore &store) { store.logOutUser(userId); });
        return;
    }
    const QString mac = m_ctx.machine.machineMac();
    skip<LoginStore>([&](LoginStore &store) {
        skipStep([&] { store.logIn(userId, mac, ip); });
        // Only a row that matched as plain text is rehashed, and replacePlainPassword changes it
        // only while the stored text is unchanged.
        if (login->legacyPlainText)
            skipStep([&] { store.replacePlainPassword(userId, login->storedPassword, hashPassword(password)); });
    });

    m_ctx.messages.info(QString(), QStringLiteral("WELCOME ") + login->name + QStringLiteral(" TO QVT CRM PORTAL"));
    m_ctx.session.UserName = login->name;
    // Program opens the main window on this signal and then closes this window.
    emit loggedIn();
}

} // namespace qvt
