#include "webengine/WebEnginePlugin.h"

#include "webengine/WebEngineBrowserView.h"

namespace qvt::net {

std::unique_ptr<BrowserView> WebEnginePlugin::createView(QWidget *placeholder, int pageWaitMs,
                                                         CertificateQuestion askUntrustedCertificate)
{
    return createWebEngineView(placeholder, pageWaitMs, std::move(askUntrustedCertificate));
}

} // namespace qvt::net
