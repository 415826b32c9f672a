#pragma once

#include <QHash>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QMdiArea;

namespace qvt {

struct AppContext;

// How a screen appears.
enum class Placement {
    MdiMaximized,     // inside the main window, maximised
    OwnWindow,        // a window of its own at the system's default position
    OwnWindowCentred, // a window of its own, centred on the screen
};

// Opens the working screens by their form names. Every screen exists at most once: opening
// one that is open brings that same window to the front, unchanged.
class ScreenRegistry {
public:
    using Factory = std::function<QWidget *(AppContext &)>;

    void setContext(AppContext *context) { m_context = context; }
    void setMdiArea(QMdiArea *area) { m_mdi = area; }

    void add(const QString &formName, Placement placement, Factory factory);
    bool has(const QString &formName) const { return m_entries.contains(formName); }
    // The form names of every screen, sorted.
    QStringList formNames() const
    {
        QStringList names = m_entries.keys();
        names.sort();
        return names;
    }

    // Opens (or brings to the front) the screen; returns it, or nullptr for an unknown name.
    QWidget *open(const QString &formName);
    // The open screen of that name, or nullptr.
    QWidget *find(const QString &formName) const;
    // Closes the screen if it is open; its state is discarded.
    void close(const QString &formName);

private:
    struct Entry {
        Placement placement;
        Factory factory;
        QPointer<QWidget> window;
    };
    AppContext *m_context = nullptr;
    QMdiArea *m_mdi = nullptr;
    QHash<QString, Entry> m_entries;
};

// Moves a top-level window to the centre of the screen.
void centreOnScreen(QWidget *window);

} // namespace qvt
