#pragma once

#include "ui/Screen.h"

#include <memory>

namespace Ui { class LoginWindow; }

namespace qvt {

// Form13, "QVT CRM PORTAL": the first window. One live login per user, bound to this
// computer's MAC address.
class LoginWindow : public ui::Screen {
    Q_OBJECT
public:
    explicit LoginWindow(AppContext &context, QWidget *parent = nullptr);
    ~LoginWindow() override;

signals:
    // A login succeeded; LoginSession holds the user's name.
    void loggedIn();
    // CHANGE PASSWORD was pressed.
    void changePasswordRequested();

private:
    void logIn();

    std::unique_ptr<Ui::LoginWindow> ui;
};

} // namespace qvt
