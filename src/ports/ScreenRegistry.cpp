/*
 * Keeps one factory and one tracked window per form name. open() either brings the live window
 * forward or builds a new one through the factory, passing the stored AppContext. Each window
 * deletes itself on close, so its QPointer empties and the next open() builds it afresh. Nothing
 * opens until setContext() has been called.
 */
#include "ports/ScreenRegistry.h"

#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>

namespace qvt {

void centreOnScreen(QWidget *window)
{
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame = window->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        window->move(frame.topLeft());
    }
}

void ScreenRegistry::add(const QString &formName, Placement placement, Factory factory)
{
    // Adding a name that is already registered replaces its entry, and the registry then forgets
    // any window that was open under that name.
    m_entries.insert(formName, Entry{placement, std::move(factory), {}});
}

QWidget *ScreenRegistry::find(const QString &formName) const
{
    const auto it = m_entries.constFind(formName);
    return it == m_entries.constEnd() ? nullptr : it->window.data();
}

void ScreenRegistry::close(const QString &formName)
{
    if (QWidget *w = find(formName)) {
        if (auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget()))
            sub->close();
        else
            w->close();
    }
}

QWidget *ScreenRegistry::open(const QString &formName)
{
    auto it = m_entries.find(formName);
    if (it == m_entries.end() || !m_context)
        return nullptr;
    Entry &entry = *it;
    if (QWidget *open = entry.window.data()) {
        if (auto *sub = qobject_cast<QMdiSubWindow *>(open->parentWidget())) {
            sub->showMaximized();
            if (m_mdi)
                m_mdi->setActiveSubWindow(sub);
        } else {
            open->showNormal();
            open->raise();
            open->activateWindow();
        }
        return open;
    }

    QWidget *w = entry.factory(*m_context);
    // Delete-on-close is what empties entry.window. A closed screen is therefore rebuilt by its
    // factory, not shown again.
    w->setAttribute(Qt::WA_DeleteOnClose);
    entry.window = w;
    if (entry.placement == Placement::MdiMaximized && m_mdi) {
        QMdiSubWindow *sub = m_mdi->addSubWindow(w);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->setWindowTitle(w->windowTitle());
        sub->showMaximized();
        m_mdi->setActiveSubWindow(sub);
        return w;
    }
    // Without an MDI area, a MdiMaximized screen also ends up here as a top-level window. It is
    // centred, because only OwnWindow skips centring.
    w->setParent(nullptr, Qt::Window);
    w->adjustSize();
    if (entry.placement != Placement::OwnWindow)
        centreOnScreen(w);
    w->show();
    w->raise();
    w->activateWindow();
    return w;
}

} // namespace qvt
