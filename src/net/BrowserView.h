#pragma once

#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <utility>

class QWidget;

namespace qvt::net {

// An embedded web page pane of a window (WebBrowser1, WebBrowser2). Waits keep the window
// responsive, end after the page-wait time limit with a NetError, and a wait that is under
// way on a view cannot be started a second time (the second call fails at once).
class BrowserView {
public:
    virtual ~BrowserView() = default;

    // ShowInView: starts loading the address and returns at once.
    virtual void show(const QUrl &url) = 0;
    // LoadInViewAndWait: loads the address and waits until the page is complete.
    virtual void loadAndWait(const QUrl &url) = 0;
    // ViewBodyText: the text content of the body of the page shown.
    virtual QString bodyText() = 0;
    // Sets the named fields of the page's first form, submits it and waits until the answer
    // page is complete. Throws NetError when the page has no form or no such field.
    virtual void submitForm(const QList<std::pair<QString, QString>> &fields) = 0;
    // Waits, processing events, while condition(body text) holds; NetError at the time limit.
    virtual void waitWhile(const std::function<bool(const QString &bodyText)> &condition) = 0;
};

// Creates the view of a placeholder widget of a window's form. The real adapter creates its
// web engine only when the view is first used, so windows open fast.
class BrowserViewFactory {
public:
    virtual ~BrowserViewFactory() = default;
    virtual std::unique_ptr<BrowserView> create(QWidget *placeholder) = 0;
};

} // namespace qvt::net
