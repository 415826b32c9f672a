#pragma once

#include "data/Db.h"
#include "data/FailureModes.h"
#include "ports/AppContext.h"
#include "ports/Messages.h"

#include <QPointer>
#include <QWidget>

class QAbstractItemModel;

#include <functional>
#include <initializer_list>
#include <type_traits>
#include <vector>

namespace qvt::ui {

// What an action has to tell the operator. It is shown when the action has ended and given its
// database connection back, so no connection waits on the operator reading a message.
class Reply {
public:
    void info(const QString &title, const QString &text) { set(title, text, Messages::Icon::Information); }
    void set(const QString &title, const QString &text, Messages::Icon icon)
    {
        m_title = title;
        m_text = text;
        m_icon = icon;
    }
    bool isEmpty() const { return m_text.isEmpty(); }
    void showOn(Messages &messages) const
    {
        if (!m_text.isEmpty())
            messages.show(m_title, m_text, m_icon);
    }

private:
    QString m_title;
    QString m_text;
    Messages::Icon m_icon = Messages::Icon::Information;
};

namespace detail {

template <class Store, class Body>
void runWithStore(AppContext &context, Body &body, Reply &reply)
{
    data::Db db = context.database.open();
    Store store(db);
    if constexpr (std::is_invocable_v<Body &, Store &, Reply &>)
        body(store, reply);
    else
        body(store);
}

template <class Body>
void runPlain(Body &body, Reply &reply)
{
    if constexpr (std::is_invocable_v<Body &, Reply &>)
        body(reply);
    else
        body();
}

} // namespace detail

// One user action, stop-on-error: opens the action's connection, builds the store on it, runs
// the body, gives the connection back and then shows the reply (or the one error message).
// The body takes (Store &) or (Store &, Reply &). True when the body ran to its end.
template <class Store, class Body>
bool act(AppContext &context, Body &&body)
{
    Reply reply;
    const bool done = stopOnError(context.messages, [&] { detail::runWithStore<Store>(context, body, reply); });
    reply.showOn(context.messages);
    return done;
}

// The same, skip-on-error: an outage skips the body without a word.
template <class Store, class Body>
bool skip(AppContext &context, Body &&body)
{
    Reply reply;
    const bool done = skipOnError(context.messages, [&] { detail::runWithStore<Store>(context, body, reply); });
    reply.showOn(context.messages);
    return done;
}

// The base of every working window. It holds the ports (m_ctx), cuts the controls' signals
// before the window goes, guards the window's waits, and runs each user action in one line:
//
//   act<ComplaintStore>([&](ComplaintStore &store, Reply &reply) { ... });
//
// (see ui::act above); skip<Store>(...) runs a skip-on-error step the same way. act(...) and
// skip(...) without a store run a body that needs no database (a page, a gateway, a program).
class Screen : public QWidget {
    Q_OBJECT
    class WaitGuard; // one wait at a time, and a close held back while it runs (Screen.cpp)

public:
    explicit Screen(AppContext &context, QWidget *parent = nullptr);
    ~Screen() override;

    // True while a wait of this window (a page, a gateway) is under way.
    bool waiting() const;

    // A failure outside the window's actions (a grid reading on as it scrolls), shown as an
    // action's failure is.
    void showFailure(const QString &text) { m_ctx.messages.error(text); }

protected:
    // Puts the focus where the operator types next: the first box of the window.
    void focusFirstBox();

    // One wait at a time: while the returned guard lives, a second startWait() gets an empty
    // guard (false), the listed controls are disabled, and a close of the window is held back
    // until the wait has ended. A listed control that has the focus hands it to the first box
    // of the window first (left to itself, the focus would move on to the next control: a
    // link, or CLEAR).
    class Wait {
    public:
        Wait(Wait &&) noexcept = default;
        ~Wait();
        explicit operator bool() const { return !m_guard.isNull(); }

    private:
        friend class Screen;
        Wait(WaitGuard *guard, std::initializer_list<QWidget *> disabled);

        QPointer<WaitGuard> m_guard; // ends the wait when it goes; null: no wait was started
        std::vector<QPointer<QWidget>> m_disabled;
    };
    Wait startWait(std::initializer_list<QWidget *> disabled = {});

    template <class Store, class Body>
    bool act(Body &&body)
    {
        return ui::act<Store>(m_ctx, body);
    }

    template <class Store, class Body>
    bool skip(Body &&body)
    {
        return ui::skip<Store>(m_ctx, body);
    }

    template <class Body>
    bool act(Body &&body)
    {
        Reply reply;
        const bool done = stopOnError(m_ctx.messages, [&] { detail::runPlain(body, reply); });
        reply.showOn(m_ctx.messages);
        return done;
    }

    template <class Body>
    bool skip(Body &&body)
    {
        Reply reply;
        const bool done = skipOnError(m_ctx.messages, [&] { detail::runPlain(body, reply); });
        reply.showOn(m_ctx.messages);
        return done;
    }

    // A skip-on-error step inside an action, on the action's connection.
    bool skipStep(const std::function<void()> &step) { return skipOnError(m_ctx.messages, step); }

    // The export of a grid (stop-on-error): a spreadsheet file named after this window's
    // caption, opened for the operator, and a message that says where the file is.
    void exportToSpreadsheet(QAbstractItemModel &grid);

    void showEvent(QShowEvent *event) override;

    AppContext &m_ctx;

private:
    // After an action of a button or link: the focus goes where the operator types next, never
    // stays on a button or a link (Enter there would run it again, or clear the screen). An
    // action that put the focus into a box itself keeps it there.
    void watchActions();
    void actionEnded();

    WaitGuard *m_wait;
    bool m_actionsWatched = false;
};

} // namespace qvt::ui
