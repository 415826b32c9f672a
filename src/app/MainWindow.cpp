#include "app/MainWindow.h"

#include "app/LoginStore.h"
#include "ports/AppContext.h"
#include "ports/FormNames.h"
#include "ports/MachineIdentity.h"
#include "ports/ScreenRegistry.h"
#include "ui/Screen.h"

#include <QCloseEvent>
#include <QLinearGradient>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPainter>
#include <QTimer>

namespace qvt {

namespace {

struct MenuEntry {
    const char *objectName;
    const char *caption;
    const QString &form;
};

// The menu "OPEN", in order; "&" marks each entry's key (Alt+O, then the letter).
const MenuEntry kMenu[] = {
    {"M3", "&COMPLAIN", forms::ComplaintDesk},
    {"m5", "&ADD CUSTOMER", forms::CustomerRecord},
    {"m6", "Add &Engineer", forms::EngineerDirectory},
    {"SLA", "&SLA", forms::SlaBoard},
    {"m7", "&BTS FAULT", forms::FaultDesk},
    {"M9", "AP AND &USER STATUS", forms::UserAndApStatus},
    {"m8", "&ONU CONFIGURATION", forms::OnuConfiguration},
    {"C3", "OLT &INNER VLAN", forms::InnerVlan},
    {"C5", "&VOICE IP", forms::VoipIp},
    {"NOC", "&NOC DASHBOARD", forms::NocDashboard},
};

// The frame's fixed background picture, drawn to the size of the frame.
class BackgroundArea final : public QMdiArea {
public:
    using QMdiArea::QMdiArea;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter p(viewport());
        const QRect r = viewport()->rect();
        QLinearGradient g(0, 0, 0, r.height());
        g.setColorAt(0, QColor(18, 52, 86));
        g.setColorAt(1, QColor(6, 22, 40));
        p.fillRect(r, g);
        QFont f = font();
        f.setBold(true);
        f.setPixelSize(qMax(14, r.width() / 22));
        p.setFont(f);
        p.setPen(QColor(255, 255, 255, 40));
        p.drawText(r, Qt::AlignCenter, QStringLiteral("QVT SOLUTIONS\nZARU BROADBAND SERVICE"));
        QMdiArea::paintEvent(event);
    }
};

} // namespace

MainWindow::MainWindow(AppContext &context, QWidget *parent)
    : QMainWindow(parent), m_ctx(context), m_mdi(new BackgroundArea(this))
{
    setObjectName(forms::MainWindow);
    setWindowTitle(QStringLiteral("ZARU BROADBAND SERVICE"));
    m_mdi->setBackground(Qt::NoBrush);
    setCentralWidget(m_mdi);
    m_ctx.screens.setMdiArea(m_mdi);

    QMenu *menu = menuBar()->addMenu(QStringLiteral("&OPEN"));
    menu->setObjectName(QStringLiteral("M"));
    for (const MenuEntry &entry : kMenu) {
        QAction *action = menu->addAction(QString::fromLatin1(entry.caption));
        action->setObjectName(QString::fromLatin1(entry.objectName));
        const QString &form = entry.form;
        // Screens not built yet stay visible but disabled.
        action->setEnabled(m_ctx.screens.has(form));
        connect(action, &QAction::triggered, this, [this, form] { m_ctx.screens.open(form); });
    }
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    m_mdi->closeAllSubWindows();
    // A screen in the middle of a wait (a page, a gateway) holds its close until the wait has
    // ended: so does the frame, which closes (and logs out) once the last such screen has gone.
    bool screensLeft = false;
    for (QMdiSubWindow *sub : m_mdi->subWindowList()) {
        if (sub->isVisible()) {
            screensLeft = true;
            connect(sub, &QObject::destroyed, this, &MainWindow::closeWhenScreensHaveGone, Qt::UniqueConnection);
        }
    }
    if (screensLeft) {
        event->ignore();
        return;
    }
    logOutThisComputer();
    m_ctx.screens.setMdiArea(nullptr);
    event->accept();
}

void MainWindow::closeWhenScreensHaveGone()
{
    // After the screen's frame has been removed from the area.
    QTimer::singleShot(0, this, [this] {
        for (const QMdiSubWindow *sub : m_mdi->subWindowList()) {
            if (sub->isVisible())
                return; // another screen still waits; its end comes here again
        }
        close();
    });
}

void MainWindow::logOutThisComputer()
{
    ui::act<LoginStore>(m_ctx, [&](LoginStore &store) { store.logOutMachine(m_ctx.machine.machineMac()); });
}

} // namespace qvt
