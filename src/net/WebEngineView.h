#pragma once

#include "net/BrowserModule.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <utility>

class QProcessEnvironment;

namespace qvt::net {

// What the web engine needs in the environment before it starts, of what the user has not set:
// run as root (user id or effective user id 0) the engine refuses its sandbox and ends the
// whole program, so there it starts without (QTWEBENGINE_DISABLE_SANDBOX=1), unless the
// environment already says how (that variable, with any value, or --no-sandbox in
// QTWEBENGINE_CHROMIUM_FLAGS). Nothing for any other user.
QList<std::pair<QByteArray, QByteArray>> engineEnvironment(uint uid, uint euid, const QProcessEnvironment &environment);

// Browser views on QtWebEngine, which lives in the browser module (libqvt-crm-webengine.so)
// so that the program starts without loading the engine. create() only makes a pane; the
// module is loaded the first time a pane is used (once per program run), and the engine's
// view is created then.
//
// Before the module is loaded, the environment gets what engineEnvironment() says for this
// process. When the module is missing or cannot be loaded, the pane shows why in its place and
// the rest of the program goes on: show() leaves it at that message, the waits (loadAndWait,
// bodyText, submitForm, waitWhile) fail with a NetError that says the same.
class WebEngineViewFactory final : public BrowserViewFactory {
public:
    // Without a question, pages with untrusted certificates are refused (the view shows the
    // engine's error page). Without a module path, the module is looked for where
    // moduleCandidates() says.
    explicit WebEngineViewFactory(int pageWaitMs, CertificateQuestion askUntrustedCertificate = {},
                                  QString modulePath = {});
    ~WebEngineViewFactory() override;
    std::unique_ptr<BrowserView> create(QWidget *placeholder) override;

    int pageWaitMs() const { return m_pageWaitMs; }

    // Where the module is looked for, first match wins: the file named by the environment
    // variable QVT_BROWSER_MODULE; beside the program as installed (<bin>/../<libdir>/qvt-crm/,
    // which is also where the build tree puts it); the build tree's own module.
    static QStringList moduleCandidates();

    struct Module;

private:
    int m_pageWaitMs;
    CertificateQuestion m_askCertificate;
    std::shared_ptr<Module> m_module;
};

} // namespace qvt::net
