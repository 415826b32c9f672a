#pragma once

#include "ui/Screen.h"

#include <memory>

namespace Ui { class PasswordChangeWindow; }

namespace qvt {

// Form14, "QVT CRM PASSWORD CHANGE": a user changes the password of his CRM row before
// logging in and is told by SMS at his user id (his mobile number). Reached from the login
// window, which comes back when this window closes.
class PasswordChangeWindow : public ui::Screen {
    Q_OBJECT
public:
    explicit PasswordChangeWindow(AppContext &context, QWidget *parent = nullptr);
    ~PasswordChangeWindow() override;

private:
    void change();

    std::unique_ptr<Ui::PasswordChangeWindow> ui;
};

} // namespace qvt
