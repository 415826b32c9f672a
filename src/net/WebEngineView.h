#pragma once

#include "net/BrowserView.h"

#include <QString>
#include <QUrl>

#include <functional>

namespace qvt::net {

// Asked when a page's certificate is not trusted (OLT consoles use certificates of their
// own): true opens the page anyway. The web engine remembers an accepted certificate for its
// host until the program ends, so the same console does not ask twice.
using CertificateQuestion = std::function<bool(const QUrl &url, const QString &problem)>;

// Browser views on QtWebEngine; the engine is created when a view is first used.
class WebEngineViewFactory final : public BrowserViewFactory {
public:
    // Without a question, pages with untrusted certificates are refused (the view shows the
    // engine's error page).
    explicit WebEngineViewFactory(int pageWaitMs, CertificateQuestion askUntrustedCertificate = {});
    std::unique_ptr<BrowserView> create(QWidget *placeholder) override;

    int pageWaitMs() const { return m_pageWaitMs; }

private:
    int m_pageWaitMs;
    CertificateQuestion m_askCertificate;
};

} // namespace qvt::net
