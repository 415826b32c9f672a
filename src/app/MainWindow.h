#pragma once

#include <QMainWindow>

class QMdiArea;

namespace qvt {

struct AppContext;

// MDIForm1, "ZARU BROADBAND SERVICE": the frame with the menu "OPEN" from which every
// working screen is opened. Closing it logs out the users bound to this computer.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(AppContext &context, QWidget *parent = nullptr);

    QMdiArea *mdiArea() const { return m_mdi; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void logOutThisComputer();
    // A close held back by a screen's wait, done when the screens have gone.
    void closeWhenScreensHaveGone();

    AppContext &m_ctx;
    QMdiArea *m_mdi;
};

} // namespace qvt
