#pragma once

#include <QWidget>
#include <memory>

namespace Ui { class PasswordChangeWindow; }

namespace qvt {
namespace ui { class SingleAction; }

struct AppContext;

// Form14, "QVT CRM PASSWORD CHANGE": a user changes the password of his CRM row before
// logging in and is told by SMS at his user id (his mobile number). Reached from the login
// window, which comes back when this window closes.
class PasswordChangeWindow : public QWidget {
    Q_OBJECT
public:
    explicit PasswordChangeWindow(AppContext &context, QWidget *parent = nullptr);
    ~PasswordChangeWindow() override;

private:
    void change();

    AppContext &m_ctx;
    std::unique_ptr<Ui::PasswordChangeWindow> ui;
    ui::SingleAction *m_action; // a change may wait for the SMS gateway
};

} // namespace qvt
