#include "app/PasswordChangeWindow.h"

#include "app/AppContext.h"
#include "app/LoginStore.h"
#include "data/Db.h"
#include "data/FailureModes.h"
#include "data/Passwords.h"
#include "net/Notifications.h"
#include "ui/FormKeys.h"
#include "ui/Messages.h"
#include "ui/SingleAction.h"
#include "ui_PasswordChangeWindow.h"

namespace qvt {

namespace {
const QString kTitle = QStringLiteral("QVT");
}

PasswordChangeWindow::PasswordChangeWindow(AppContext &context, QWidget *parent)
    : QWidget(parent), m_ctx(context), ui(std::make_unique<Ui::PasswordChangeWindow>()),
      m_action(new ui::SingleAction(this))
{
    ui->setupUi(this);
    // The SMS goes through the gateway client; the pane stays as the form's placeholder.
    ui->WebBrowser1->hide();
    ui::enterMovesFocus({ui->Text1, ui->Text2, ui->Text3, ui->Text4});

    connect(ui->Command1, &QPushButton::clicked, this, &PasswordChangeWindow::change);
}

PasswordChangeWindow::~PasswordChangeWindow() = default;

void PasswordChangeWindow::change()
{
    const auto run = m_action->start();
    if (!run) // a second click while the first change still waits
        return;
    const QString userId = ui->Text1->text();
    const QString oldPassword = ui->Text2->text();
    const QString newPassword = ui->Text3->text();
    const QString repeated = ui->Text4->text();

    if (userId.isEmpty() || oldPassword.isEmpty() || newPassword.isEmpty() || repeated.isEmpty()) {
        m_ctx.messages.info(kTitle, QStringLiteral("BLANK NOT ALLOWED"));
        return;
    }
    if (newPassword != repeated) {
        m_ctx.messages.info(kTitle, QStringLiteral("NEW PASSWORD AND REPEAT PASSWORD MISMATCH PLEASE TRY AGAIN"));
        return;
    }

    stopOnError(m_ctx.messages, [&] {
        QString smsName;
        {
            data::Db db = m_ctx.database.open();
            LoginStore store(db);
            const std::optional<LoginStore::User> user = store.userById(userId);
            if (!user || user->name.isEmpty()) {
                m_ctx.messages.info(kTitle, QStringLiteral("INCORRECT USER ID PLEASE TRY AGAIN"));
                return;
            }
            // A stored hash is verified; an older plain-text row is compared with case after
            // trimming, and the change replaces it by the new password's hash.
            if (checkPassword(oldPassword, user->password) == PasswordMatch::No) {
                m_ctx.messages.info(kTitle, QStringLiteral("INCORRECT OLD PASSWORD TRY AGAIN"));
                return;
            }
            store.setPasswordHash(userId, hashPassword(repeated));
            smsName = user->firstName;
        } // the connection closes before the SMS is sent
        m_ctx.messages.info(kTitle, QStringLiteral("PASSWORD CHANGED SUCCESSFULLY"));
        net::Notifications(m_ctx.settings, m_ctx.http, m_ctx.mailer)
            .SendSms(userId, QStringLiteral("DEAR ") + smsName
                         + QStringLiteral(" YOUR QVT CRM PASSWORD HAS BEEN CHANGED IF YOU ARE NOT PLEASE CALL 9182736453"));
    });
}

} // namespace qvt
