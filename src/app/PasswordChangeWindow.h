#pragma once

#include <QWidget>
#include <memory>

namespace Ui { class PasswordChangeWindow; }

namespace qvt {

struct AppContext;

// Form14, "QVT CRM PASSWORD CHANGE": a user changes the password of his CRM row before
// logging in and is told by SMS at his user id (his mobile number). Reached from the login
// window, which comes back when this window closes.
class PasswordChangeWindow : public QWidget {
    Q_OBJECT
public:
    explicit PasswordChangeWindow(AppContext &context, QWidget *parent = nullptr);
    ~PasswordChangeWindow() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void change();
    void runChange();

    AppContext &m_ctx;
    std::unique_ptr<Ui::PasswordChangeWindow> ui;
    bool m_busy = false;           // a change is under way (it may wait for the SMS gateway)
    bool m_closeWhenDone = false;  // the window was closed meanwhile
};

} // namespace qvt
