#pragma once

#include "net/BrowserView.h"

#include <QString>
#include <QUrl>
#include <QtPlugin>

#include <functional>
#include <memory>

class QWidget;

namespace qvt::net {

// Asked when a page's certificate is not trusted (OLT consoles use certificates of their
// own): true opens the page anyway. The web engine remembers an accepted certificate for its
// host until the program ends, so the same console does not ask twice.
using CertificateQuestion = std::function<bool(const QUrl &url, const QString &problem)>;

// What the browser module (a Qt plugin, src/webengine) gives the program: page panes on the
// web engine. The program does not link the engine; WebEngineViewFactory loads the module the
// first time a pane shows a page.
class BrowserEngine {
public:
    virtual ~BrowserEngine() = default;
    // A pane in the placeholder; the engine's view is created when the pane is first used.
    // Without a question, pages with untrusted certificates are refused.
    virtual std::unique_ptr<BrowserView> createView(QWidget *placeholder, int pageWaitMs,
                                                    CertificateQuestion askUntrustedCertificate) = 0;
};

} // namespace qvt::net

// The interface id names its version: a module built against another version of this
// interface is refused with a message instead of being called.
#define QVT_BROWSER_ENGINE_IID "org.qvt-crm.BrowserEngine/1"
Q_DECLARE_INTERFACE(qvt::net::BrowserEngine, QVT_BROWSER_ENGINE_IID)
