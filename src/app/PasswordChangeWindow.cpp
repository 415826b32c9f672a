#include "app/PasswordChangeWindow.h"

#include "app/LoginStore.h"
#include "data/Passwords.h"
#include "net/Notifications.h"
#include "ports/Titles.h"
#include "screens/common/Notices.h"
#include "ui/FormKeys.h"
#include "ui_PasswordChangeWindow.h"

namespace qvt {

PasswordChangeWindow::PasswordChangeWindow(AppContext &context, QWidget *parent)
    : Screen(context, parent), ui(std::make_unique<Ui::PasswordChangeWindow>())
{
    ui->setupUi(this);
    for (QLineEdit *password : {ui->Text2, ui->Text3, ui->Text4})
        password->setMaxLength(kPasswordMaxLength);
    // The SMS goes through the gateway client; the pane stays as the form's placeholder.
    ui->WebBrowser1->hide();
    // From the repeated password Enter goes on to CHANGE, which changes only when pressed.
    ui::enterMovesFocus({ui->Text1, ui->Text2, ui->Text3, ui->Text4}, ui::EnterGoesTo::NextControl);

    connect(ui->Command1, &QPushButton::clicked, this, &PasswordChangeWindow::change);
}

PasswordChangeWindow::~PasswordChangeWindow() = default;

void PasswordChangeWindow::change()
{
    const auto wait = startWait();
    if (!wait) // a second click while the first change still waits for the SMS gateway
        return;
    const QString userId = ui->Text1->text();
    const QString oldPassword = ui->Text2->text();
    const QString newPassword = ui->Text3->text();
    const QString repeated = ui->Text4->text();

    if (userId.isEmpty() || oldPassword.isEmpty() || newPassword.isEmpty() || repeated.isEmpty()) {
        m_ctx.messages.info(titles::Qvt, QStringLiteral("BLANK NOT ALLOWED"));
        return;
    }
    if (newPassword != repeated) {
        m_ctx.messages.info(titles::Qvt, QStringLiteral("NEW PASSWORD AND REPEAT PASSWORD MISMATCH PLEASE TRY AGAIN"));
        return;
    }

    bool changed = false;
    QString smsName;
    act<LoginStore>([&](LoginStore &store, ui::Reply &reply) {
        const std::optional<LoginStore::User> user = store.userById(userId);
        if (!user || user->name.isEmpty()) {
            reply.info(titles::Qvt, QStringLiteral("INCORRECT USER ID PLEASE TRY AGAIN"));
            return;
        }
        // A stored hash is verified; an older plain-text row is compared with case after
        // trimming, and the change replaces it by the new password's hash.
        if (checkPassword(oldPassword, user->password) == PasswordMatch::No) {
            reply.info(titles::Qvt, QStringLiteral("INCORRECT OLD PASSWORD TRY AGAIN"));
            return;
        }
        store.setPasswordHash(userId, hashPassword(repeated));
        smsName = user->firstName;
        changed = true;
        reply.info(titles::Qvt, QStringLiteral("PASSWORD CHANGED SUCCESSFULLY"));
    });
    if (!changed)
        return;
    // The connection is given back before the SMS is sent.
    act([&] { net::Notifications(m_ctx.settings, m_ctx.http, m_ctx.mailer).send(passwordChangedNotice(userId, smsName)); });
}

} // namespace qvt
